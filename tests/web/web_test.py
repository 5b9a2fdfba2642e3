#!/usr/bin/env python3
"""Tests the browser demo in headless Chromium (headless_chromium.py).

  --golden FILE     the page's ?golden mode must give FILE's digests; also
                    reports WebAssembly frames per second against the native
                    capture tool's figure
  --golden-gentle FILE
                    with --golden: the same schedule in gentle mode, on the
                    same page, must give FILE's digests
  (always)          the playing page: start overlay, a click starts the demo
                    and its music, the canvas shows the native frame of the
                    same demo time, a key ends it and the play-again overlay
                    shows, a second play starts afresh and a tap ends it; no
                    console errors; nothing fetched from elsewhere; a
                    scrambled archive gives the native frames and plays to
                    the end of the timeline; an archive with a zlib bomb
                    behind a true size gives the native frames in no more
                    memory than a clean one; and the page as a visitor
                    meets it (page_test.py): the start screen at desktop and
                    phone sizes (on phones its text sizes and colours), the
                    sound, scaling and gentle switches (gentle: what the
                    demo is given and its softer lightness), the start keys
                    after a click on one, the page opened as a file, music
                    against picture over a run, a 600 MB archive, an archive
                    at the bound and one byte past it, a 600 MB and an
                    endless music.mp3, and the start-up figures
  --only NAME,...   only these of the tests (golden, playing, start-screens,
                    sound, gentle, start-keys, scaling, sync, unserved, damaged,
                    zlib-bomb, oversized-archive, archive-bound,
                    oversized-music, startup)
  --screenshot PNG  instead of the tests: a picture of the playing page
  --start-screenshots FOLDER
                    instead of the tests: the start screen on a desktop and
                    a phone (web-start.png, web-start-phone.png)
"""
import argparse
import base64
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS_LIB = os.path.join(HERE, "..", "..", "scripts", "lib")
sys.path.insert(0, HERE)
sys.path.insert(0, SCRIPTS_LIB)
import page_test  # noqa: E402
from headless_chromium import Browser, browser_processes, processor_seconds  # noqa: E402
from web_site import Checks, serve, site_with_archive  # noqa: E402

BENCH_ROUNDS = 5
TIMELINE_FRAMES = 5001  # demo times 0, 20, ..., 100000
START_POINT = page_test.START_POINT


