#!/usr/bin/env python3
"""The launchers' choice of display, SDL 1.2 library and scaling, run on
the real scripts: the desktop launcher of a build and the handheld
tarball's, each copied into a small tree with a stand-in demo that prints
what it was given. PEXAVINE_TEST_ROOT points the library and console device
checks at a made-up system; a stand-in xprop plays the window manager.

usage: launcher_choice_test.py DESKTOP_LAUNCHER HANDHELD_LAUNCHER"""

import os
import re
import shutil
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
"""
# Answers as xprop does with and without a manager on the root window.
FAKE_XPROP = """#!/bin/sh
if [ -n "${FAKE_WINDOW_MANAGER:-}" ]; then
    echo "_NET_SUPPORTING_WM_CHECK(WINDOW): window id # 0x400001"
else
    echo "_NET_SUPPORTING_WM_CHECK:  no such atom on any window."
fi
"""
NO_DISPLAY_LINE = ("pexavine: no display to play on (no X or Wayland display, no framebuffer or KMS "
                   "device); make a video instead with: pexavine-capture --format mp4")
SHARED_START = "# --- The choice of display, library and scaling"
SHARED_END = "# --- end of the shared choice ---"

X = {"DISPLAY": ":99"}
WM = {"DISPLAY": ":99", "FAKE_WINDOW_MANAGER": "1"}
# name, environment, system (compat, fb, kms), arguments,
# then what the demo gets: status, library, driver, a part of the one line on stderr
CASES = [
    ("desktop with a window manager", WM, {"compat"}, [], 0, "compat", "", None),
    ("X without a window manager", X, {"compat"}, [], 0, "classic", "", None),
    ("X without a manager, compat asked for", dict(X, PEXAVINE_SDL="compat"), {"compat"}, [], 0, "compat", "", None),
    ("manager but no sdl12-compat", WM, set(), [], 0, "classic", "", None),
    ("classic asked for", dict(WM, PEXAVINE_SDL="classic"), {"compat"}, [], 0, "classic", "", None),
    ("Wayland", {"WAYLAND_DISPLAY": "wayland-0"}, {"compat"}, [], 0, "compat", "", None),
    ("no display at all", {}, {"compat"}, [], 1, None, None, NO_DISPLAY_LINE),
    ("no display, ASCII art asked for", {"SDL_VIDEODRIVER": "aalib"}, {"compat"}, [], 0, "classic", "aalib", None),
    ("framebuffer console", {}, {"compat", "fb"}, [], 0, "classic", "fbcon", None),
    ("KMS console", {}, {"compat", "kms", "fb"}, [], 0, "compat", "", None),
    ("KMS console without sdl12-compat", {}, {"kms", "fb"}, [], 0, "classic", "fbcon", None),
    ("whole-number scaling, option", WM, {"compat"}, ["--integer-scale"], 0, "compat", "", "whole numbers"),
    ("whole-number scaling, variable", dict(WM, PEXAVINE_SCALE="integer"), {"compat"}, [], 0, "compat", "",
     "whole numbers"),
    ("whole-number scaling on classic", dict(X, PEXAVINE_SCALE="integer"), {"compat"}, [], 0, "classic", "", None),
    ("scaling misspelt", dict(WM, PEXAVINE_SCALE="whole"), {"compat"}, [], 2, None, None, "PEXAVINE_SCALE"),
    ("library misspelt", dict(WM, PEXAVINE_SDL="sdl2"), {"compat"}, [], 2, None, None, "PEXAVINE_SDL"),
]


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

    def play(self, system, env, args):
        machine = tempfile.mkdtemp(dir=self.root)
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
        full = {"PATH": os.path.join(self.root, "tools") + ":/usr/bin:/bin", "PEXAVINE_TEST_ROOT": machine}
        full.update(env)
        result = subprocess.run([self.launcher] + args, env=full, capture_output=True, text=True,
                                cwd="/", timeout=30)
        shown = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
        return result, shown, machine


def write_program(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def shared_block(path):
    with open(path) as f:
        text = f.read()
    start, end = text.find(SHARED_START), text.find(SHARED_END)
    return text[start:end] if 0 <= start < end else None


def check_case(tree, kind, case):
    name, env, system, args, status, library, driver, line = case
    result, shown, machine = tree.play(system, env, args)
    label = "%s, %s launcher" % (name, kind)
    check(result.returncode == status, "%s: exit status %d, not %d (%r)"
          % (label, result.returncode, status, result.stderr))
    lines = result.stderr.splitlines()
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


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    desktop, handheld = map(os.path.abspath, sys.argv[1:])
    check(shared_block(desktop) is not None and shared_block(desktop) == shared_block(handheld),
          "the two launchers' shared choice differs")
    with tempfile.TemporaryDirectory(prefix="pexavine-launchers-") as root:
        trees = {"desktop": Tree(root, "desktop", desktop), "handheld": Tree(root, "handheld", handheld)}
        for kind, tree in trees.items():
            for case in CASES:
                check_case(tree, kind, case)
            # A choice made by the user stays.
            _, shown, _ = tree.play({"compat"}, dict(WM, SDL12COMPAT_SCALE_METHOD="linear"), [])
            check(shown.get("method") == "linear", "%s launcher: the user's linear scaling became %r"
                  % (kind, shown.get("method")))
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
