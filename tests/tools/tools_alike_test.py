#!/usr/bin/env python3
"""Every program of the build behaves alike on its command line: --help and
-h print usage and exit 0; a usage error is one line on standard error and
status 2; a missing output directory is made, with every missing parent;
an output that cannot be written is one line and status 1; an output name
that is a device, a FIFO, a link to a device or standard output is written
in place as a stream and stays what it was, and a read-only folder is one
line and status 1.

usage: tools_alike_test.py BIN_DIR LAUNCHER RUN_DIR"""

import os
import stat
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402


def read_fifo(path, into):
    with open(path, "rb") as f:
        into.append(f.read())


def read_only_folder(scratch):
    """A folder no one may write into, even root: a read-only file system
    when this runs as root, else a folder without write permission. None
    (after a SKIP line) when neither can be had."""
    folder = os.path.join(scratch, "read-only")
    os.makedirs(folder)
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return folder
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", folder], capture_output=True)
    if mounted.returncode != 0:
        print("SKIP read-only folder: cannot mount a read-only file system here")
        return None
    return folder


def special_outputs(run, scratch, run_dir):
    """Each tool's output named by a device, a link to one, a FIFO, standard
    output and a folder that cannot be written. The first four are written
    in place as streams and stay as they were (/dev/null is only written,
    never replaced); the last is one line and status 1, nothing made."""
    null_before = os.stat("/dev/null")
    # tool, arguments around OUT, where it runs, what its output starts with
    writers = [
        ("pexavine-capture", ["--to", "0", "--format", "digest", "--out", "OUT"], run_dir, b"0 "),
        ("pexavine-capture", ["--to", "100", "--format", "mp4", "--out", "OUT"], run_dir, b"\0\0\0"),
        ("pexavine-assets", ["--icon", "OUT"], run_dir, b"\x89PNG"),
        ("zep", ["create", "OUT", "resource.txt"], scratch, b"ZEP3"),
    ]
    # The soundtrack takes long to make: its two outputs share the kinds.
    music = [("fifo", "standard output"), ("link to a device", "device")]
    read_only = read_only_folder(scratch)
    try:
        for row, (name, args, cwd, starts) in enumerate(writers + [("pexavine-music", None, run_dir, None)]):
            rounds = [(kind,) for kind in ("device", "link to a device", "fifo", "standard output", "read-only")]
            if args is None:
                rounds = music + [("read-only",)]
            for kinds in rounds:
                outs, readers, got = [], [], {}
                for i, kind in enumerate(kinds):
                    at = os.path.join(scratch, "special%d-%s-%d-%s" % (row, name, i, kind.replace(" ", "-")))
                    if kind == "device":
                        outs.append("/dev/null")
                    elif kind == "link to a device":
                        os.symlink("/dev/null", at)
                        outs.append(at)
                    elif kind == "fifo":
                        os.mkfifo(at)
                        got[kind] = []
                        readers.append(threading.Thread(target=read_fifo, args=(at, got[kind])))
                        readers[-1].start()
                        outs.append(at)
                    elif kind == "standard output":
                        outs.append("/dev/stdout")
                    else:
                        if read_only is None:
                            continue
                        outs.append(os.path.join(read_only, "out"))
                if len(outs) < len(kinds):
                    continue
                if args:
                    full = [outs[0] if a == "OUT" else a for a in args]
                else:
                    full = [outs[0], "--wav", outs[1]] if len(outs) == 2 else [outs[0]]
                result = subprocess.run([run.programs[name]] + full, cwd=cwd, capture_output=True, timeout=600)
                for reader in readers:
                    reader.join(timeout=60)
                what = "%s to %s" % (name, " and ".join(kinds))
                if kinds == ("read-only",):
                    lines = result.stderr.decode(errors="replace").splitlines()
                    check(result.returncode == 1 and len(lines) == 1 and lines[0].startswith(name + ": "),
                          "%s: status %d, %r" % (what, result.returncode, result.stderr[-300:]))
                    check(os.listdir(read_only) == [], "%s: left %s" % (what, os.listdir(read_only)))
                    continue
                check(result.returncode == 0, "%s: status %d, %r" % (what, result.returncode, result.stderr[-300:]))
                for kind, out in zip(kinds, outs):
                    if kind == "fifo":
                        data = got[kind][0] if got[kind] else b""
                        check(stat.S_ISFIFO(os.lstat(out).st_mode), "%s: the FIFO was replaced" % what)
                    elif kind == "standard output":
                        data = result.stdout
                    else:
                        data = None
                    if kind == "link to a device":
                        check(os.path.islink(out) and os.readlink(out) == "/dev/null",
                              "%s: the link was replaced" % what)
                    if data is not None:
                        check(len(data) > 10 and (starts is None or data.startswith(starts)),
                              "%s: %d bytes came through, starting %r" % (what, len(data), data[:8]))
                null_now = os.stat("/dev/null")
                check(stat.S_ISCHR(null_now.st_mode) and null_now.st_rdev == null_before.st_rdev,
                      "%s: /dev/null is no longer the device" % what)
                left = [n for n in os.listdir(scratch) if n.startswith(".")]
                check(not left, "%s: temporaries left: %s" % (what, left))
    finally:
        if read_only and os.geteuid() == 0:
            subprocess.run(["umount", read_only])