def rgb565_to_rgba(raw):
    """The capture tool's widening: each field's top bits repeated below it."""
    out = bytearray(len(raw) * 2)
    for i in range(len(raw) // 2):
        p = raw[2 * i] | raw[2 * i + 1] << 8
        r, g, b = p >> 11, (p >> 5) & 63, p & 31
        out[4 * i:4 * i + 4] = bytes(((r << 3) | (r >> 2), (g << 2) | (g >> 4),
                                      (b << 3) | (b >> 2), 255))
    return bytes(out)


def native_frame(native, first, time_ms):
    """The native capture tool's frame at `time_ms`, after a first frame at
    `first`, as RGBA bytes."""
    out = tempfile.mkdtemp(prefix="pexavine-frame-")
    try:
        step = max(1, time_ms - first)
        subprocess.run([os.path.join(native, "bin", "pexavine-capture"), "--from", str(first), "--to",
                        str(time_ms), "--step", str(step), "--format", "rgb565", "--out", out],
                       cwd=os.path.join(native, "run"), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(out, f"{time_ms:06d}.rgb565"), "rb") as frame:
            return rgb565_to_rgba(frame.read())
    finally:
        shutil.rmtree(out, ignore_errors=True)


def native_rendering_rate(native):
    """Frames per second of the native capture tool over the whole timeline,
    rendering alone (its own figure)."""
    run = subprocess.run([os.path.join(native, "bin", "pexavine-capture"), "--format", "none"],
                         cwd=os.path.join(native, "run"), check=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    match = re.search(r"rendering alone ([0-9.]+)", run.stderr)
    return float(match.group(1)) if match else 0.0


def parse_digests(text):
    digests = {}
    for line in text.splitlines():
        if line and not line.startswith("#"):
            time_ms, digest = line.split()
            digests[int(time_ms)] = digest
    return digests


# The golden-frame digests of each mode in WebAssembly, on the page after its
# own ?golden run: the page's run is the default mode's (it calls
# webGoldenDigests without the mode), and gentle mode's is the same call
# with the mode's argument.
GOLDEN_MODES = [
    ("default", None),
    ("gentle", "Module.ccall('webGoldenDigests', 'string', ['number'], [1])"),
]


def test_golden(browser, base, golden_files, native, checks):
    """`golden_files` maps a mode of GOLDEN_MODES to its recorded list."""
    print("golden frames in WebAssembly (?golden):")
    page_run, _ = golden_run(browser, base)
    for mode, call in GOLDEN_MODES:
        if mode not in golden_files:
            continue
        started = time.monotonic()
        rendered = parse_digests(browser.evaluate(call)) if call else page_run
        seconds = f", {time.monotonic() - started:.1f} s" if call else ""
        with open(golden_files[mode]) as listing:
            golden = parse_digests(listing.read())
        differing = [t for t in sorted(golden) if rendered.get(t) != golden[t]]
        checks.check(len(rendered) == len(golden) == 501 and not differing,
                     f"{mode} mode: {len(rendered)} digests equal "
                     f"{os.path.basename(golden_files[mode])}{seconds}",
                     f"{len(differing)} differ, first at demo times {differing[:5]}")

    benchmark(browser, native, TIMELINE_FRAMES)


def benchmark(browser, native, frames):
    """WebAssembly against the native capture tool over the whole timeline:
    the fastest of a few runs each, taken in turns so that both see the same
    load. Rendering alone by the wall clock (the tools' own figure), and the
    processor time of the whole run, start-up included, which other work on
    the machine disturbs less. The page's golden run has already warmed the
    browser's optimising compiler up."""
    renderers = browser_processes(browser.process.pid)
    wasm_wall = native_wall = wasm_cpu = native_cpu = 0.0
    for _ in range(BENCH_ROUNDS):
        before = processor_seconds(renderers)
        milliseconds = browser.evaluate("Module.ccall('webRenderTimeline', 'number', [], [])")
        spent = processor_seconds(renderers) - before
        wasm_wall = max(wasm_wall, frames * 1000 / milliseconds)
        wasm_cpu = max(wasm_cpu, frames / spent if spent > 0 else 0.0)

        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        native_wall = max(native_wall, native_rendering_rate(native))
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        spent = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
        native_cpu = max(native_cpu, frames / spent if spent > 0 else 0.0)
    print(f"  benchmark, {frames} frames, fastest of {BENCH_ROUNDS}:")
    for what, wasm, native_rate in (("rendering alone", wasm_wall, native_wall),
                                    ("processor time of the run", wasm_cpu, native_cpu)):
        ratio = native_rate / wasm if wasm > 0 else float("inf")
        print(f"    {what}: WebAssembly {wasm:.0f} frames/s, native {native_rate:.0f} frames/s, "
              f"native/WebAssembly {ratio:.2f}")


def test_playing(browser, base, native, checks):
    print("the playing page:")
    browser.navigate(base + "index.html")
    browser.wait_for("window.pexavineState === 'start'", 60, "the start overlay")
    prompt = browser.evaluate("document.getElementById('overlay').hidden ? '' : "
                              "document.getElementById('prompt').textContent")
    checks.check(prompt == "click or press a key to start", "start overlay asks for a click or a key",
                 repr(prompt))
    fits = browser.evaluate(
        "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
        " return [r.width, r.height, innerWidth, innerHeight,"
        " getComputedStyle(document.getElementById('screen')).imageRendering]; })()")
    width, height, inner_width, inner_height, rendering = fits
    largest = min(inner_width, inner_height * 3 / 4)
    checks.check(abs(width * 4 - height * 3) < 2 and abs(width - largest) < 1.5 and
                 rendering == "pixelated", "canvas is the largest 3:4 size that fits, pixelated",
                 f"{fits}")

    browser.click(*START_POINT)
    browser.wait_for("window.pexavineState === 'playing'", 5, "the demo to start")
    playing = browser.wait_for(
        "(() => { const m = document.getElementById('music');"
        " return !m.paused && m.currentTime > 0; })()", 10, "the music to play")
    checks.check(bool(playing), "the audio element plays after the start click")

    # The opening scene's frame depends only on its demo time and the demo
    # time of its first frame, so the native tool can draw the same frame.
    grab = ("(() => { const t = window.pexavineFrameTime;"
            " const d = document.getElementById('screen').getContext('2d')"
            ".getImageData(0, 0, 240, 320).data; let s = '';"
            " for (let i = 0; i < d.length; i += 8192)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            " return [window.pexavineFirstFrameTime, t, btoa(s)]; })()")
    browser.wait_for("window.pexavineFrameTime >= 400", 10, "demo time 400")
    first, frame_time, encoded = browser.evaluate(grab)
    canvas = base64.b64decode(encoded)
    lit = sum(1 for i in range(0, len(canvas), 4) if canvas[i] | canvas[i + 1] | canvas[i + 2])
    checks.check(lit > 500, f"canvas shows {lit} non-black pixels at demo time {frame_time}")
    if frame_time <= 2000:
        expected = native_frame(native, first, frame_time)
        differing = sum(1 for i in range(0, len(canvas), 4) if canvas[i:i + 4] != expected[i:i + 4])
        checks.check(differing == 0, f"canvas equals the native frame of demo time {frame_time}",
                     f"{differing} pixels differ")
    else:
        checks.check(False, "a frame of the opening scene was caught", f"demo time {frame_time}")

    browser.press_key("a", "KeyA", 65)
    browser.wait_for("window.pexavineState === 'ended'", 10, "the demo to end on a key")
    state = browser.evaluate(
        "[document.getElementById('overlay').hidden, document.getElementById('prompt').textContent,"
        " document.getElementById('music').paused]")
    checks.check(state[0] is False and "play again" in state[1] and state[2] is True,
                 "a key ends the demo: play-again overlay, music stopped", f"{state}")

    # A second play starts the timeline from its beginning; a tap ends it.
    browser.click(*START_POINT)
    browser.wait_for("window.pexavineState === 'playing' && window.pexavineFirstFrameTime >= 0",
                     5, "the second play")
    first, frame_time = browser.evaluate("[window.pexavineFirstFrameTime, window.pexavineFrameTime]")
    checks.check(first < 100 and frame_time < 1000, "play again starts at the beginning",
                 f"first frame at {first}, now {frame_time}")
    browser.click(*START_POINT)
    try:
        browser.wait_for("window.pexavineState === 'ended'", 10, "the demo to end on a tap")
        ended = True
    except TimeoutError:
        ended = False
    checks.check(ended, "a tap ends the demo")


def native_digests(native, archive):
    """The capture tool's golden-frame schedule in a run directory that holds
    only `archive`. A damaged archive leaves pictures out: the tool is told
    to render the black frames the demo shows then, as the page does."""
    run_dir = tempfile.mkdtemp(prefix="pexavine-run-")
    try:
        shutil.copy(archive, os.path.join(run_dir, "pexavine.dat"))
        run = subprocess.run([os.path.join(native, "bin", "pexavine-capture"), "--format", "digest",
                              "--every", "10", "--allow-missing-assets"], cwd=run_dir, check=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        return parse_digests(run.stdout)
    finally:
        shutil.rmtree(run_dir, ignore_errors=True)


def golden_run(browser, base):
    """The page's golden-frame digests, and the WebAssembly memory at the
    end of the run (its peak: that memory never shrinks)."""
    browser.navigate(base + "index.html?golden")
    browser.wait_for("window.pexavineState === 'done'", 240, "the golden run")
    digests = parse_digests(browser.evaluate("window.pexavineGolden"))
    memory = browser.evaluate("Module.ccall('webMemoryBytes', 'number', [], [])")
    return digests, memory


def check_native_frames(rendered, native, archive, checks, what):
    # What survives of the archive must be what survives natively: the
    # browser's unpacking refuses what zlib refuses.
    expected = native_digests(native, archive)
    differing = [t for t in sorted(expected) if rendered.get(t) != expected[t]]
    checks.check(len(rendered) == len(expected) and not differing, what,
                 f"{len(differing)} differ, first at demo times {differing[:5]}")


def scrambled(data):
    data = bytearray(data)
    # The middle of the file holds packed pictures and the table.
    for i in range(len(data) // 4, len(data) * 3 // 4, 53):
        data[i] ^= 0x5A
    return bytes(data)


def test_damaged_archive(browser, site, native, checks):
    """A copy of the site whose archive has its packed blocks scrambled: the
    demo must still start and play the whole timeline (on black pictures
    where they are lost), with no exception, through the browser build's own
    unpacking, and at the end of the timeline show the play-again overlay."""
    print("a damaged archive, played to the end of the timeline (100 s):")
    with site_with_archive(site, scrambled) as (base, path):
        rendered, _ = golden_run(browser, base)
        check_native_frames(rendered, native, path, checks,
                            "frames from the damaged archive equal the native ones")

        browser.navigate(base + "index.html")
        browser.wait_for("window.pexavineState === 'start'", 60, "the start overlay")
        browser.press_key("Enter", "Enter", 13)
        try:
            browser.wait_for("window.pexavineState === 'ended'", 160, "the end of the timeline")
        except TimeoutError:
            pass
        last, prompt = browser.evaluate(
            "[window.pexavineFrameTime, document.getElementById('overlay').hidden ? '' :"
            " document.getElementById('prompt').textContent]")
        exceptions = [p for p in browser.problems(base) if p.startswith("exception")]
        checks.check(not exceptions, "the demo plays on with a damaged archive",
                     "; ".join(exceptions[:3]))
        checks.check(last > 99999 and "play again" in prompt,
                     "the end of the timeline ends the demo: play-again overlay",
                     f"last frame at {last}, overlay {prompt!r}")


def test_zlib_bomb(browser, site, native, checks):
    """An archive whose lens picture (relukka.raw) announces its real size
    but unpacks to 100 MB, so that only the unpacking can stop it: the
    browser must draw what the native build draws and hold no more memory
    than with the clean archive."""
    print("an archive with a zlib bomb behind a true size (100 MB unpacked):")
    bomb_dir = tempfile.mkdtemp(prefix="pexavine-bomb-")
    try:
        subprocess.run([sys.executable, os.path.join(SCRIPTS_LIB, "hostile_archives.py"),
                        os.path.join(native, "run", "data"), bomb_dir, "hidden-bomb-100MB"],
                       check=True)
        with open(os.path.join(bomb_dir, "hidden-bomb-100MB.dat"), "rb") as f:
            bomb = f.read()
    finally:
        shutil.rmtree(bomb_dir, ignore_errors=True)
    with site_with_archive(site, lambda data: data) as (base, _):
        _, clean_memory = golden_run(browser, base)
    with site_with_archive(site, lambda data: bomb) as (base, path):
        rendered, memory = golden_run(browser, base)
        check_native_frames(rendered, native, path, checks,
                            "frames from the bombed archive equal the native ones")
    mib = 1024 * 1024
    checks.check(memory <= clean_memory + 8 * mib,
                 "the bomb costs no more memory than the clean archive "
                 f"({memory / mib:.0f} MiB, clean {clean_memory / mib:.0f} MiB)")


def take_screenshot(browser, base, path, demo_time=46500):
    browser.call("Emulation.setDeviceMetricsOverride", session=True, width=800, height=600,
                 deviceScaleFactor=1, mobile=False)
    browser.navigate(base + "index.html")
    browser.wait_for("window.pexavineState === 'start'", 60, "the start overlay")
    browser.click(*START_POINT)
    browser.wait_for(f"window.pexavineFrameTime >= {demo_time}", demo_time / 1000 + 30,
                     f"demo time {demo_time}")
    picture = browser.call("Page.captureScreenshot", session=True, format="png")
    with open(path, "wb") as out:
        out.write(base64.b64decode(picture["data"]))
    print(f"wrote {path}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True, help="native build with run/ and the capture tool")
    parser.add_argument("--golden")
    parser.add_argument("--golden-gentle")
    parser.add_argument("--screenshot")
    parser.add_argument("--start-screenshots", metavar="FOLDER",
                        help="instead of the tests: pictures of the start screen")
    parser.add_argument("--only", help="only these tests, separated by commas")
    args = parser.parse_args()
    args.native = os.path.abspath(args.native)
    chosen = set(args.only.split(",")) if args.only else None

    def wanted(name):
        return chosen is None or name in chosen

    browser = Browser()
    checks = Checks()
    try:
        with serve(args.site) as base:
            if args.screenshot:
                take_screenshot(browser, base, args.screenshot)
                return 0
            if args.start_screenshots:
                page_test.start_screenshots(browser, base, args.start_screenshots)
                return 0
            if args.golden and wanted("golden"):
                golden_files = {"default": args.golden}
                if args.golden_gentle:
                    golden_files["gentle"] = args.golden_gentle
                test_golden(browser, base, golden_files, args.native, checks)
            if wanted("playing"):
                test_playing(browser, base, args.native, checks)
                problems = browser.problems(base)
                checks.check(not problems, "no console errors, nothing fetched from elsewhere",
                             "; ".join(problems[:5]))
            if wanted("start-screens"):
                page_test.test_start_screens(browser, base, checks)
            if wanted("sound"):
                page_test.test_sound_setting(browser, base, checks)
            if wanted("gentle"):
                page_test.test_gentle_setting(browser, base, checks)
            if wanted("start-keys"):
                page_test.test_start_key_after_a_switch(browser, base, checks)
            if wanted("scaling"):
                page_test.test_scaling_setting(browser, base, checks)
            if wanted("sync"):
                page_test.test_sync(browser, base, checks)
        if wanted("unserved"):
            page_test.test_unserved(browser, args.site, checks)
        if wanted("damaged"):
            test_damaged_archive(browser, args.site, args.native, checks)
        if wanted("zlib-bomb"):
            test_zlib_bomb(browser, args.site, args.native, checks)
        if wanted("oversized-archive"):
            page_test.test_oversized_archive(args.site, checks)
        if wanted("archive-bound"):
            page_test.test_archive_bound(args.site, os.path.join(args.native, "run"), checks)
        if wanted("oversized-music"):
            page_test.test_oversized_music(args.site, checks)
        if wanted("startup"):
            page_test.startup_figures(args.site)
    finally:
        browser.close()
    print(f"web: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
