#!/usr/bin/env python3
"""Every output of the capture tool is written whole or not at all, in its
own place only: a link planted at an output name is replaced, never written
through; two runs to the same output leave one whole run's file; a full
file system leaves no partial file and a message with the system's reason.
Then the edges around it: output names that look like options, a run
directory the user cannot write, the progress line on a terminal.

usage: output_safety_test.py BIN_DIR RUN_DIR"""

import os
import pty
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402

FRAME_BYTES = 240 * 320 * 2
VICTIM = b"a file outside the capture's reach\n"
# The lens scene draws from the random generator, so two seeds give two
# different sets of frames (and files of different sizes) at the same names.
LENS = ["--from", "13000", "--to", "13400", "--step", "100"]
LENS_TIMES = range(13000, 13401, 100)
# What each format writes in the link and concurrency cases: long enough
# for a stream (digests, a video) to be written in many pieces, so that two
# writers to one file would interleave.
SPAN = {"png": LENS, "rgb565": LENS, "digest": ["--step", "20"],
        "mp4": ["--from", "13000", "--to", "15000", "--step", "20"]}
VIDEO_FRAMES = 101
HAVE_FFMPEG = shutil.which("ffmpeg") is not None and shutil.which("ffprobe") is not None


def one_line(result):
    lines = result.stderr.splitlines()
    return len(lines) == 1 and lines[0].startswith("pexavine-capture: ")


def leftovers(directory):
    """Temporaries (hidden files) the tool left behind in `directory`."""
    return [name for name in os.listdir(directory) if name.startswith(".")]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Tool:
    def __init__(self, bin_dir, run_dir, scratch):
        self.program = os.path.join(bin_dir, "pexavine-capture")
        # A run directory of our own: the archive only, no music, so that
        # videos are silent and quick.
        self.run_dir = os.path.join(scratch, "run")
        os.makedirs(self.run_dir)
        shutil.copy(os.path.join(run_dir, "pexavine.dat"), self.run_dir)

    def start(self, args, **kwargs):
        kwargs.setdefault("cwd", self.run_dir)
        return subprocess.Popen([self.program] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                **kwargs)

    def run(self, args, **kwargs):
        process = self.start(args, **kwargs)
        out, err = process.communicate(timeout=600)
        return subprocess.CompletedProcess(process.args, process.returncode, out, err.decode(errors="replace"))


def expected_outputs(tool, scratch):
    """What one whole run writes for each seed and format: file name inside
    the output -> bytes (mp4 aside, which is checked by decoding)."""
    expected = {}
    for seed in ("1", "2"):
        for fmt in ("png", "rgb565"):
            out = os.path.join(scratch, "expected-%s-%s" % (fmt, seed))
            result = tool.run(LENS + ["--seed", seed, "--format", fmt, "--out", out])
            check(result.returncode == 0, "expected %s run: %s" % (fmt, result.stderr))
            expected[(fmt, seed)] = {name: read(os.path.join(out, name)) for name in os.listdir(out)}
        result = tool.run(SPAN["digest"] + ["--seed", seed, "--format", "digest"])
        expected[("digest", seed)] = {"": result.stdout}
    for fmt in ("png", "rgb565", "digest"):
        check(expected[(fmt, "1")] != expected[(fmt, "2")], "seeds 1 and 2 give the same %s output" % fmt)
    return expected


def output_name(fmt, out):
    """The file a format writes at `out` for the first frame of LENS."""
    if fmt in ("png", "rgb565"):
        return os.path.join(out, "%06d.%s" % (LENS_TIMES[0], fmt))
    return out


def out_path(fmt, directory):
    return {"png": directory, "rgb565": directory, "digest": os.path.join(directory, "digests.txt"),
            "mp4": os.path.join(directory, "video.mp4")}[fmt]


def video_problems(path, frames):
    """What is wrong with a video: decode errors or a wrong frame count."""
    decode = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True,
                            text=True)
    if decode.returncode != 0 or decode.stderr:
        return "decode: %s" % decode.stderr[:300]
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames",
                            "-of", "csv=p=0", path], capture_output=True, text=True)
    if probe.stdout.strip() != str(frames):
        return "%s frames, not %d" % (probe.stdout.strip(), frames)
    return ""


