#!/usr/bin/env python3
"""Instructions per frame of an ARM build, counted under qemu-user.

  bench_qemu.py PLUGIN CAPTURE_TOOL EMULATOR...   (run in the build's run directory)

Each scene is rendered by the capture tool twice from the scene's first
frame: once for that frame alone and once for 2 s of frames after it. The
difference of the two instruction counts, divided by the extra frames, is
what one frame of the scene costs; start-up and the scene's first frame
cancel out. The counts are exact, so every run gives the same table. The
frames per second are those of the emulator, not of a device."""
import re
import subprocess
import sys

# Scene, its first frame's demo time (the timeline's bounds) and its length in ms.
SCENES = [
    ("line run, mode 0", 0, 2000),
    ("line run, mode 1", 4160, 2000),
    ("lens", 12440, 2000),
    ("double tunnel", 22740, 2000),
    ("quad tunnel", 41440, 2000),
    ("grid warp", 59940, 2000),
    ("fire warp", 76480, 2000),
    ("end logo", 96620, 2000),
    ("whole timeline", 0, 100000),
]
STEP = 20


def run(command):
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            check=True)
    instructions = int(re.search(r"instructions (\d+)", result.stderr).group(1))
    fps = re.search(r"rendering alone ([\d.]+)", result.stderr)
    return instructions, fps.group(1) if fps else "-"


def main():
    plugin, capture, emulator = sys.argv[1], sys.argv[2], sys.argv[3:]
    print("| case | instructions/frame | frames/s (emulated) |")
    print("|---|---:|---:|")
    for name, start, length in SCENES:
        base = emulator + ["-plugin", plugin, capture, "--format", "none"]
        alone, _ = run(base + ["--from", str(start), "--to", str(start)])
        more, fps = run(base + ["--from", str(start), "--to", str(start + length)])
        per_frame = (more - alone) / (length // STEP)
        print(f"| {name} | {per_frame:,.0f} | {fps} |")


if __name__ == "__main__":
    main()
