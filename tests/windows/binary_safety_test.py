#!/usr/bin/env python3
"""The Windows programs under Wine keep every byte: archives, frames and
digests holding line feeds (0x0A), carriage returns (0x0D) and the old
end-of-file mark (0x1A) come out exactly as the native programs write them,
and archives round-trip through zep unchanged. A C runtime left in text mode
adds a CR before each LF on writing, drops CRs and stops at 0x1A on reading.

    binary_safety_test.py LAUNCHER DLL_DIR WINDOWS_BIN NATIVE_BIN RUN_DIR
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402

launcher, dll_dir, windows_bin, native_bin, run_dir = sys.argv[1:6]
TOUCHY = (0x0A, 0x0D, 0x1A)

# Files whose bytes a text-mode runtime would change, each a way to go wrong:
# a lone LF, a lone CR, CR LF pairs, an end-of-file mark first and last, and
# a long run that a compressor leaves partly as these bytes.
FILES = {
    "lf": b"\n",
    "cr": b"\r",
    "crlf": b"a\r\nb\n\rc\r\n\r\n",
    "eof-first": b"\x1aafter the mark",
    "eof-last": b"before the mark\x1a",
    "mixed": bytes(b for i in range(4096) for b in (0x0A, 0x0D, 0x1A, i & 0xFF)),
    "noise": bytes((i * 2654435761 >> 13) & 0xFF for i in range(8192)),
}


def windows(program, *args, cwd):
    return subprocess.run([launcher, dll_dir, os.path.join(windows_bin, program + ".exe"), *args],
                          cwd=cwd, capture_output=True, timeout=600)


def native(program, *args, cwd):
    return subprocess.run([os.path.join(native_bin, program), *args], cwd=cwd, capture_output=True,
                          timeout=600)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def holds_touchy_bytes(data):
    return all(byte in data for byte in TOUCHY)


def archives(scratch):
    """Each filter: the Windows zep makes the native zep's archive, and
    extracts the native archive to the original files."""
    for name, data in FILES.items():
        with open(os.path.join(scratch, name), "wb") as f:
            f.write(data)
    names = sorted(FILES)
    for archive_filter in ("none", "zlib", "best"):
        made = {}
        for side, run in (("windows", windows), ("native", native)):
            archive = "%s-%s.zep" % (side, archive_filter)
            result = run("zep", "create", archive, "--filter", archive_filter, *names, cwd=scratch)
            check(result.returncode == 0, "%s zep create --filter %s: status %d, %r"
                  % (side, archive_filter, result.returncode, result.stderr))
            made[side] = read(os.path.join(scratch, archive)) if result.returncode == 0 else b""
        check(holds_touchy_bytes(made["native"]),
              "the native %s archive holds none of some of 0x0A 0x0D 0x1A: the case shows nothing"
              % archive_filter)
        check(made["windows"] == made["native"],
              "the Windows zep's %s archive differs from the native one (%d and %d bytes)"
              % (archive_filter, len(made["windows"]), len(made["native"])))
        out = os.path.join(scratch, "out-" + archive_filter)
        os.mkdir(out)
        result = windows("zep", "extract", "native-%s.zep" % archive_filter, "-C", out, cwd=scratch)
        check(result.returncode == 0, "windows zep extract (%s): status %d, %r"
              % (archive_filter, result.returncode, result.stderr))
        for name, data in FILES.items():
            path = os.path.join(out, name)
            got = read(path) if os.path.exists(path) else None
            check(got == data, "zep extract (%s) of %r gave %r bytes, not its %d"
                  % (archive_filter, name, None if got is None else len(got), len(data)))
        # The listing on standard output: the same bytes, no CR added.
        listed = [run("zep", "list", "native-%s.zep" % archive_filter, cwd=scratch).stdout
                  for run in (windows, native)]
        check(listed[0] == listed[1], "zep list (%s) writes %r under Windows, %r natively"
              % (archive_filter, listed[0][:80], listed[1][:80]))


def frames(scratch):
    """Frames as RGB565 and PNG files and digests on standard output and in
    a file: the Windows capture tool writes the native one's bytes."""
    # Five frames 15 s apart, across scenes: together they hold each of
    # the three bytes thousands of times.
    span = ["--from", "20000", "--to", "80000", "--step", "20", "--every", "750"]
    for frame_format in ("rgb565", "png"):
        written = {}
        for side, run in (("windows", windows), ("native", native)):
            out = os.path.join(scratch, "%s-%s" % (side, frame_format))
            result = run("pexavine-capture", *span, "--format", frame_format, "--out", out, cwd=run_dir)
            check(result.returncode == 0, "%s capture --format %s: status %d, %r"
                  % (side, frame_format, result.returncode, result.stderr))
            written[side] = {name: read(os.path.join(out, name))
                             for name in sorted(os.listdir(out))} if os.path.isdir(out) else {}
        check(len(written["native"]) == 5, "the native capture wrote %d %s frames, not 5"
              % (len(written["native"]), frame_format))
        check(holds_touchy_bytes(b"".join(written["native"].values())),
              "the %s frames hold none of some of 0x0A 0x0D 0x1A: the case shows nothing" % frame_format)
        check(written["windows"] == written["native"], "the Windows %s frames differ from the native ones: %s"
              % (frame_format, [name for name in written["native"]
                                if written["windows"].get(name) != written["native"][name]]))
    streamed = {}
    for side, run in (("windows", windows), ("native", native)):
        result = run("pexavine-capture", *span, "--format", "digest", cwd=run_dir)
        streamed[side] = result.stdout
        to_file = os.path.join(scratch, "%s-digests.txt" % side)
        run("pexavine-capture", *span, "--format", "digest", "--out", to_file, cwd=run_dir)
        check(os.path.exists(to_file) and read(to_file) == result.stdout,
              "%s: the digest file differs from the digests on standard output" % side)
    check(streamed["native"].count(b"\n") == 5, "the native digests are %r" % streamed["native"])
    check(b"\r" not in streamed["windows"] and streamed["windows"] == streamed["native"],
          "the Windows digests on standard output are %r, the native ones %r"
          % (streamed["windows"][:120], streamed["native"][:120]))


with tempfile.TemporaryDirectory(prefix="pexavine-binary-") as scratch:
    archives(scratch)
    frames(scratch)
if failures:
    sys.exit("%d binary-safety checks failed" % len(failures))
print("archives, frames and digests keep every byte under Windows")