def whole_as_expected(fmt, out, expected, seeds):
    """True when the output at `out` is exactly one whole run's, of one of
    `seeds`; a message otherwise."""
    if fmt == "mp4":
        return video_problems(out, VIDEO_FRAMES) or True
    if fmt == "digest":
        actual = read(out)
        if any(actual == expected[("digest", seed)][""] for seed in seeds):
            return True
        return "not a whole run's digests: %d bytes" % len(actual)
    # Frame files may come from either run, but each one whole.
    actual = {name: read(os.path.join(out, name)) for name in os.listdir(out)}
    names = set(expected[(fmt, seeds[0])])
    if set(actual) != names:
        return "files %s, not %s" % (sorted(actual), sorted(names))
    mixed = [name for name in names if not any(actual[name] == expected[(fmt, seed)][name] for seed in seeds)]
    return "not whole: %s" % mixed if mixed else True


def planted_links(tool, scratch, expected):
    """A symbolic link, a dangling one and a hard link at the first output
    name, for every format: the victim stays as it was, the name becomes the
    tool's own whole file."""
    formats = ["png", "rgb565", "digest"] + (["mp4"] if HAVE_FFMPEG else [])
    for fmt in formats:
        for kind in ("symlink", "dangling", "hardlink"):
            case = os.path.join(scratch, "links-%s-%s" % (fmt, kind))
            os.makedirs(case)
            victim = os.path.join(case, "victim.txt")
            write(victim, VICTIM)
            out = out_path(fmt, os.path.join(case, "out"))
            os.makedirs(os.path.join(case, "out"))
            name = output_name(fmt, out)
            if kind == "symlink":
                os.symlink(victim, name)
            elif kind == "dangling":
                os.symlink(os.path.join(case, "made-through-link"), name)
            else:
                os.link(victim, name)
            result = tool.run(SPAN[fmt] + ["--format", fmt, "--out", out])
            what = "planted %s at %s output" % (kind, fmt)
            check(result.returncode == 0, "%s: status %d, %s" % (what, result.returncode, result.stderr))
            check(read(victim) == VICTIM, "%s: the victim was written" % what)
            check(not os.path.lexists(os.path.join(case, "made-through-link")), "%s: a file made through it" % what)
            check(not os.path.islink(name), "%s: the link is still there" % what)
            verdict = whole_as_expected(fmt, out, expected, ["1"])
            check(verdict is True, "%s: %s" % (what, verdict))
            check(not leftovers(os.path.dirname(name)), "%s: temporaries left" % what)


def concurrent_runs(tool, scratch, expected):
    """Two runs with different seeds to the same output at once: both end
    well, and the output is whole (each file from one run)."""
    formats = ["png", "rgb565", "digest"] + (["mp4"] if HAVE_FFMPEG else [])
    for fmt in formats:
        for attempt in range(3):
            case = os.path.join(scratch, "together-%s-%d" % (fmt, attempt))
            os.makedirs(case)
            out = out_path(fmt, os.path.join(case, "out"))
            runs = [tool.start(SPAN[fmt] + ["--seed", seed, "--format", fmt, "--out", out]) for seed in ("1", "2")]
            results = [(run.wait(timeout=600), run.stderr.read().decode(errors="replace")) for run in runs]
            what = "two %s runs at once (attempt %d)" % (fmt, attempt)
            for status, errors in results:
                check(status == 0, "%s: status %d, %s" % (what, status, errors))
            verdict = whole_as_expected(fmt, out, expected, ["1", "2"])
            check(verdict is True, "%s: %s" % (what, verdict))
            check(not leftovers(os.path.dirname(output_name(fmt, out))), "%s: temporaries left" % what)


