#!/usr/bin/env python3
"""The whole timeline played by the capture tool on a damaged copy of the run
directory: missing, truncated and corrupt assets. The run must reach the end
of the timeline with status 0 and without a sanitizer's report (in a build
with the sanitizers, where this matters most: scripts/sanitize runs these
alone).

    damaged_assets_test.py CAPTURE_TOOL RUN_DIR CASE

The tool is told to render even where no asset is left (--allow-missing-
assets). The noise is made from a fixed seed, so a failure can be replayed.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The 12-byte header of the archive, left whole by the noise after it.
ARCHIVE_HEADER = 12


def pictures():
    """The pictures' resource names, as loose files of the run directory."""
    with open(os.path.join(ROOT, "data", "pictures.txt"), encoding="utf-8") as f:
        return [line.split()[0] for line in f if line.strip() and not line.startswith("#")]


def noise(count, seed):
    return random.Random(seed).randbytes(count)


def cut(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)


def cut_pictures(size):
    """Each picture cut to `size` bytes, or to half its size."""
    for name in pictures():
        cut(name, os.path.getsize(name) // 2 if size == "half" else size)


def remove_archive():
    os.remove("pexavine.dat")


def replace_archive_with_noise():
    size = os.path.getsize("pexavine.dat")
    with open("pexavine.dat", "wb") as f:
        f.write(noise(size, 1))
    shutil.rmtree("data")


def cut_archive():
    cut("pexavine.dat", os.path.getsize("pexavine.dat") // 2)
    shutil.rmtree("data")


def replace_archive_body_with_noise():
    size = os.path.getsize("pexavine.dat")
    with open("pexavine.dat", "r+b") as f:
        f.seek(ARCHIVE_HEADER)
        f.write(noise(size - ARCHIVE_HEADER, 2))
    shutil.rmtree("data")


def remove_every_asset():
    remove_archive()
    shutil.rmtree("data")


def loose_files_only(then=None):
    def damage():
        remove_archive()
        if then:
            then()
    return damage


# Each case: how the copy of the run directory (the current directory) is
# damaged.
CASES = {
    "clean": lambda: None,
    "loose-files": loose_files_only(),
    "no-assets": remove_every_asset,
    "pictures-half": loose_files_only(lambda: cut_pictures("half")),
    "pictures-776": loose_files_only(lambda: cut_pictures(776)),
    "pictures-4": loose_files_only(lambda: cut_pictures(4)),
    "tunnel-table-half": loose_files_only(lambda: cut("data/precalctube.dat", 307200)),
    "tunnel-table-odd": loose_files_only(lambda: cut("data/precalctube.dat", 1001)),
    "archive-random": replace_archive_with_noise,
    "archive-cut": cut_archive,
    "archive-body-random": replace_archive_body_with_noise,
}


def main(argv):
    if len(argv) != 4 or argv[3] not in CASES:
        print("usage: damaged_assets_test.py CAPTURE_TOOL RUN_DIR CASE\n  CASE: "
              + " ".join(CASES), file=sys.stderr)
        return 2
    tool, run_dir, case = os.path.abspath(argv[1]), argv[2], argv[3]
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "run")
        shutil.copytree(run_dir, copy)
        os.chdir(copy)
        CASES[case]()
        done = subprocess.run([tool, "--format", "none", "--step", "20", "--allow-missing-assets"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        os.chdir(scratch)
    output = done.stdout.decode("utf-8", "replace")
    check(done.returncode == 0, "%s: the tool ends with status %d" % (case, done.returncode))
    check("Sanitizer" not in output and "runtime error" not in output,
          "%s: a sanitizer reports a fault" % case)
    if failures:
        print(output)
        return 1
    print("%s: %s" % (case, output.strip().splitlines()[-1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
