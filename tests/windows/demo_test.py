#!/usr/bin/env python3
"""The Windows zip, unpacked into a folder whose path has spaces and
non-ASCII letters, plays under Wine on a virtual display: after a few
seconds the screen shows the picture (not black) larger than 240 x 320,
the music's sound reaches a file sound sink, and a key ends the demo with
status 0. It is started from another folder by its full path, as Explorer
does with a double-click through a shortcut.

    demo_test.py LAUNCHER ZIP
"""

import os
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, expect, failures  # noqa: E402
from screenshot import Screenshot  # noqa: E402
from virtual_display import Display  # noqa: E402

launcher, zip_path = sys.argv[1:3]
SCREEN = (1024, 768)
# Sound every ALSA program plays by default goes to this file instead of a
# device: Wine's audio reaches ALSA when no PulseAudio server answers.
ALSA_FILE_SINK = """pcm.!default {
    type file
    slave.pcm "null"
    file "%s"
    format "raw"
}
"""


def unpack(into):
    """The zip unpacked under INTO; the folder holding pexavine.exe."""
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        for name in ("pexavine.exe", "SDL.dll", "pexavine.dat", "music.mp3", "README.txt", "LICENSE.txt"):
            expect(any(n.endswith("/" + name) for n in names), "the zip holds no %s: %s" % (name, names))
        archive.extractall(into)
    (top,) = {n.split("/")[0] for n in names}
    return os.path.join(into, top)


def non_black_box(display):
    shot = display.run(["xwd", "-root", "-silent"], text=False)
    expect(shot.returncode == 0, "xwd failed: %r" % shot.stderr)
    return Screenshot(shot.stdout).bounding_box()


def wait_for_picture(display, demo, timeout=60.0):
    """The non-black box once it is larger than the demo's own frame."""
    deadline = time.time() + timeout
    box = None
    while time.time() < deadline and demo.poll() is None:
        box = non_black_box(display)
        if box and box[2] - box[0] > 240 and box[3] - box[1] > 320:
            return box
        time.sleep(1)
    ended = "running" if demo.poll() is None else "ended with status %d, saying %r" % (
        demo.returncode, demo.stderr.read())
    raise AssertionError("no picture larger than 240 x 320 within %d s (last non-black box %s, demo %s)"
                         % (timeout, box, ended))


def end_by_key(display, demo):
    """Space until the demo ends, a few times at most: its status."""
    for _ in range(5):
        display.run(["xdotool", "key", "space"])
        try:
            demo.wait(timeout=5)
            return demo.returncode
        except subprocess.TimeoutExpired:
            continue
    demo.kill()
    demo.wait()
    raise AssertionError("a key did not end the demo")


with tempfile.TemporaryDirectory(prefix="pexavine-zip-") as scratch:
    folder = unpack(os.path.join(scratch, "Démo files — Ünïcödé ñ", "with spaces"))
    sink = os.path.join(scratch, "sound.raw")
    home = os.path.join(scratch, "home")
    os.mkdir(home)
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write(ALSA_FILE_SINK % sink)
    elsewhere = os.path.join(scratch, "elsewhere")
    os.mkdir(elsewhere)
    display = Display(screen="%dx%dx24" % SCREEN)
    try:
        env = display.env({
            "HOME": home,
            # The project's Wine prefix stays where it is with HOME moved.
            "WINEPREFIX": os.environ.get("WINEPREFIX") or os.path.join(
                os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "pexavine", "wine"),
            "PULSE_SERVER": "unix:/nonexistent",
        })
        def start():
            # The folder of the zip alone: no other DLL directory.
            return subprocess.Popen([launcher, folder, os.path.join(folder, "pexavine.exe")], cwd=elsewhere,
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

        demo = start()
        try:
            try:
                box = wait_for_picture(display, demo)
            except AssertionError as refused:
                # Wine's display driver on a display that has only just come
                # up now and then refuses the first window; the demo then says
                # so in its one line and ends. A second start shows whether
                # the zip plays.
                if "Couldn't create window" not in str(refused):
                    raise
                print("Wine refused the first window (%s); starting the demo again" % refused)
                time.sleep(2)
                demo = start()
                box = wait_for_picture(display, demo)
            print("picture at %s on a %d x %d screen" % (box, *SCREEN))
            time.sleep(3)
            heard = open(sink, "rb").read() if os.path.exists(sink) else b""
            check(len(heard) > 44100 and heard.count(0) < len(heard) * 0.9,
                  "the music did not reach the sound sink (%d bytes, %d of them zero)"
                  % (len(heard), heard.count(0)))
            status = end_by_key(display, demo)
        finally:
            if demo.poll() is None:
                demo.kill()
            out, err = demo.communicate()
        check(status == 0, "a key ended the demo with status %d" % status)
        # The host's ALSA library, under Wine's sound driver, says on
        # standard error that this machine has no MIDI sequencer; every
        # other line is the demo's own.
        err = b"".join(line for line in err.splitlines(keepends=True) if not line.startswith(b"ALSA lib "))
        check(out == b"" and err == b"", "the demo wrote %r %r" % (out, err))
    finally:
        display.close()
if failures:
    sys.exit("%d demo checks failed" % len(failures))
print("the unpacked zip plays, with sound, and a key ends it")
