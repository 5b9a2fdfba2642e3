#!/usr/bin/env python3
"""The launchers' choice of display, SDL 1.2 library and scaling, and
their gentle mode, run on the real scripts: the desktop launcher of a build
and the handheld tarball's, each copied into a small tree with a stand-in
demo that prints what it was given. PEXAVINE_TEST_ROOT points the library
and console device checks at a made-up system; a stand-in xprop plays the X
server and its window manager, and a socket of the test's own the Wayland
compositor.

usage: launcher_choice_test.py DESKTOP_LAUNCHER HANDHELD_LAUNCHER CHOICE_BLOCK"""

import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402

FAKE_DEMO = """#!/bin/sh
echo "library=${LD_LIBRARY_PATH:-}"
echo "driver=${SDL_VIDEODRIVER:-}"
echo "method=${SDL12COMPAT_SCALE_METHOD:-}"
echo "cwd=$(pwd -P)"
echo "gentle=${PEXAVINE_GENTLE-(unset)}"
"""
# Answers as xprop does with and without a manager on the root window, on
# a server that refuses the user, and on one that never answers.
FAKE_XPROP = """#!/bin/sh
case ${FAKE_X:-} in
refused)
    echo "Authorization required, but no authorization protocol specified" >&2
    echo "xprop:  unable to open display '$DISPLAY'" >&2
    exit 1 ;;
silent) exec sleep 60 ;;
esac
if [ -n "${FAKE_WINDOW_MANAGER:-}" ]; then
    echo "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x400001"
else
    echo "_NET_SUPPORTING_WM_CHECK:  no such atom on any window."
fi
"""
NO_DISPLAY = "no display to play on (no X or Wayland display, no framebuffer or KMS device); make a video"
DEAD_X = "cannot open the X display DISPLAY=:99 (no X server there, or it refuses this user); check DISPLAY"
NO_WAYLAND = "no Wayland compositor for WAYLAND_DISPLAY="
BLACK_COMPAT = ("sdl12-compat shows only a black window on X without a window manager; start a window manager, "
                "or play unscaled with PEXAVINE_SDL=classic")

