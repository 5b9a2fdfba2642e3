#!/usr/bin/env python3
"""Runs the pexavine binary on its own virtual X display and checks how it
ends: by a key, a click, a closed window, at the end of its timeline, or on
a start-up failure, with the right status, messages and colours, and that
PEXAVINE_GENTLE=1 plays it in gentle mode's softened colours."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import expect  # noqa: E402
from screenshot import Screenshot  # noqa: E402
from virtual_display import Display  # noqa: E402


# A silent player: with none on the PATH the demo says so in a line, which
# the music tests check; these check the display's messages alone.
SILENT_PLAYER = "#!/bin/sh\nexec /bin/sleep 1000\n"
player_dir = tempfile.mkdtemp(prefix="pexavine-player-")
with open(os.path.join(player_dir, "mpg123"), "w") as player_file:
    player_file.write(SILENT_PLAYER)
os.chmod(os.path.join(player_dir, "mpg123"), 0o755)


def demo_env(display, options):
    extra = {"PATH": player_dir}
    if options.library == "compat":
        # Without the library there the run would quietly use classic SDL.
        expect(os.path.exists(os.path.join(options.compat_dir, "libSDL-1.2.so.0")),
               "no sdl12-compat in %s" % options.compat_dir)
        extra["LD_LIBRARY_PATH"] = options.compat_dir
    env = display.env(extra) if display else dict(os.environ, **extra)
    # The default mode unless a case asks otherwise, whatever the caller's.
    env.pop("PEXAVINE_GENTLE", None)
    return env


def start_demo(display, options, cwd, extra=None):
    return subprocess.Popen([options.exe], cwd=cwd, env=dict(demo_env(display, options), **(extra or {})),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def wait_for_window(display, timeout=15.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = display.run(["xdotool", "search", "--name", "^Pexavine$"])
        if found.returncode == 0 and found.stdout.strip():
            time.sleep(0.5)  # let the first frames go by
            return
        time.sleep(0.2)
    raise AssertionError("the demo's window never appeared")


def expect_library(demo, options):
    """The demo runs on the SDL 1.2 library the case is about."""
    with open("/proc/%d/maps" % demo.pid) as f:
        maps = f.read()
    on_compat = os.path.realpath(options.compat_dir) in maps or options.compat_dir in maps
    expect(on_compat == (options.library == "compat"),
           "the demo runs on the wrong SDL 1.2 (sdl12-compat loaded: %s)" % on_compat)


def finish(demo, timeout):
    try:
        out, err = demo.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        demo.kill()
        demo.communicate()
        raise AssertionError("the demo did not end within %d s" % timeout)
    return demo.returncode, out, err


def ends_by_input(options, action, misplaced=False):
    """Input ends the demo with status 0 and nothing printed; started where
    neither "pexavine.dat" nor "data/" is, it says so in one line first."""
    display = Display(window_manager=(action == "quit"))
    try:
        with tempfile.TemporaryDirectory() as cwd:
            if not misplaced:
                # A run directory without pictures: the demo plays black scenes.
                os.mkdir(os.path.join(cwd, "data"))
            demo = start_demo(display, options, cwd)
            wait_for_window(display)
            expect_library(demo, options)
            if action == "key":
                command = ["xdotool", "key", "space"]
            elif action == "click":
                command = ["xdotool", "mousemove", "120", "160", "click", "1"]
            else:  # the window manager's close: a quit event, not a destroyed window
                command = ["wmctrl", "-c", "Pexavine"]
            # A window that has only just appeared may not take input yet:
            # send it again until the demo ends, a few times at most.
            status = None
            for _ in range(5):
                result = display.run(command)
                expect(result.returncode == 0, "%s failed: %s" % (command[0], result.stderr))
                try:
                    out, err = demo.communicate(timeout=3)
                    status = demo.returncode
                    break
                except subprocess.TimeoutExpired:
                    continue
            if status is None:
                demo.kill()
                demo.communicate()
                raise AssertionError("the demo did not end after %s" % action)
            expect(status == 0, "exit status %d after %s" % (status, action))
            if misplaced:
                lines = err.splitlines()
                expect(out == "" and len(lines) == 1 and err.endswith("\n"),
                       "expected one line on stderr: %r %r" % (out, err))
                expect(lines[0].startswith("pexavine: ") and
                       (" %s;" % os.path.realpath(cwd)) in lines[0] and "run it from" in lines[0],
                       "the line names neither the directory nor how to run: %r" % lines[0])
            else:
                expect(out == "" and err == "", "unexpected output: %r %r" % (out, err))
    finally:
        display.close()


def init_failure(options):
    env = demo_env(None, options)
    env["SDL_VIDEODRIVER"] = "no-such-driver"
    with tempfile.TemporaryDirectory() as cwd:
        result = subprocess.run([options.exe], cwd=cwd, env=env, capture_output=True, text=True, timeout=30)
    expect(result.returncode == 1, "exit status %d" % result.returncode)
    lines = result.stderr.splitlines()
    expect(len(lines) == 1 and lines[0].startswith("Unable to init SDL: ") and len(lines[0]) > 20,
           "stderr was %r" % result.stderr)


def mode_failure(options):
    # A screen smaller than the fullscreen mode the demo asks for.
    display = Display(screen="200x200x24")
    try:
        with tempfile.TemporaryDirectory() as cwd:
            demo = start_demo(display, options, cwd)
            status, _, err = finish(demo, 30)
    finally:
        display.close()
    expect(status == 1, "exit status %d" % status)
    lines = err.splitlines()
    expect(len(lines) == 1 and lines[0].startswith("Unable to set 240x320 mode: ") and len(lines[0]) > 28,
           "stderr was %r" % err)


def signal_in_start_up(options):
    """With no window manager, classic SDL 1.2 waits in SDL_SetVideoMode for
    the pointer while another fullscreen demo holds it: there SIGTERM and
    SIGINT still end the demo, by the signal itself."""
    display = Display(screen="1024x768x24")
    first = None
    try:
        with tempfile.TemporaryDirectory() as cwd:
            os.mkdir(os.path.join(cwd, "data"))
            first = start_demo(display, options, cwd)
            # Its window shows at SDL_Init; it holds the pointer once it
            # plays, which is when it starts its music child.
            deadline = time.time() + 30
            while not children_of(first.pid):
                expect(time.time() < deadline and first.poll() is None, "the first demo never played")
                time.sleep(0.2)
            for number in (signal.SIGTERM, signal.SIGINT):
                second = start_demo(display, options, cwd)
                # Long enough to be past SDL_Init and waiting for its mode.
                time.sleep(3)
                if second.poll() is not None:
                    raise AssertionError("the second demo ended by itself (status %s, %r)"
                                         % (second.returncode, second.communicate()))
                # The music starts once the demo has its window.
                expect(children_of(second.pid) == [], "the second demo got its window: nothing here waits")
                second.send_signal(number)
                try:
                    second.communicate(timeout=10)
                except subprocess.TimeoutExpired:
                    second.kill()
                    second.communicate()
                    raise AssertionError("%s did not end the waiting demo" % number.name)
                expect(second.returncode == -number, "after %s the status is %d, not death by it"
                       % (number.name, second.returncode))
    finally:
        if first and first.poll() is None:
            first.kill()
            first.communicate()
        display.close()


def children_of(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return f.read().split()
    except OSError:
        return []


def expected_end_logo(run_dir):
    """The end logo's RGB565 pixels, from its loose picture."""
    with open(os.path.join(run_dir, "data", "endlogo.raw"), "rb") as f:
        raw = f.read()
    palette = raw[8:776]
    colours = []
    for i in range(256):
        r, g, b = palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]
        colours.append(((r >> 1) & 31, g & 63, (b >> 1) & 31))
    pixels = raw[776:776 + 240 * 320]
    expect(len(pixels) == 240 * 320, "end logo too short")
    return [colours[i] for i in pixels]


