#!/usr/bin/env python3
"""The installed demo as a user meets it: `cmake --install` into a fresh
prefix, or the Debian package unpacked with `dpkg -x` into a fresh root, and
the `pexavine` launcher started from an unrelated directory on a 1920 x 1080
desktop-sized virtual screen.

usage: installed_demo_test.py CASE BUILD_DIR --cmake CMAKE --cpack CPACK --compat-dir DIR
CASE: installed (scaled, sharp, ended by a key), classic (PEXAVINE_SDL=classic),
      bare (no window manager: the launcher's own choice still shows the picture),
      package (the .deb's files and dependencies, lintian finds nothing, and its tree plays)"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import expect  # noqa: E402
from screenshot import Screenshot  # noqa: E402
from virtual_display import Display  # noqa: E402

# A player that notes its pid, its working directory and its arguments,
# then waits to be killed.
STAND_IN = """#!/bin/sh
{ echo "$$"; pwd -P; printf '%s\\n' "$@"; } > NOTE.tmp && mv NOTE.tmp NOTE
exec sleep 1000
"""
# What the demo shows from 12.434 s of demo time: the lens over a picture
# that fills the whole frame.
FULL_PICTURE_AT = 14.0

PICTURE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "pictures.txt")
with open(PICTURE_LIST) as listed:
    PICTURES = [line.split()[0] for line in listed if line.split() and not line.startswith("#")]
RUN_FILES = ["pexavine.dat", "music.mp3", "data/precalctube.dat"] + PICTURES
INSTALLED_FILES = ["bin/pexavine", "bin/pexavine-capture", "bin/zep", "libexec/pexavine/pexavine",
                   "share/applications/pexavine.desktop", "share/icons/hicolor/128x128/apps/pexavine.png",
                   "share/man/man6/pexavine.6.gz", "share/man/man1/pexavine-capture.1.gz",
                   "share/man/man1/zep.1.gz"] + ["share/pexavine/" + f for f in RUN_FILES]


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    expect(result.returncode == 0, "%s failed: %s" % (" ".join(args), result.stderr[-2000:]))
    return result.stdout


class Player:
    """The stand-in "mpg123" in a folder of its own, to go first on the PATH."""

    def __init__(self, root):
        self.bin = os.path.join(root, "player-bin")
        self.note = os.path.join(root, "player-note")
        os.mkdir(self.bin)
        path = os.path.join(self.bin, "mpg123")
        with open(path, "w") as f:
            f.write(STAND_IN.replace("NOTE", self.note))
        os.chmod(path, 0o755)

    def call(self, timeout=10.0):
        """(pid, working directory, arguments) once it has started."""
        deadline = time.time() + timeout
        while not os.path.exists(self.note):
            expect(time.time() < deadline, "the player was never started")
            time.sleep(0.1)
        with open(self.note) as f:
            lines = f.read().splitlines()
        return int(lines[0]), lines[1], lines[2:]


def is_dead(pid, timeout=5.0):
    """True once the process is gone or a zombie nobody has reaped yet."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                    return True
        except OSError:
            return True
        time.sleep(0.1)
    return False