X = {"DISPLAY": ":99"}
WM = {"DISPLAY": ":99", "FAKE_WINDOW_MANAGER": "1"}
# "{machine}" in a value is the made-up system's folder; the system "wayland"
# has a compositor's socket at {machine}/xdg/wayland-0.
WAYLAND = {"WAYLAND_DISPLAY": "wayland-0", "XDG_RUNTIME_DIR": "{machine}/xdg"}
# A value holding an escape sequence, echo's "\c" and a newline.
HOSTILE = "\x1b[31m\\c\nx"
# name, environment, system (compat, fb, kms, wayland, real xprop), arguments,
# then what the demo gets: status, library, driver, a part of the one line on stderr
CASES = [
    ("desktop with a window manager", WM, {"compat"}, [], 0, "compat", "", None),
    ("X without a window manager", X, {"compat"}, [], 0, "classic", "", None),
    ("X without a manager, compat forced", dict(X, PEXAVINE_SDL="compat"), {"compat"}, [], 1, None, None,
     BLACK_COMPAT),
    ("X without a manager, compat forced but missing", dict(X, PEXAVINE_SDL="compat"), set(), [], 0, "classic", "",
     "sdl12-compat is not installed"),
    ("X with a manager, compat forced", dict(WM, PEXAVINE_SDL="compat"), {"compat"}, [], 0, "compat", "", None),
    ("manager but no sdl12-compat", WM, set(), [], 0, "classic", "", None),
    ("classic asked for", dict(WM, PEXAVINE_SDL="classic"), {"compat"}, [], 0, "classic", "", None),
    ("X display with no server", {"DISPLAY": ":99"}, {"compat", "real xprop"}, [], 1, None, None, DEAD_X),
    ("X display refusing the user", dict(X, FAKE_X="refused"), {"compat"}, [], 1, None, None, DEAD_X),
    ("X display that never answers", dict(X, FAKE_X="silent"), {"compat"}, [], 1, None, None, DEAD_X),
    ("X refusing, compat forced", dict(X, FAKE_X="refused", PEXAVINE_SDL="compat"), {"compat"}, [], 1, None, None,
     DEAD_X),
    ("Wayland", WAYLAND, {"compat", "wayland"}, [], 0, "compat", "", None),
    ("Wayland socket at an absolute path", {"WAYLAND_DISPLAY": "{machine}/xdg/wayland-0"}, {"compat", "wayland"},
     [], 0, "compat", "", None),
    ("Wayland socket missing", WAYLAND, {"compat"}, [], 1, None, None, NO_WAYLAND + "wayland-0 (no socket "),
    ("Wayland socket missing, compat forced", dict(WAYLAND, PEXAVINE_SDL="compat"), {"compat"}, [], 1, None, None,
     NO_WAYLAND),
    ("Wayland named nowhere", {"WAYLAND_DISPLAY": "nowhere"}, {"compat"}, [], 1, None, None,
     "(no socket $XDG_RUNTIME_DIR (unset)/nowhere)"),
    ("Wayland socket missing, X there", dict(WAYLAND, **WM), {"compat"}, [], 0, "compat", "", None),
    ("no display at all", {}, {"compat"}, [], 1, None, None, NO_DISPLAY),
    ("no display, ASCII art asked for", {"SDL_VIDEODRIVER": "aalib"}, {"compat"}, [], 0, "classic", "aalib", None),
    ("no display, KMS driver asked for", {"SDL_VIDEODRIVER": "kmsdrm"}, {"compat"}, [], 0, "compat", "kmsdrm", None),
    ("framebuffer console", {}, {"compat", "fb"}, [], 0, "classic", "fbcon", None),
    ("KMS console", {}, {"compat", "kms", "fb"}, [], 0, "compat", "", None),
    ("KMS console without sdl12-compat", {}, {"kms", "fb"}, [], 0, "classic", "fbcon", None),
    ("whole-number scaling, option", WM, {"compat"}, ["--integer-scale"], 0, "compat", "", "whole numbers"),
    ("whole-number scaling, variable", dict(WM, PEXAVINE_SCALE="integer"), {"compat"}, [], 0, "compat", "",
     "whole numbers"),
    ("whole-number scaling on classic", dict(X, PEXAVINE_SCALE="integer"), {"compat"}, [], 0, "classic", "", None),
    ("scaling misspelt", dict(WM, PEXAVINE_SCALE="whole"), {"compat"}, [], 2, None, None, "PEXAVINE_SCALE"),
    ("library misspelt", dict(WM, PEXAVINE_SDL="sdl2"), {"compat"}, [], 2, None, None, "PEXAVINE_SDL"),
    ("library with control characters", dict(WM, PEXAVINE_SDL=HOSTILE), {"compat"}, [], 2, None, None,
     "not '?[31m\\c?x'"),
    ("scaling with control characters", dict(WM, PEXAVINE_SCALE=HOSTILE), {"compat"}, [], 2, None, None,
     "not '?[31m\\c?x'"),
    ("argument with control characters", WM, {"compat"}, [HOSTILE], 2, None, None, "unknown"),
    ("display with control characters", {"DISPLAY": HOSTILE}, {"compat", "real xprop"}, [], 1, None, None,
     "DISPLAY=?[31m\\c?x (no X server"),
]
# Gentle mode reaches the demo as PEXAVINE_GENTLE, which the demo reads
# itself: --gentle sets it to 1, and a value the user set passes untouched.
# name, environment, system, arguments, then: status, PEXAVINE_GENTLE as the
# demo gets it (None: not started), a part of the one line on stderr
GENTLE_CASES = [
    ("gentle by option", WM, {"compat"}, ["--gentle"], 0, "1", None),
    ("gentle by variable", dict(WM, PEXAVINE_GENTLE="1"), {"compat"}, [], 0, "1", None),
    ("default mode", WM, {"compat"}, [], 0, "(unset)", None),
    ("the user's own value", dict(WM, PEXAVINE_GENTLE="yes"), {"compat"}, [], 0, "yes", None),
    ("the user's empty value", dict(WM, PEXAVINE_GENTLE=""), {"compat"}, [], 0, "", None),
    ("the user's 0", dict(WM, PEXAVINE_GENTLE="0"), {"compat"}, [], 0, "0", None),
    ("option over the user's 0", dict(WM, PEXAVINE_GENTLE="0"), {"compat"}, ["--gentle"], 0, "1", None),
    ("with whole-number scaling", WM, {"compat"}, ["--gentle", "--integer-scale"], 0, "1", "whole numbers"),
    ("after whole-number scaling", WM, {"compat"}, ["--integer-scale", "--gentle"], 0, "1", "whole numbers"),
    ("on a framebuffer console", {}, {"fb"}, ["--gentle"], 0, "1", None),
    ("then a wrong option", WM, {"compat"}, ["--gentle", "--bogus"], 2, None, "unknown argument '--bogus'"),
    ("after a wrong option", WM, {"compat"}, ["--gentle-mode", "--gentle"], 2, None, "unknown argument"),
    ("misspelt", WM, {"compat"}, ["--gentel"], 2, None, "unknown argument '--gentel'"),
    # Without a display the video suggested is gentle too.
    ("no display, option", {}, set(), ["--gentle"], 1, None, "pexavine-capture --gentle --format mp4"),
    ("no display, variable", {"PEXAVINE_GENTLE": "1"}, set(), [], 1, None, "pexavine-capture --gentle --format mp4"),
    ("no display, the user's 0", {"PEXAVINE_GENTLE": "0"}, set(), [], 1, None, "pexavine-capture --format mp4"),
]
# Any control character but the line's end.
CONTROL = re.compile(r"[\x00-\x09\x0b-\x1f\x7f]")