def full_run(options):
    """Plays the whole timeline, checks the end logo on screen, and the end by itself."""
    expect(os.path.exists(os.path.join(options.run_dir, "data", "endlogo.raw")),
           "no generated assets in %s" % options.run_dir)
    display = Display()
    try:
        with tempfile.TemporaryDirectory() as cwd:
            # A copy of the run directory, so nothing of the build's is touched.
            shutil.copytree(os.path.join(options.run_dir, "data"), os.path.join(cwd, "data"))
            started = time.time()
            demo = start_demo(display, options, cwd)
            wait_for_window(display)
            # The end logo is on screen from 96.62 s of demo time until the end.
            time.sleep(max(0.0, started + 98.5 - time.time()))
            shot = display.run(["xwd", "-root", "-silent"], text=False)
            status, out, err = finish(demo, 20)
            elapsed = time.time() - started
    finally:
        display.close()
    expect(status == 0, "exit status %d" % status)
    expect(err == "" and out == "", "unexpected output: %r %r" % (out, err))
    expect(99.0 <= elapsed <= 115.0, "the demo ran %.1f s, not about 100 s" % elapsed)

    expect(shot.returncode == 0, "xwd failed")
    screen = Screenshot(shot.stdout)
    expect((screen.width, screen.height) == (240, 320), "screen is %dx%d" % (screen.width, screen.height))
    expected = expected_end_logo(options.run_dir)
    wrong = 0
    for y in range(320):
        for x in range(240):
            r, g, b = screen.pixel(x, y)
            er, eg, eb = expected[y * 240 + x]
            # However the 16-bit colour is widened to 24 bits, its top bits stay.
            if (r >> 3, g >> 2, b >> 3) != (er, eg, eb):
                wrong += 1
    expect(wrong == 0, "%d of 76800 pixels show the wrong colour" % wrong)