def full_file_system(tool, scratch):
    """A 64 KiB file system fills up during every format: status 1, one line
    with the system's reason, and nothing partial or temporary left."""
    mount_point = os.path.join(scratch, "small")
    os.makedirs(mount_point)
    if os.geteuid() != 0:
        print("SKIP full file system: mounting a tmpfs needs root")
        return
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount_point],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        print("SKIP full file system: cannot mount a tmpfs here: %s" % mounted.stderr.strip())
        return
    try:
        formats = ["png", "rgb565", "digest"] + (["mp4"] if HAVE_FFMPEG else [])
        # Enough frames to overflow 64 KiB in every format.
        span = {"png": ["--from", "20000", "--to", "30000", "--step", "100"],
                "rgb565": ["--to", "1000", "--step", "100"],
                "digest": ["--to", "100000", "--step", "20"],
                "mp4": ["--from", "20000", "--to", "30000", "--step", "20"]}
        for fmt in formats:
            case = os.path.join(mount_point, fmt)
            os.makedirs(case)
            out = out_path(fmt, case)
            result = tool.run(span[fmt] + ["--format", fmt, "--out", out])
            what = "%s on a full file system" % fmt
            check(result.returncode == 1, "%s: status %d, %s" % (what, result.returncode, result.stderr))
            check(one_line(result) and "No space left on device" in result.stderr,
                  "%s: not one line with the reason: %r" % (what, result.stderr))
            check(not leftovers(case), "%s: temporaries left: %s" % (what, leftovers(case)))
            names = os.listdir(case)
            if fmt == "rgb565":
                bad = [n for n in names if os.path.getsize(os.path.join(case, n)) != FRAME_BYTES]
                check(not bad, "%s: partial frames %s" % (what, bad))
            elif fmt == "png":
                bad = [n for n in names if not read(os.path.join(case, n)).endswith(b"IEND\xaeB`\x82")]
                check(not bad, "%s: partial pictures %s" % (what, bad))
                check(names, "%s: no whole frame before the disk filled" % what)
            else:
                check(not names, "%s: left %s" % (what, names))
            shutil.rmtree(case)
    finally:
        subprocess.run(["umount", mount_point])


def option_edges(tool, scratch):
    """Output names that look like options or protocols are file names."""
    formats = [("png", "-frames"), ("rgb565", "-raw"), ("digest", "-d.txt")]
    if HAVE_FFMPEG:
        formats += [("mp4", "-clip.mp4"), ("mp4", "file:x.mp4"), ("mp4", "pipe:1")]
    for fmt, name in formats:
        case = os.path.join(scratch, "names-%s-%s" % (fmt, name.replace(":", "_")))
        os.makedirs(case)
        os.symlink(os.path.join(tool.run_dir, "pexavine.dat"), os.path.join(case, "pexavine.dat"))
        result = tool.run(["--to", "100", "--format", fmt, "--out", name], cwd=case)
        what = "--out %s for %s" % (name, fmt)
        check(result.returncode == 0, "%s: status %d, %s" % (what, result.returncode, result.stderr))
        check(result.stdout == b"", "%s: wrote to standard output" % what)
        target = os.path.join(case, name)
        check(os.path.isfile(target) or os.path.isdir(target), "%s: %s not made" % (what, name))
        if fmt == "mp4" and os.path.isfile(target):
            check(video_problems(target, 6) == "", "%s: %s" % (what, video_problems(target, 6)))
    if HAVE_FFMPEG:
        # The longest frame a video may stand for still makes a video.
        out = os.path.join(scratch, "slow.mp4")
        result = tool.run(["--step", "1000000", "--to", "1000000", "--format", "mp4", "--out", out])
        check(result.returncode == 0 and video_problems(out, 2) == "",
              "a 1000 s frame: status %d, %s %s" % (result.returncode, result.stderr, video_problems(out, 2)))