def wait_for_window(display, demo, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if demo.poll() is not None:
            raise AssertionError("the demo ended at once: %r" % (demo.communicate()[1],))
        found = display.run(["xdotool", "search", "--onlyvisible", "--name", "^Pexavine$"])
        if found.returncode == 0 and found.stdout.strip():
            return time.time()
        time.sleep(0.2)
    raise AssertionError("the demo's window never appeared")


def end_with_key(display, demo):
    """A key ends it: status 0, nothing printed."""
    for _ in range(5):
        display.run(["xdotool", "key", "space"])
        try:
            out, err = demo.communicate(timeout=3)
            break
        except subprocess.TimeoutExpired:
            continue
    else:
        demo.kill()
        demo.communicate()
        raise AssertionError("a key did not end the demo")
    expect(demo.returncode == 0, "exit status %d after a key" % demo.returncode)
    expect(out == "" and err == "", "unexpected output: %r %r" % (out, err))


def sdl_in_use(demo, compat_dir):
    with open("/proc/%d/maps" % demo.pid) as f:
        maps = f.read()
    return "compat" if os.path.realpath(compat_dir) in maps or compat_dir in maps else "classic"


def check_scaled_sharp(screen):
    """The picture fills the screen's height with its 3:4 shape, and every
    colour on screen is one of the frame's own colours: nearest-neighbour
    scaling repeats pixels, linear filtering would mix neighbours."""
    box = screen.bounding_box()
    expect(box is not None, "the screen is black")
    left, top, right, bottom = box
    width, height = right - left, bottom - top
    expect(height >= 1000, "the picture is %d x %d, not the screen's height" % (width, height))
    expect(abs(width * 4 - height * 3) <= 8, "the picture is %d x %d, not 3:4" % (width, height))
    # The frame's 240 x 320 pixels, each read at the centre of its block.
    frame = set()
    for sy in range(320):
        y = top + (2 * sy + 1) * height // 640
        for sx in range(240):
            frame.add(screen.value(left + (2 * sx + 1) * width // 480, y))
    shown = set()
    for y in range(top, bottom):
        shown.update(screen.row(y)[left:right])
    expect(len(shown) <= len(frame) and shown <= frame,
           "%d colours on screen, %d in the frame, %d not from it: the pixels are blurred"
           % (len(shown), len(frame), len(shown - frame)))


def play_installed(launcher, run_dir, compat_dir, library, check_picture, window_manager=True):
    """Starts the launcher from an unrelated directory on a 1920 x 1080
    screen and checks the library, the picture, the player and the end."""
    # A desktop has a window manager; it gives the fullscreen window the screen.
    display = Display(screen="1920x1080x24", window_manager=window_manager)
    try:
        with tempfile.TemporaryDirectory() as root:
            player = Player(root)
            elsewhere = os.path.join(root, "elsewhere")
            os.mkdir(elsewhere)
            env = display.env({"PATH": player.bin + ":" + os.environ["PATH"]})
            for name in ("LD_LIBRARY_PATH", "SDL12COMPAT_SCALE_METHOD", "PEXAVINE_SDL"):
                env.pop(name, None)
            if library == "classic":
                env["PEXAVINE_SDL"] = "classic"
            demo = subprocess.Popen([launcher], cwd=elsewhere, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            try:
                shown_at = wait_for_window(display, demo)
                expect(sdl_in_use(demo, compat_dir) == library,
                       "the demo runs on %s SDL 1.2, not %s" % (sdl_in_use(demo, compat_dir), library))
                pid, cwd, args = player.call()
                expect(cwd == os.path.realpath(run_dir) and args[-1:] == ["music.mp3"],
                       "the player ran in %s with %r, not in %s" % (cwd, args, run_dir))
                if check_picture:
                    time.sleep(max(0.0, shown_at + FULL_PICTURE_AT - time.time()))
                    shot = display.run(["xwd", "-root", "-silent"], text=False)
                    expect(shot.returncode == 0, "xwd failed")
                    check_picture(Screenshot(shot.stdout))
                end_with_key(display, demo)
            finally:
                if demo.poll() is None:
                    demo.kill()
                    demo.communicate()
            expect(is_dead(pid), "the player %d outlived the demo" % pid)
    finally:
        display.close()


def check_tree(prefix):
    missing = [f for f in INSTALLED_FILES if not os.path.isfile(os.path.join(prefix, f))]
    expect(not missing, "not installed: %s" % ", ".join(missing))
    for program in ("bin/pexavine", "bin/pexavine-capture", "bin/zep", "libexec/pexavine/pexavine"):
        expect(os.access(os.path.join(prefix, program), os.X_OK), "%s is not executable" % program)


def check_video_hint(prefix):
    """With no display the launcher suggests a video; the suggestion, run in
    the user's own folder (shortened to a few frames), renders the installed
    demo and writes the video there."""
    with tempfile.TemporaryDirectory() as home:
        env = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["PATH"] = os.path.join(prefix, "bin") + ":" + env["PATH"]
        env["PEXAVINE_TEST_ROOT"] = home
        launched = subprocess.run([os.path.join(prefix, "bin", "pexavine")], cwd=home, env=env,
                                  capture_output=True, text=True, timeout=30)
        hint = launched.stderr.strip().partition("make a video instead with: ")[2]
        expect(launched.returncode == 1 and hint, "no video suggested without a display: %r" % launched.stderr)
        made = subprocess.run(hint + " --to 200", shell=True, cwd=home, env=env, capture_output=True, text=True,
                              timeout=120)
        expect(made.returncode == 0, "the suggested %r failed: %s" % (hint, made.stderr[-1000:]))
        video = os.path.join(home, "pexavine.mp4")
        expect(os.path.isfile(video) and os.path.getsize(video) > 0, "%r wrote no pexavine.mp4 in %s" % (hint, home))


def case_installed(options):
    with tempfile.TemporaryDirectory() as prefix:
        run([options.cmake, "--install", options.build, "--prefix", prefix])
        check_tree(prefix)
        check_video_hint(prefix)
        play_installed(os.path.join(prefix, "bin", "pexavine"), os.path.join(prefix, "share", "pexavine"),
                       options.compat_dir, "compat", check_scaled_sharp)


def unscaled(screen):
    box = screen.bounding_box()
    expect(box is not None, "the screen is black")
    expect(box[2] - box[0] <= 240 and box[3] - box[1] <= 320,
           "classic SDL 1.2 shows a picture of %d x %d" % (box[2] - box[0], box[3] - box[1]))


def unscaled_whole(screen):
    """The whole 240 x 320 frame, 3:4, in the frame's own colours: at 14 s
    the picture fills the frame, so no edge of it is black."""
    unscaled(screen)
    left, top, right, bottom = screen.bounding_box()
    expect((right - left, bottom - top) == (240, 320),
           "the picture is %d x %d, not the whole 240 x 320 frame" % (right - left, bottom - top))
    colours = set()
    for y in range(top, bottom):
        colours.update(screen.row(y)[left:right])
    expect(len(colours) > 16, "only %d colours on screen: not the demo's picture" % len(colours))


def case_bare(options):
    """X without a window manager, where sdl12-compat would show a black
    window: the launcher plays on classic SDL 1.2, and the picture shows."""
    with tempfile.TemporaryDirectory() as prefix:
        run([options.cmake, "--install", options.build, "--prefix", prefix])
        play_installed(os.path.join(prefix, "bin", "pexavine"), os.path.join(prefix, "share", "pexavine"),
                       options.compat_dir, "classic", unscaled_whole, window_manager=False)


def case_classic(options):
    with tempfile.TemporaryDirectory() as prefix:
        run([options.cmake, "--install", options.build, "--prefix", prefix])
        play_installed(os.path.join(prefix, "bin", "pexavine"), os.path.join(prefix, "share", "pexavine"),
                       options.compat_dir, "classic", unscaled)


def case_package(options):
    with tempfile.TemporaryDirectory() as out:
        run([options.cpack, "-G", "DEB", "-B", out, "--config", os.path.join(options.build, "CPackConfig.cmake")])
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        expect(len(debs) == 1, "cpack made %r" % debs)
        deb = os.path.join(out, debs[0])

        listing = run(["dpkg-deb", "-c", deb])
        paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        missing = [f for f in INSTALLED_FILES if "/usr/" + f not in paths]
        expect(not missing, "not in the package: %s" % ", ".join(missing))

        # Debian's own checks of a package: not one error or warning.
        lint = subprocess.run(["lintian", "--fail-on", "error,warning", deb], capture_output=True, text=True)
        expect(lint.returncode == 0, "lintian finds problems: %s" % (lint.stdout + lint.stderr)[-2000:])

        depends = run(["dpkg-deb", "-f", deb, "Depends"]).strip()
        names = {part.split()[0] for alternative in depends.split(",") for part in alternative.split("|")}
        for needed in ("libc6", "libsdl1.2debian", "zlib1g", "mpg123"):
            expect(needed in names or (needed == "libsdl1.2debian" and "libsdl1.2-compat" in names),
                   "Depends has no %s: %r" % (needed, depends))

        root = os.path.join(out, "root")
        run(["dpkg", "-x", deb, root])
        play_installed(os.path.join(root, "usr", "bin", "pexavine"), os.path.join(root, "usr", "share", "pexavine"),
                       options.compat_dir, "compat", None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["installed", "classic", "bare", "package"])
    parser.add_argument("build")
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--compat-dir", required=True)
    options = parser.parse_args()
    expect(os.path.exists(os.path.join(options.compat_dir, "libSDL-1.2.so.0")),
           "no sdl12-compat in %s" % options.compat_dir)
    try:
        {"installed": case_installed, "classic": case_classic, "bare": case_bare,
         "package": case_package}[options.case](options)
    except AssertionError as failure:
        print("FAIL %s: %s" % (options.case, failure))
        return 1
    print("ok %s" % options.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