def picture_palette(run_dir, name):
    """The RGB565 colours, as (red, green, blue), of a loose picture's palette."""
    with open(os.path.join(run_dir, "data", name), "rb") as f:
        palette = f.read()[8:776]
    expect(len(palette) == 768, "%s too short" % name)
    return [((palette[3 * i] >> 1) & 31, palette[3 * i + 1] & 63, (palette[3 * i + 2] >> 1) & 31)
            for i in range(256)]


def shown_colours(screen):
    """How many pixels show each RGB565 colour: the top bits of the widened ones."""
    counts = {}
    for y in range(screen.height):
        for x in range(screen.width):
            r, g, b = screen.pixel(x, y)
            colour = (r >> 3, g >> 2, b >> 3)
            counts[colour] = counts.get(colour, 0) + 1
    return counts


def soften(value, grey, keep):
    """One channel as gentle mode softens it (runtime/gentle.cpp)."""
    return (value * keep + grey * (256 - keep) + 128) >> 8


def softening_tone(counts, palette):
    """A (keep, grey) that turns the palette into every colour shown, or None;
    keeps over 240 leave the colours as good as they were. The channels are
    searched one by one for the greys that could give their values, then
    the colours checked whole."""
    channel_tops = (31, 63, 31)
    for keep in range(1, 241):
        greys = []
        for channel, top in enumerate(channel_tops):
            shown = {colour[channel] for colour in counts}
            values = {colour[channel] for colour in palette}
            greys.append([grey for grey in range(top + 1)
                          if shown <= {soften(v, grey, keep) for v in values}])
        for red in greys[0]:
            for green in greys[1]:
                for blue in greys[2]:
                    grey = (red, green, blue)
                    softened = {tuple(soften(v, c, keep) for v, c in zip(colour, grey)) for colour in palette}
                    if set(counts) <= softened:
                        return keep, grey
    return None