class Tree:
    """A launcher in a tree of its own, the stand-in demo where it looks."""

    def __init__(self, root, kind, launcher):
        self.root = os.path.join(root, kind)
        self.run_dir = os.path.join(self.root, "run")
        for folder in ("bin", "run", "tools"):
            os.makedirs(os.path.join(self.root, folder))
        self.launcher = os.path.join(self.root, "pexavine" if kind == "handheld" else "launcher/pexavine")
        os.makedirs(os.path.dirname(self.launcher), exist_ok=True)
        shutil.copy(launcher, self.launcher)
        with open(launcher) as f:
            text = f.read()
        place = re.search(r"compat_place=[\"']([^\"']+)[\"']", text).group(1)
        # The handheld launcher looks under every multiarch directory.
        self.compat_place = place.replace("*", "aarch64-linux-gnu")
        write_program(os.path.join(self.root, "bin", "pexavine"), FAKE_DEMO)
        write_program(os.path.join(self.root, "tools", "xprop"), FAKE_XPROP)

    def play(self, system, env, args, cwd="/", command=None):
        machine = tempfile.mkdtemp(dir=self.root)
        os.makedirs(os.path.join(machine, "xdg"))
        if "wayland" in system:
            compositor = socket.socket(socket.AF_UNIX)
            compositor.bind(os.path.join(machine, "xdg", "wayland-0"))
            compositor.close()
        if "compat" in system:
            lib = os.path.join(machine + self.compat_place, "libSDL-1.2.so.0")
            os.makedirs(os.path.dirname(lib))
            open(lib, "w").close()
        if "fb" in system:
            os.makedirs(os.path.join(machine, "dev"), exist_ok=True)
            open(os.path.join(machine, "dev", "fb0"), "w").close()
        if "kms" in system:
            os.makedirs(os.path.join(machine, "dev", "dri"))
            open(os.path.join(machine, "dev", "dri", "card0"), "w").close()
        tools = "" if "real xprop" in system else os.path.join(self.root, "tools") + ":"
        full = {"PATH": tools + "/usr/bin:/bin", "PEXAVINE_TEST_ROOT": machine}
        full.update({name: value.replace("{machine}", machine) for name, value in env.items()})
        result = subprocess.run((command or [self.launcher]) + args, env=full, capture_output=True, text=True,
                                cwd=cwd, timeout=30)
        shown = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
        return result, shown, machine