def unwritable_run_directory(tool, scratch):
    """As a normal user in a run directory that is not theirs (an installed
    share/pexavine), the default output goes to $XDG_VIDEOS_DIR or $HOME and
    the tool says where; with neither, one line says to pass --out."""
    if os.geteuid() != 0:
        print("SKIP unwritable run directory: switching to user nobody needs root")
        return
    import pwd
    nobody = pwd.getpwnam("nobody")
    shared = os.path.join(scratch, "share-pexavine")
    os.makedirs(shared)
    shutil.copy(os.path.join(tool.run_dir, "pexavine.dat"), shared)
    home, videos = os.path.join(scratch, "home"), os.path.join(scratch, "videos")
    for place in (home, videos):
        os.makedirs(place)
        os.chown(place, nobody.pw_uid, nobody.pw_gid)
    os.chmod(scratch, 0o755)
    # The user must reach the program and the scratch directory.
    for path in (tool.program, shared, os.path.join(shared, "pexavine.dat")):
        if not os.access(path, os.R_OK) or os.stat(path).st_mode & 0o004 == 0:
            print("SKIP unwritable run directory: %s is not readable by others" % path)
            return

    def as_nobody(args, env):
        return tool.run(args, cwd=shared, user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[],
                        env=dict(env, PATH=os.environ.get("PATH", "/usr/bin:/bin")))

    cases = [
        ({"HOME": home}, ["--format", "png", "--to", "0"], os.path.join(home, "frames", "000000.png")),
        ({"HOME": home, "XDG_VIDEOS_DIR": videos}, ["--format", "rgb565", "--to", "0"],
         os.path.join(videos, "frames", "000000.rgb565")),
    ]
    if HAVE_FFMPEG:
        cases.append(({"HOME": home}, ["--format", "mp4", "--to", "100"], os.path.join(home, "pexavine.mp4")))
    for env, args, made in cases:
        result = as_nobody(args, env)
        what = "%s as nobody with %s" % (args[1], sorted(env))
        check(result.returncode == 0, "%s: status %d, %s" % (what, result.returncode, result.stderr))
        check(os.path.isfile(made), "%s: %s not made" % (what, made))
        said = "writing to " + (made if args[1] == "mp4" else os.path.dirname(os.path.dirname(made)) + "/frames")
        check(said in result.stderr, "%s: does not say %r: %s" % (what, said, result.stderr))
    for env in ({"HOME": "/nonexistent"}, {}):
        result = as_nobody(["--format", "png", "--to", "0"], env)
        check(result.returncode == 1 and one_line(result) and "--out" in result.stderr,
              "nowhere to write with %s: status %d, %r" % (env, result.returncode, result.stderr))
    check(os.listdir(shared) == ["pexavine.dat"], "the run directory changed: %s" % os.listdir(shared))


def progress_on_a_terminal(tool, scratch):
    """On a terminal the progress is one line rewritten in place: lines
    that start with '\\r', and the only line ends are after it."""
    out = os.path.join(scratch, "progress")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(tool.run_dir)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.execv(tool.program, [tool.program, "--to", "20000", "--format", "png", "--out", out])
    text = b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        text += chunk
    _, status = os.waitpid(pid, 0)
    text = text.decode(errors="replace").replace("\r\n", "\n")
    check(os.WEXITSTATUS(status) == 0, "progress run failed: %r" % text[-300:])
    updates = re.findall(r"\r(pexavine-capture: \d+/1001 frames, \d+%, \d+:\d\d left)", text)
    check(updates, "no progress rewritten in place: %r" % text[:300])
    check(updates and updates[-1].startswith("pexavine-capture: 1001/1001 frames, 100%, 0:00 left"),
          "the progress does not end at 100%%: %r" % updates[-1:])
    check(text.count("\n") == 2, "more than the progress and the summary lines: %r" % text[-300:])


