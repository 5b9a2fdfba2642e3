#!/usr/bin/env python3
"""Counts the instructions of every frame of the whole timeline, in the
default mode and in gentle mode, with callgrind.

The capture tool renders the timeline (step 20 ms, seed 1) under callgrind,
collecting only inside renderFrame and dumping the count after each call, so
each dump is one frame. Prints, for each scene (by the stretches of
runtime/demo_times.h) and for the whole timeline, the mean and the heaviest frame of
each mode and the heaviest frame's demo time.

  frame_instructions.py CAPTURE_TOOL   (run in a run directory)"""
import bisect
import glob
import os
import re
import subprocess
import sys
import tempfile

STEP_MS = 20
FRAMES = 100000 // STEP_MS + 1
MODES = [("default", []), ("gentle", ["--gentle"])]
DEMO_TIMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "runtime",
                          "demo_times.h")


def scene_starts():
    """(first demo time, name) of each stretch of the timeline, in order:
    LENS_START = 12434 gives (12434, "lens")."""
    with open(DEMO_TIMES) as f:
        found = re.findall(r"constexpr uint32_t (\w+)_START = (\d+);", f.read())
    return sorted((int(time), name.lower().replace("_", " ")) for name, time in found)


def frame_counts(capture, options, starts):
    """(demo time, scene, instructions) of every frame of one mode."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                        "--collect-atstart=no", "--toggle-collect=renderFrame()",
                        "--dump-after=renderFrame()", "--compress-strings=no",
                        "--compress-pos=no", capture, "--format", "none"] + options,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        frames = []
        for path in glob.glob(out + ".*"):
            part, total, trigger = None, 0, ""
            with open(path) as f:
                for line in f:
                    if line.startswith("part:"):
                        part = int(line.split()[1])
                    elif line.startswith("desc: Trigger:"):
                        trigger = line
                    elif line.startswith("summary:"):
                        total = int(line.split()[1])
            # The dump at the program's end holds no frame.
            if part is not None and "renderFrame" in trigger:
                frames.append((part, total))
        frames.sort()
        times = [time for time, _ in starts]
        counts = []
        for part, total in frames:
            time = (part - 1) * STEP_MS
            counts.append((time, starts[bisect.bisect_right(times, time) - 1][1], total))
        return counts


def main():
    capture = sys.argv[1]
    starts = scene_starts()
    results = {mode: frame_counts(capture, options, starts) for mode, options in MODES}
    for mode, frames in results.items():
        if len(frames) != FRAMES:
            sys.exit("%s mode: %d frames counted, not %d" % (mode, len(frames), FRAMES))
    print("instructions per frame through renderFrame, whole timeline (step %d ms, seed 1)" % STEP_MS)
    print("%-14s %7s %11s %11s %12s %12s %8s %8s" % (
        "scene", "frames", "mean", "gentle mean", "heaviest", "gentle heav.", "at (ms)",
        "gentle at"))
    for name in [scene for _, scene in starts] + ["whole timeline"]:
        row = []
        for mode, _ in MODES:
            frames = [f for f in results[mode] if name == "whole timeline" or f[1] == name]
            if not frames:
                row.append(None)
                continue
            heaviest = max(frames, key=lambda f: f[2])
            row.append((len(frames), sum(f[2] for f in frames) / len(frames), heaviest[2],
                        heaviest[0]))
        if row[0] is None or row[1] is None:
            continue
        print("%-14s %7d %11.0f %11.0f %12d %12d %8d %8d" % (
            name, row[0][0], row[0][1], row[1][1], row[0][2], row[1][2], row[0][3], row[1][3]))


if __name__ == "__main__":
    main()