def main():
    bin_dir, launcher, run_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    programs = {name: os.path.join(bin_dir, name)
                for name in ("pexavine-capture", "pexavine-assets", "pexavine-music", "pexavine-flashscan", "zep")}
    programs["pexavine"] = launcher

    def run(name, args, cwd=run_dir):
        return subprocess.run([programs[name]] + args, cwd=cwd, capture_output=True, text=True, timeout=300)
    run.programs = programs

    def one_line_error(name, result, status, what):
        lines = result.stderr.splitlines()
        check(result.returncode == status, "%s %s: status %d, not %d" % (name, what, result.returncode, status))
        check(result.stdout == "" and len(lines) == 1 and lines[0].startswith(name + ": "),
              "%s %s: not one line on stderr: %r %r" % (name, what, result.stdout, result.stderr))

    for name in programs:
        for flag in ("--help", "-h"):
            result = run(name, [flag])
            check(result.returncode == 0 and result.stderr == "" and
                  result.stdout.lower().startswith("usage: ") and name in result.stdout.split("\n")[0],
                  "%s %s: status %d, %r %r" % (name, flag, result.returncode, result.stdout[:80], result.stderr))

    usage_errors = [
        ("pexavine-capture", ["--bogus"]), ("pexavine-capture", ["--to"]),
        ("pexavine-assets", []), ("pexavine-assets", ["--bogus", "x"]), ("pexavine-assets", ["a", "b"]),
        ("pexavine-music", []), ("pexavine-music", ["--bogus"]),
        ("pexavine-flashscan", ["--bogus"]), ("pexavine-flashscan", ["--seed"]), ("pexavine-flashscan", ["--side", "0"]),
        ("zep", []), ("zep", ["bogus"]), ("zep", ["create"]), ("zep", ["extract"]),
        ("pexavine", ["--bogus"]), ("pexavine", ["a", "b"]),
    ]
    for name, args in usage_errors:
        one_line_error(name, run(name, args), 2, " ".join(["usage"] + args))

    with tempfile.TemporaryDirectory() as scratch:
        blocker = os.path.join(scratch, "file")
        with open(blocker, "w") as f:
            f.write("not a directory")
        with open(os.path.join(scratch, "resource.txt"), "w") as f:
            f.write("a resource")
        archive = os.path.join(run_dir, "pexavine.dat")

        # Each tool's output, named through a place that is missing (made)
        # and through a regular file (refused): what appears when it works.
        outputs = [
            ("pexavine-assets", lambda at: [at + "/run"], "run/pexavine.dat"),
            ("pexavine-assets", lambda at: ["--icon", at + "/icon.png"], "icon.png"),
            ("pexavine-capture", lambda at: ["--to", "0", "--format", "png", "--out", at + "/frames"],
             "frames/000000.png"),
            ("pexavine-capture", lambda at: ["--to", "0", "--format", "digest", "--out", at + "/d.txt"], "d.txt"),
            ("zep", lambda at: ["create", at + "/out.zep", "resource.txt"], "out.zep"),
            ("zep", lambda at: ["extract", archive, "data/krid4.raw", "-C", at + "/x"], "x/data/krid4.raw"),
        ]
        for i, (name, args, made) in enumerate(outputs):
            missing = os.path.join(scratch, "missing%d" % i, "deeper")
            result = run(name, args(missing), cwd=scratch if name == "zep" else run_dir)
            check(result.returncode == 0 and os.path.isfile(os.path.join(missing, made)),
                  "%s %s: status %d, %r" % (name, " ".join(args(missing)), result.returncode, result.stderr))
            one_line_error(name, run(name, args(blocker + "/deeper"), cwd=scratch if name == "zep" else run_dir),
                           1, "into a regular file")

        # extract stops at the first resource it cannot write, and says it once.
        many = os.path.join(scratch, "many.zep")
        names = ["one.txt", "two.txt", "three.txt"]
        for name in names:
            with open(os.path.join(scratch, name), "w") as f:
                f.write(name)
        check(run("zep", ["create", many] + names, cwd=scratch).returncode == 0, "zep create failed")
        target = os.path.join(scratch, "target")
        for name in names:  # a directory where each file should go
            os.makedirs(os.path.join(target, name))
        one_line_error("zep", run("zep", ["extract", many, "-C", target], cwd=scratch), 1,
                       "extract into unwritable places")

        # The asset and music makers replace a link planted at an output
        # name with their own whole file, and leave the link's target and
        # no temporary behind.
        planted = [
            ("pexavine-assets", lambda at: [at], ["pexavine.dat", "data/krid4.raw", "data/precalctube.dat"]),
            ("pexavine-assets", lambda at: ["--preview", at], ["contact_sheet.png", "krid4.png"]),
            ("pexavine-assets", lambda at: ["--icon", at + "/icon.png"], ["icon.png"]),
            ("pexavine-music", lambda at: [at + "/music.mp3", "--wav", at + "/music.wav"], ["music.mp3", "music.wav"]),
        ]
        for i, (name, args, outputs) in enumerate(planted):
            at = os.path.join(scratch, "planted%d" % i)
            os.makedirs(os.path.join(at, "data"))
            victim = os.path.join(scratch, "victim%d.txt" % i)
            with open(victim, "w") as f:
                f.write("not the tool's")
            for output in outputs:
                os.symlink(victim, os.path.join(at, output))
            result = run(name, args(at))
            with open(victim) as f:
                kept = f.read() == "not the tool's"
            links = [o for o in outputs if os.path.islink(os.path.join(at, o))]
            temporaries = [n for d, _, files in os.walk(at) for n in files if n.startswith(".")]
            check(result.returncode == 0 and kept and not links and not temporaries,
                  "%s %s over planted links: status %d, victim kept %s, links %s, temporaries %s, %r" %
                  (name, " ".join(args(at)), result.returncode, kept, links, temporaries, result.stderr))

        special_outputs(run, scratch, run_dir)

    print("%d failures" % len(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