def ffmpegs_in(directory):
    """Pids of ffmpeg processes working in `directory`, zombies aside."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)
            if "(ffmpeg" not in fields[0] or fields[1].split()[0] == "Z":
                continue
            if os.path.realpath(os.readlink("/proc/%s/cwd" % entry)) == os.path.realpath(directory):
                found.append(int(entry))
        except OSError:
            pass
    return found


def music_that_is_not_a_file(tool, scratch):
    """music.mp3 as a FIFO, a device, a directory or a socket counts as
    missing: the video is made without sound, one line says why, and no
    ffmpeg is left waiting on it."""
    if not HAVE_FFMPEG:
        print("SKIP music that is not a file: no ffmpeg")
        return
    run = os.path.join(scratch, "music-run")
    os.makedirs(run)
    shutil.copy(os.path.join(tool.run_dir, "pexavine.dat"), run)
    music = os.path.join(run, "music.mp3")

    def make_socket():
        listener = socket.socket(socket.AF_UNIX)
        listener.bind(music)
        return listener

    kinds = [("fifo", lambda: os.mkfifo(music)), ("device", lambda: os.symlink("/dev/zero", music)),
             ("directory", lambda: os.makedirs(music)), ("socket", make_socket)]
    for kind, make in kinds:
        held = make()
        video = os.path.join(scratch, "music-%s.mp4" % kind)
        try:
            result = tool.run(["--from", "13000", "--to", "13400", "--format", "mp4", "--out", video], cwd=run)
        except subprocess.TimeoutExpired:
            check(False, "music.mp3 as a %s: the tool hung" % kind)
            continue
        finally:
            if held:
                held.close()
        lines = [line for line in result.stderr.splitlines() if "music.mp3" in line]
        check(result.returncode == 0, "music.mp3 as a %s: status %d, %s" % (kind, result.returncode, result.stderr))
        check(len(lines) == 1 and "no sound" in lines[0], "music.mp3 as a %s: said %r" % (kind, result.stderr))
        streams = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0",
                                  video], capture_output=True, text=True).stdout.split()
        check(streams == ["video"], "music.mp3 as a %s: the video holds %s" % (kind, streams))
        check(not ffmpegs_in(run), "music.mp3 as a %s: ffmpeg left running" % kind)
        if os.path.isdir(music) and not os.path.islink(music):
            os.rmdir(music)
        else:
            os.unlink(music)


def ffmpeg_ends_with_the_tool(tool, scratch):
    """SIGTERM, SIGINT and SIGKILL of the capture during a video end its
    ffmpeg too, and leave no temporary beside the video."""
    if not HAVE_FFMPEG:
        print("SKIP ffmpeg ends with the tool: no ffmpeg")
        return
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGKILL):
        out = os.path.join(scratch, "signalled-%d" % number)
        os.makedirs(out)
        process = tool.start(["--format", "mp4", "--out", os.path.join(out, "video.mp4")])
        deadline = time.monotonic() + 30
        children = []
        while not children and time.monotonic() < deadline and process.poll() is None:
            time.sleep(0.1)
            children = ffmpegs_in(tool.run_dir)
        if not check(children, "signal %d: no ffmpeg was seen running" % number):
            process.kill()
            process.communicate()
            continue
        time.sleep(0.5)
        process.send_signal(number)
        process.communicate(timeout=60)
        deadline = time.monotonic() + 10
        while ffmpegs_in(tool.run_dir) and time.monotonic() < deadline:
            time.sleep(0.1)
        left = ffmpegs_in(tool.run_dir)
        check(not left, "signal %d: ffmpeg %s outlived the tool" % (number, left))
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        if number != signal.SIGKILL:
            check(os.listdir(out) == [], "signal %d: left %s" % (number, os.listdir(out)))


def main():
    bin_dir, run_dir = (os.path.abspath(a) for a in sys.argv[1:3])
    with tempfile.TemporaryDirectory() as scratch:
        os.chmod(scratch, 0o755)
        tool = Tool(bin_dir, run_dir, scratch)
        expected = expected_outputs(tool, scratch)
        planted_links(tool, scratch, expected)
        concurrent_runs(tool, scratch, expected)
        full_file_system(tool, scratch)
        option_edges(tool, scratch)
        unwritable_run_directory(tool, scratch)
        progress_on_a_terminal(tool, scratch)
        music_that_is_not_a_file(tool, scratch)
        ffmpeg_ends_with_the_tool(tool, scratch)
    print("%d failures" % len(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
