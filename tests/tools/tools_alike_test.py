#!/usr/bin/env python3
"""Every program of the build behaves alike on its command line: --help and
-h print usage and exit 0; a usage error is one line on standard error and
status 2; a missing output directory is made, with every missing parent;
an output that cannot be written is one line and status 1.

usage: tools_alike_test.py BIN_DIR LAUNCHER RUN_DIR"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402


def main():
    bin_dir, launcher, run_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    programs = {name: os.path.join(bin_dir, name)
                for name in ("pexavine-capture", "pexavine-assets", "pexavine-music", "pexavine-flashscan", "zep")}
    programs["pexavine"] = launcher

    def run(name, args, cwd=run_dir):
        return subprocess.run([programs[name]] + args, cwd=cwd, capture_output=True, text=True, timeout=300)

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

    print("%d failures" % len(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