def write_program(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def read(path):
    with open(path) as f:
        return f.read()


def check_case(tree, kind, case):
    name, env, system, args, status, library, driver, line = case
    result, shown, machine = tree.play(system, env, args)
    label = "%s, %s launcher" % (name, kind)
    check(result.returncode == status, "%s: exit status %d, not %d (%r)"
          % (label, result.returncode, status, result.stderr))
    lines = result.stderr.splitlines()
    check(not CONTROL.search(result.stderr), "%s: control characters reach the terminal: %r" % (label, result.stderr))
    if line is None:
        check(lines == [], "%s: printed %r" % (label, result.stderr))
    else:
        check(len(lines) == 1 and line in lines[0], "%s: stderr %r has not the one line with %r"
              % (label, result.stderr, line))
    if library is None:
        check("library" not in shown, "%s: the demo was started" % label)
        return
    if not check("library" in shown, "%s: the demo was not started" % label):
        return
    on_compat = shown["library"].split(":")[0] == machine + tree.compat_place
    check(on_compat == (library == "compat"), "%s: plays on the wrong library (LD_LIBRARY_PATH=%r)"
          % (label, shown["library"]))
    check(shown["driver"] == driver, "%s: SDL_VIDEODRIVER=%r, not %r" % (label, shown["driver"], driver))
    check(shown["method"] == "nearest", "%s: scale method %r" % (label, shown["method"]))
    check(shown["cwd"] == os.path.realpath(tree.run_dir), "%s: ran in %s" % (label, shown["cwd"]))


def check_gentle(tree, kind, case):
    name, env, system, args, status, gentle, line = case
    result, shown, _ = tree.play(system, env, args)
    label = "gentle mode, %s, %s launcher" % (name, kind)
    check(result.returncode == status, "%s: exit status %d, not %d (%r)"
          % (label, result.returncode, status, result.stderr))
    lines = result.stderr.splitlines()
    if line is None:
        check(lines == [], "%s: printed %r" % (label, result.stderr))
    else:
        check(len(lines) == 1 and line in lines[0], "%s: stderr %r has not the one line with %r"
              % (label, result.stderr, line))
    check(shown.get("gentle") == gentle, "%s: the demo got PEXAVINE_GENTLE=%r, not %r"
          % (label, shown.get("gentle"), gentle))


def check_help(tree, kind):
    """The usage names both ways to gentle mode."""
    for flag in ("--help", "-h"):
        result, shown, _ = tree.play({"compat"}, WM, [flag])
        check(result.returncode == 0 and result.stderr == "" and "library" not in shown,
              "%s launcher %s: status %d, %r" % (kind, flag, result.returncode, result.stderr))
        check(result.stdout.startswith("Usage: ") and "--gentle" in result.stdout.splitlines()[0]
              and "PEXAVINE_GENTLE=1" in result.stdout,
              "%s launcher %s: gentle mode missing from %r" % (kind, flag, result.stdout))


def check_no_display_hint(tree, kind):
    """The command suggested without a display names folders that are there."""
    result, _, _ = tree.play({"compat"}, {}, [])
    hint = result.stderr.strip().partition("make a video instead with: ")[2]
    check("pexavine-capture --format mp4" in hint, "%s launcher: no video suggested in %r" % (kind, result.stderr))
    folder = re.match(r"cd (\S+) && ", hint)
    if folder:
        check(os.path.isdir(folder.group(1)), "%s launcher: the hint enters %s, which is not there"
              % (kind, folder.group(1)))


def check_cdpath(tree, kind):
    """Started by a relative name while CDPATH leads to a look-alike folder,
    the launcher still finds its own tree."""
    parent, name = os.path.split(tree.root)
    decoy = tempfile.mkdtemp(dir=parent)
    os.makedirs(os.path.join(decoy, name, "run"))
    relative = os.path.relpath(tree.launcher, parent)
    result, shown, _ = tree.play({"compat"}, dict(WM, CDPATH=decoy), [], cwd=parent,
                                 command=["sh", relative])
    check(result.returncode == 0 and shown.get("cwd") == os.path.realpath(tree.run_dir),
          "%s launcher with CDPATH: status %d, ran in %r (%r)"
          % (kind, result.returncode, shown.get("cwd"), result.stderr))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    desktop, handheld, choice = map(os.path.abspath, sys.argv[1:])
    # The build writes the one choice into both launchers.
    block = read(choice)
    for kind, launcher in (("desktop", desktop), ("handheld", handheld)):
        check(block.strip() and block in read(launcher), "the %s launcher lacks the shared choice" % kind)
    with tempfile.TemporaryDirectory(prefix="pexavine-launchers-") as root:
        trees = {"desktop": Tree(root, "desktop", desktop), "handheld": Tree(root, "handheld", handheld)}
        for kind, tree in trees.items():
            for case in CASES:
                check_case(tree, kind, case)
            for case in GENTLE_CASES:
                check_gentle(tree, kind, case)
            check_help(tree, kind)
            check_no_display_hint(tree, kind)
            check_cdpath(tree, kind)
            # A choice made by the user stays.
            _, shown, _ = tree.play({"compat"}, dict(WM, SDL12COMPAT_SCALE_METHOD="linear"), [])
            check(shown.get("method") == "linear", "%s launcher: the user's linear scaling became %r"
                  % (kind, shown.get("method")))
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