def gentle_mode(options):
    """PEXAVINE_GENTLE chooses the mode: the default run and a run with
    PEXAVINE_GENTLE=1, side by side on two displays, are looked at during
    the lens (12.4 to 22.7 s), which shows a picture through its palette.
    The default run shows the palette's own colours; the gentle one shows
    them softened toward a grey, and none of the default's frames."""
    expect(os.path.exists(os.path.join(options.run_dir, "data", "relukka.raw")),
           "no generated assets in %s" % options.run_dir)
    palette = picture_palette(options.run_dir, "relukka.raw")
    modes = {"default": {}, "gentle": {"PEXAVINE_GENTLE": "1"}}
    displays, demos, shots = {}, {}, {mode: [] for mode in modes}
    try:
        with tempfile.TemporaryDirectory() as cwd:
            shutil.copytree(os.path.join(options.run_dir, "data"), os.path.join(cwd, "data"))
            started = time.time()
            for mode, extra in modes.items():
                displays[mode] = Display()
                demos[mode] = start_demo(displays[mode], options, cwd, extra)
            for mode in modes:
                wait_for_window(displays[mode])
            # Demo time trails the time since the start by the start-up,
            # so these all fall before the lens ends.
            for moment in (14.5, 16.5, 18.5, 20.5):
                time.sleep(max(0.0, started + moment - time.time()))
                for mode in modes:
                    shot = displays[mode].run(["xwd", "-root", "-silent"], text=False)
                    expect(shot.returncode == 0, "xwd failed")
                    shots[mode].append(shown_colours(Screenshot(shot.stdout)))
            # A key ends each run, and its music with it.
            for mode in modes:
                if demos[mode].poll() is not None:
                    raise AssertionError("the %s run ended early: %r" % (mode, demos[mode].communicate()))
                for _ in range(5):
                    displays[mode].run(["xdotool", "key", "space"])
                    try:
                        demos[mode].communicate(timeout=3)
                        break
                    except subprocess.TimeoutExpired:
                        continue
    finally:
        for demo in demos.values():
            if demo.poll() is None:
                demo.kill()
                demo.communicate()
        for display in displays.values():
            display.close()

    def lens_frame(counts):
        """The picture in its own colours: many of them, every one the palette's."""
        return len(counts) >= 32 and set(counts) <= set(palette)

    expect(any(lens_frame(counts) for counts in shots["default"]),
           "the default run never showed the lens picture in its own colours (%s colours shown)"
           % [len(counts) for counts in shots["default"]])
    expect(not any(lens_frame(counts) for counts in shots["gentle"]),
           "the run with PEXAVINE_GENTLE=1 showed the lens picture in its default colours")
    tones = [softening_tone(counts, palette) for counts in shots["gentle"] if len(counts) >= 32]
    expect(any(tones), "the run with PEXAVINE_GENTLE=1 never showed the lens picture softened")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("exe")
    parser.add_argument("--library", choices=["classic", "compat"], default="classic")
    parser.add_argument("--compat-dir", default="")
    parser.add_argument("--run-dir", default=".")
    options = parser.parse_args()
    cases = {
        "key": lambda: ends_by_input(options, "key"),
        "click": lambda: ends_by_input(options, "click"),
        "quit": lambda: ends_by_input(options, "quit"),
        "misplaced": lambda: ends_by_input(options, "key", misplaced=True),
        "init-failure": lambda: init_failure(options),
        "mode-failure": lambda: mode_failure(options),
        "full-run": lambda: full_run(options),
        "signal-in-start-up": lambda: signal_in_start_up(options),
        "gentle": lambda: gentle_mode(options),
    }
    try:
        cases[options.case]()
    except AssertionError as failure:
        shutil.rmtree(player_dir)
        print("FAIL %s (%s): %s" % (options.case, options.library, failure))
        return 1
    shutil.rmtree(player_dir)
    print("ok %s (%s)" % (options.case, options.library))
    return 0


if __name__ == "__main__":
    sys.exit(main())
