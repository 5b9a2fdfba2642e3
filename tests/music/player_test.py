#!/usr/bin/env python3
"""The demo's music player process, seen from outside: the real demo binary
on its own virtual X display, with a stand-in "mpg123" (a script that notes
its arguments, working directory and pid, then sleeps), with none, or with
the real player. A small preloaded library (trace_calls.c) notes the order
of the demo's forks, asset opens, clock reads and frames.

usage: player_test.py CASE DEMO TRACE_LIBRARY RUN_DIR
CASE: key, quit, killed, timeline, real-player, no-sound, interrupted,
player-ends"""

import array
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402
from virtual_display import Display  # noqa: E402

PR_SET_CHILD_SUBREAPER = 36
STAND_IN = """#!/bin/sh
{ echo "$$"; pwd -P; printf '%s\\n' "$@"; } > CALLS/call.$$
exec /bin/sleep 1000
"""


class Setting:
    """A working directory with an empty "data/" (the demo plays black scenes),
    a folder with the stand-in player and the trace file."""

    def __init__(self, root, name, stand_in_script=STAND_IN):
        self.work = os.path.join(root, name, "work")
        self.bin = os.path.join(root, name, "bin")
        self.calls = os.path.join(root, name, "calls")
        self.trace = os.path.join(root, name, "trace")
        for folder in (self.work, self.bin, self.calls):
            os.makedirs(folder)
        # An empty "data/": a run directory without pictures, so the demo
        # plays black scenes without telling that it was started elsewhere.
        os.makedirs(os.path.join(self.work, "data"))
        stand_in = os.path.join(self.bin, "mpg123")
        with open(stand_in, "w") as f:
            f.write(stand_in_script.replace("CALLS", self.calls))
        os.chmod(stand_in, 0o755)

    def player_calls(self):
        calls = []
        for name in sorted(os.listdir(self.calls)):
            with open(os.path.join(self.calls, name)) as f:
                lines = f.read().split("\n")[:-1]
            calls.append({"pid": int(lines[0]), "cwd": lines[1], "args": lines[2:]})
        return calls

    def events(self):
        if not os.path.exists(self.trace):
            return []
        with open(self.trace) as f:
            return [line.split()[1:] for line in f if line.strip()]


class Demo:
    def __init__(self, options, display, setting, path, home=None, own_group=False):
        extra = {"PATH": path, "LD_PRELOAD": options.trace_library,
                 "PEXAVINE_TRACE": setting.trace}
        if home:
            extra["HOME"] = home
        self.setting = setting
        # Output goes to a file, not a pipe: a player that outlives the demo
        # keeps the demo's descriptors open.
        self.output_path = os.path.join(os.path.dirname(setting.work), "output")
        self.started = time.monotonic()
        with open(self.output_path, "wb") as output:
            self.process = subprocess.Popen([options.demo], cwd=setting.work,
                                            env=display.env(extra), stdout=output,
                                            stderr=subprocess.STDOUT, start_new_session=own_group)
        self.output = b""

    def wait_for_frames(self, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            kinds = [e[0] for e in self.setting.events()]
            if "fork" in kinds and "flip" in kinds[kinds.index("fork"):]:
                time.sleep(0.5)
                return True
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        return check(False, "the demo never presented a frame")

    def finish(self, timeout):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            check(False, "the demo did not end within %d s" % timeout)
        self.elapsed = time.monotonic() - self.started
        with open(self.output_path, "rb") as output:
            self.output = output.read()
        return self.process.returncode

    def player_pid(self):
        forks = [e for e in self.setting.events() if e[0] == "fork"]
        return int(forks[0][2]) if forks else None


def process_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return None


# What reap gives for a process that ended and was waited for by its own
# parent before it could come to us.
REAPED_ELSEWHERE = "reaped elsewhere"


def reap(pid, timeout=5.0):
    """Waits for an orphaned process that came to us as subreaper; returns
    its wait status, REAPED_ELSEWHERE when it is gone without coming to us
    (its parent, still alive when it died, waited for it), or None while it
    is still alive after the timeout."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done == pid:
                return status
        except ChildProcessError:
            # Not ours: still the demo's child, or already gone.
            if not os.path.exists("/proc/%d" % pid):
                return REAPED_ELSEWHERE
        time.sleep(0.05)
    return None


def expect_killed(pid, when):
    status = reap(pid)
    if status is None:
        check(False, "the player %d still runs after %s" % (pid, when))
        os.kill(pid, signal.SIGKILL)
        reap(pid)
        return
    if status == REAPED_ELSEWHERE:
        return  # ended before its parent, which waited for it: not left behind
    check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGKILL,
          "the player was not killed with SIGKILL after %s (wait status %#x)" % (when, status))


# The player's outputs: its own list without OpenAL, which spins a core
# when there is no sound device.
PLAYER_ARGS = ["-q", "-o", "pulse,alsa,oss,jack,portaudio,nas", "music.mp3"]


def check_started_once_in_order(demo):
    """The demo forks once, a music child, and that child runs the player;
    returns the player's pid."""
    setting = demo.setting
    calls = setting.player_calls()
    if not check(len(calls) == 1, "the player was started %d times, not once" % len(calls)):
        return None
    call = calls[0]
    check(call["args"] == PLAYER_ARGS, "player arguments %r" % call["args"])
    check(call["cwd"] == os.path.realpath(setting.work),
          "player ran in %s, not the demo's working directory" % call["cwd"])

    events = setting.events()
    demo_pid = str(demo.process.pid)
    forks = [i for i, e in enumerate(events) if e[0] == "fork" and e[1] == demo_pid]
    if not check(len(forks) == 1, "the demo forked %d times, not once" % len(forks)):
        return None
    fork = forks[0]
    child = events[fork][2]
    players = [e[2] for e in events if e[0] == "fork" and e[1] == child]
    check(players == [str(call["pid"])], "the music child did not start the process that played")
    opens = [i for i, e in enumerate(events) if e[0] == "open"]
    check(opens and max(opens) < fork, "an asset was opened after the player started")
    # Between the last set-up and the player no clock is read; the first
    # read after it starts the clock, before the first frame.
    last_open = max(opens) if opens else -1
    check(not any(e[0] == "ticks" for e in events[last_open + 1:fork]),
          "the clock was read between the set-ups and the player's start")
    # Setting the video mode may flip the screen once; the demo's frames
    # are the flips after the set-ups.
    flips = [i for i, e in enumerate(events) if e[0] == "flip" and i > last_open and e[1] == demo_pid]
    check(flips and flips[0] > fork, "a frame was shown before the player started")
    check(any(e[0] == "ticks" and e[1] == demo_pid for e in events[fork + 1:flips[0] if flips else len(events)]),
          "no clock start between the player's start and the first frame")
    return call["pid"]


def check_clean_end(demo, code):
    check(code == 0, "the demo exited with %s" % code)
    check(demo.output == b"", "the demo printed %r" % demo.output[:300])


def case_key(options, root):
    display = Display()
    try:
        setting = Setting(root, "key")
        demo = Demo(options, display, setting, setting.bin + ":" + os.environ["PATH"])
        demo.wait_for_frames()
        display.run(["xdotool", "mousemove", "120", "160", "key", "space"])
        check_clean_end(demo, demo.finish(20))
        pid = check_started_once_in_order(demo)
        if pid:
            expect_killed(pid, "a key press")
    finally:
        display.close()


def case_quit(options, root):
    display = Display(window_manager=True)
    try:
        setting = Setting(root, "quit")
        demo = Demo(options, display, setting, setting.bin + ":" + os.environ["PATH"])
        demo.wait_for_frames()
        deadline = time.monotonic() + 15
        while "Pexavine" not in display.run(["wmctrl", "-l"]).stdout:
            if time.monotonic() > deadline:
                check(False, "the window manager never listed the demo's window")
                break
            time.sleep(0.2)
        display.run(["wmctrl", "-c", "Pexavine"])
        check_clean_end(demo, demo.finish(20))
        pid = check_started_once_in_order(demo)
        if pid:
            expect_killed(pid, "the window was closed")
    finally:
        display.close()


def case_killed(options, root):
    display = Display()
    try:
        setting = Setting(root, "killed")
        demo = Demo(options, display, setting, setting.bin + ":" + os.environ["PATH"])
        demo.wait_for_frames()
        pid = demo.player_pid()
        if check(pid is not None, "no player was started"):
            check(process_state(pid) in ("S", "R"), "the player was not running before the kill")
        calls = setting.player_calls()
        demo.process.kill()
        demo.finish(10)
        if pid:
            expect_killed(pid, "the demo itself was killed")
        if check(len(calls) == 1, "the player was started %d times" % len(calls)):
            expect_killed(calls[0]["pid"], "the demo itself was killed")
    finally:
        display.close()


# Demo time runs to 100 s; a run that ends before this has been cut short.
LEAST_RUN_SECONDS = 99.0


def case_timeline(options, root):
    """Two whole runs side by side, each on a display of its own (a
    fullscreen demo holds its display's pointer): one with the stand-in,
    one with no player on the PATH."""
    displays = [Display(), Display()]
    try:
        with_player = Setting(root, "with-player")
        without = Setting(root, "without-player")
        empty = os.path.join(root, "empty-bin")
        os.makedirs(empty)
        first = Demo(options, displays[0], with_player, with_player.bin)
        second = Demo(options, displays[1], without, empty)
        first.wait_for_frames()
        pid = first.player_pid()
        # Shortly before the timeline ends the player is still playing.
        while time.monotonic() - first.started < 95 and first.process.poll() is None:
            time.sleep(0.5)
        if pid:
            check(process_state(pid) in ("S", "R"), "the player stopped before the timeline ended")

        code = first.finish(60)
        check_clean_end(first, code)
        # The demo counts SDL's ticks, which may follow the raw hardware
        # clock while this test's clock is being slewed by time
        # synchronisation: a second of slack keeps a 100 s run honest.
        check(first.elapsed >= LEAST_RUN_SECONDS, "the first demo ended after %.1f s" % first.elapsed)
        pid = check_started_once_in_order(first)
        if pid:
            expect_killed(pid, "the timeline ended")

        code = second.finish(60)
        check(code == 0, "the demo without a player exited with %s" % code)
        check(second.elapsed >= LEAST_RUN_SECONDS, "the demo without a player ended after %.1f s" % second.elapsed)
        events = without.events()
        demo_pid = str(second.process.pid)
        forks = [e for e in events if e[0] == "fork" and e[1] == demo_pid]
        if check(len(forks) == 1, "the demo without a player forked %d times" % len(forks)):
            child = forks[0][2]
            check(not any(e[1] == child for e in events if e[0] != "fork"),
                  "the failed player child went on inside the demo: %r" %
                  [e for e in events if e[1] == child][:5])
            # The demo reaps its music child, so the child's status is the
            # demo's to see: here it must be gone, neither running nor left
            # a zombie, and its failure is the one line checked below.
            check(process_state(int(child)) is None,
                  "the child without a player is still there (state %r)" % process_state(int(child)))
        # One line names the package to install, and nothing more is said.
        lines = second.output.decode(errors="replace").splitlines()
        check(len(lines) == 1 and "install the package mpg123" in lines[0],
              "without a player the demo printed %r, not the one line naming mpg123" % second.output[:300])
        flips = [e for e in events if e[0] == "flip"]
        check(all(e[1] == demo_pid for e in flips), "frames came from another process")
        check(len(flips) > 500, "only %d frames were shown" % len(flips))
    finally:
        for display in displays:
            display.close()


def case_real_player(options, root):
    music = os.path.join(options.run_dir, "music.mp3")
    if not check(os.path.exists(music), "the build made no %s" % music):
        return
    home = os.path.join(root, "home")
    os.makedirs(home)
    # No sound device here: ALSA's null device takes the samples.
    with open(os.path.join(home, ".asoundrc"), "w") as f:
        f.write("pcm.!default { type null }\n")
    setting = Setting(root, "real")
    shutil.copy(music, os.path.join(setting.work, "music.mp3"))
    env = dict(os.environ, HOME=home)

    played = subprocess.run(["mpg123", "-q", "music.mp3"], cwd=setting.work, env=env,
                            capture_output=True, timeout=120)
    check(played.returncode == 0, "mpg123 -q music.mp3 exited with %d" % played.returncode)
    check(played.stdout + played.stderr == b"", "mpg123 printed %r" % (played.stdout + played.stderr)[:300])

    decoded = os.path.join(root, "decoded.wav")
    subprocess.run(["mpg123", "-q", "-w", decoded, "music.mp3"], cwd=setting.work, env=env,
                   capture_output=True, timeout=120)
    with wave.open(decoded) as w:
        frames, rate, channels = w.getnframes(), w.getframerate(), w.getnchannels()
        samples = array.array("h")
        samples.frombytes(w.readframes(frames))
    check(rate == 44100 and channels == 2, "decoded %d Hz, %d channels" % (rate, channels))
    check(abs(frames - 100 * 44100) <= 2 * 1152,
          "decoded %.3f s of audio, not 100 s" % (frames / float(rate)))
    peak = max(max(samples), -min(samples))
    check(peak < 32767, "the decoded music clips (peak %d)" % peak)
    check(peak > 16000, "the decoded music is nearly silent (peak %d)" % peak)

    # The demo starts the real player with its own arguments; the player
    # must not refuse them (it then ends at once with status 1).
    display = Display()
    try:
        demo = Demo(options, display, setting, "/usr/bin:/bin", home=home)
        demo.wait_for_frames()
        time.sleep(1.0)
        check(demo.player_pid() is not None, "the demo started no player")
        display.run(["xdotool", "mousemove", "120", "160", "key", "space"])
        # A player that ended in failure (status 1 for arguments it refused)
        # makes the music child print its one line: the demo's output must
        # stay empty. The child itself is reaped by the demo, so its status
        # is not seen here.
        check_clean_end(demo, demo.finish(20))
    finally:
        display.close()


def processor_seconds(pid, with_children=False):
    """User and system time of a process, a zombie's too; 0 once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    ticks = int(fields[11]) + int(fields[12])
    if with_children:
        ticks += int(fields[13]) + int(fields[14])
    return ticks / float(os.sysconf("SC_CLK_TCK"))


def case_no_sound(options, root):
    """The real player where there is no sound device: no ALSA card (an
    empty ALSA configuration), no sound server. It must not spin, and the
    demo says at most one line about it."""
    music = os.path.join(options.run_dir, "music.mp3")
    if not check(os.path.exists(music), "the build made no %s" % music):
        return
    home = os.path.join(root, "home")
    os.makedirs(home)
    empty_config = os.path.join(root, "alsa.conf")
    open(empty_config, "w").close()
    setting = Setting(root, "no-sound")
    shutil.copy(music, os.path.join(setting.work, "music.mp3"))
    display = Display()
    try:
        saved = {name: os.environ.pop(name, None) for name in ("XDG_RUNTIME_DIR", "PULSE_SERVER", "AUDIOSERVER")}
        os.environ.update(ALSA_CONFIG_PATH=empty_config, PULSE_SERVER="unix:" + os.path.join(root, "no-server"),
                          JACK_NO_START_SERVER="1")
        try:
            demo = Demo(options, display, setting, "/usr/bin:/bin", home=home)
        finally:
            for name in ("ALSA_CONFIG_PATH", "PULSE_SERVER", "JACK_NO_START_SERVER"):
                os.environ.pop(name, None)
            os.environ.update({k: v for k, v in saved.items() if v is not None})
        demo.wait_for_frames()
        time.sleep(10)
        demo_pid = str(demo.process.pid)
        events = setting.events()
        children = [e[2] for e in events if e[0] == "fork" and e[1] == demo_pid]
        players = [int(e[2]) for e in events if e[0] == "fork" and e[1] in children]
        # The music child's own time holds its players' once it has reaped them.
        used = sum(processor_seconds(int(c), with_children=True) for c in children)
        used += sum(processor_seconds(p) for p in players if process_state(p) not in (None, "Z"))
        check(children and players, "no player was started")
        check(used < 0.5, "the player used %.2f s of processor time in 10 s" % used)
        display.run(["xdotool", "mousemove", "120", "160", "key", "space"])
        code = demo.finish(20)
        check(code == 0, "the demo exited with %s" % code)
        lines = demo.output.decode(errors="replace").splitlines()
        check(len(lines) <= 1, "the demo printed %d lines: %r" % (len(lines), demo.output[:400]))
        check(len(lines) == 1 and "without sound" in lines[0],
              "no line says the demo plays without sound: %r" % demo.output[:400])
    finally:
        display.close()


def case_interrupted(options, root):
    """Ctrl-C at a terminal reaches the whole process group: the demo, its
    music child and the player. The player ended by it has not failed, so
    the demo says nothing about sound."""
    display = Display()
    try:
        setting = Setting(root, "interrupted")
        demo = Demo(options, display, setting, setting.bin + ":" + os.environ["PATH"], own_group=True)
        demo.wait_for_frames()
        calls = setting.player_calls()
        # The music's processes first, so the demo's own quick end cannot
        # hide what they say; then the whole group, as a terminal sends it.
        child = demo.player_pid()
        for pid in [child] + [call["pid"] for call in calls]:
            if pid:
                os.kill(pid, signal.SIGINT)
        time.sleep(1.0)
        os.killpg(demo.process.pid, signal.SIGINT)
        demo.finish(20)
        check(b"sound" not in demo.output and b"mpg123" not in demo.output,
              "after Ctrl-C the demo printed %r" % demo.output[:300])
        if check(len(calls) == 1, "the player was started %d times" % len(calls)):
            deadline = time.monotonic() + 5
            while process_state(calls[0]["pid"]) not in (None, "Z") and time.monotonic() < deadline:
                time.sleep(0.05)
            check(process_state(calls[0]["pid"]) in (None, "Z"), "the player still runs after Ctrl-C")
    finally:
        display.close()


# A player that is done at once, as a short or broken music file makes it.
QUICK_STAND_IN = """#!/bin/sh
{ echo "$$"; pwd -P; printf '%s\\n' "$@"; } > CALLS/call.$$
exit 0
"""


def case_player_ends(options, root):
    """Once the player has ended by itself, its music child is reaped: it
    does not stay a zombie for the rest of the demo."""
    display = Display()
    try:
        setting = Setting(root, "player-ends", QUICK_STAND_IN)
        demo = Demo(options, display, setting, setting.bin + ":" + os.environ["PATH"])
        demo.wait_for_frames()
        time.sleep(1.0)
        child = demo.player_pid()
        if check(child is not None, "the demo started no music child"):
            check(len(setting.player_calls()) == 1, "the player did not run")
            state = process_state(child)
            check(state is None, "the music child is still there (state %s) after its player ended" % state)
        check(demo.process.poll() is None, "the demo ended with its player")
        display.run(["xdotool", "mousemove", "120", "160", "key", "space"])
        check_clean_end(demo, demo.finish(20))
    finally:
        display.close()


CASES = {"key": case_key, "quit": case_quit, "killed": case_killed, "timeline": case_timeline,
         "real-player": case_real_player, "no-sound": case_no_sound, "interrupted": case_interrupted,
         "player-ends": case_player_ends}


class Options:
    pass


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        print(__doc__)
        return 2
    options = Options()
    case = sys.argv[1]
    options.demo, options.trace_library, options.run_dir = map(os.path.abspath, sys.argv[2:])
    # Orphans of the demo (its killed player) come to this process, which
    # can then see how they ended.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    with tempfile.TemporaryDirectory(prefix="pexavine-music-") as root:
        CASES[case](options, root)
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
