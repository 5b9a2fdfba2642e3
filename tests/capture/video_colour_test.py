#!/usr/bin/env python3
"""The video keeps the picture's colours at its pixel edges: one frame of
the capture tool's MP4, decoded to RGB, against the tool's raw frame of the
same demo time. 4:2:0 video keeps one colour sample per 2 x 2 video pixels;
at an odd scale those samples straddle picture pixels and colours bleed
over every edge. The mean colour error over the video pixels of the
picture's colour edges must stay under EDGE_ERROR_BOUND; as a control, the
same frames encoded alike at the old 3x scale must exceed it.

usage: video_colour_test.py BIN_DIR RUN_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import check, failures  # noqa: E402

WIDTH, HEIGHT = 240, 320
# Demo times whose frames hold many hard colour edges between flat areas,
# in three scenes. Each video is a short run up to that time, so the frame
# compared is a predicted one, as most are.
TIMES = [3000, 45000, 55000]
RUN_UP = 400
STEP = 100
# A colour edge: Cb or Cr changes by more than this to a neighbour.
COLOUR_EDGE = 16
# Mean absolute error per channel (0..255) over the video pixels of colour
# edge pixels. docs/capture.md has the figures this bound sits between.
EDGE_ERROR_BOUND = 6.0


def rgb565_to_rgb888(raw):
    out = bytearray(WIDTH * HEIGHT * 3)
    for i in range(WIDTH * HEIGHT):
        pixel = raw[2 * i] | raw[2 * i + 1] << 8
        r, g, b = pixel >> 11, (pixel >> 5) & 63, pixel & 31
        out[3 * i:3 * i + 3] = bytes(((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)))
    return bytes(out)


def last_video_frame(path, scale):
    """The last frame of a video decoded to RGB888 at its own size."""
    decoded = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                             capture_output=True, check=True).stdout
    size = WIDTH * scale * HEIGHT * scale * 3
    return decoded[len(decoded) - size:]


def encode_like_the_tool(frames, scale, path):
    """The tool's encoding of RGB888 frames, at another scale."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size",
                    "%dx%d" % (WIDTH, HEIGHT), "-framerate", "10", "-i", "pipe:0",
                    "-vf", "scale=%d:%d:flags=neighbor" % (WIDTH * scale, HEIGHT * scale), "-c:v", "libx264",
                    "-preset", "superfast", "-crf", "20", "-pix_fmt", "yuv420p", "-f", "mp4", path],
                   input=b"".join(frames), check=True)


def chroma(picture):
    """Each pixel's colour difference signals (Cb, Cr as 4:2:0 video keeps
    them, BT.601, on the 0..255 scale of the channels)."""
    out = []
    for at in range(0, len(picture), 3):
        r, g, b = picture[at], picture[at + 1], picture[at + 2]
        y = 0.299 * r + 0.587 * g + 0.114 * b
        out.append((0.564 * (b - y), 0.713 * (r - y)))
    return out


def edge_error(picture, video, scale):
    """Mean absolute channel error over the video pixels that show a colour
    edge: a picture pixel whose Cb or Cr differs from a neighbour's by more
    than COLOUR_EDGE. Returns the error and the number of edge pixels."""
    signals = chroma(picture)
    total, count = 0, 0
    row_bytes = WIDTH * scale * 3
    for y in range(HEIGHT):
        for x in range(WIDTH):
            here = signals[y * WIDTH + x]
            neighbours = [signals[y * WIDTH + x + dx + dy * WIDTH]
                          for dx, dy, inside in ((-1, 0, x > 0), (1, 0, x < WIDTH - 1), (0, -1, y > 0),
                                                 (0, 1, y < HEIGHT - 1)) if inside]
            if all(abs(n[0] - here[0]) <= COLOUR_EDGE and abs(n[1] - here[1]) <= COLOUR_EDGE for n in neighbours):
                continue
            count += 1
            colour = picture[3 * (y * WIDTH + x):3 * (y * WIDTH + x) + 3]
            for vy in range(y * scale, (y + 1) * scale):
                start = vy * row_bytes + x * scale * 3
                block = video[start:start + scale * 3]
                for i in range(0, scale * 3, 3):
                    total += abs(block[i] - colour[0]) + abs(block[i + 1] - colour[1]) + abs(block[i + 2] - colour[2])
    return total / max(1, count * scale * scale * 3), count


def main():
    bin_dir, run_dir = (os.path.abspath(a) for a in sys.argv[1:3])
    if not shutil.which("ffmpeg"):
        print("SKIP: ffmpeg is not installed")
        return 0
    program = os.path.join(bin_dir, "pexavine-capture")
    with tempfile.TemporaryDirectory() as scratch:
        run = os.path.join(scratch, "run")
        os.makedirs(run)
        os.symlink(os.path.join(run_dir, "pexavine.dat"), os.path.join(run, "pexavine.dat"))
        for time in TIMES:
            span = ["--from", str(time - RUN_UP), "--to", str(time), "--step", str(STEP)]
            raw_dir, video = os.path.join(scratch, "raw%d" % time), os.path.join(scratch, "v%d.mp4" % time)
            for args in (["--format", "rgb565", "--out", raw_dir], ["--format", "mp4", "--out", video]):
                result = subprocess.run([program] + span + args, cwd=run, capture_output=True, text=True)
                check(result.returncode == 0, "%s at %d: %s" % (args[1], time, result.stderr))
            if failures:
                break
            frames = []
            for t in range(time - RUN_UP, time + 1, STEP):
                with open(os.path.join(raw_dir, "%06d.rgb565" % t), "rb") as f:
                    frames.append(rgb565_to_rgb888(f.read()))
            picture = frames[-1]

            error4, edges = edge_error(picture, last_video_frame(video, 4), 4)
            old = os.path.join(scratch, "old%d.mp4" % time)
            encode_like_the_tool(frames, 3, old)
            error3, _ = edge_error(picture, last_video_frame(old, 3), 3)
            print("demo time %d: %d edge pixels, mean edge error %.2f at 4x, %.2f at 3x" %
                  (time, edges, error4, error3))
            check(edges > 1000, "demo time %d has only %d edge pixels" % (time, edges))
            check(error4 < EDGE_ERROR_BOUND, "demo time %d: edge error %.2f at 4x, bound %.1f" %
                  (time, error4, EDGE_ERROR_BOUND))
            check(error3 > EDGE_ERROR_BOUND, "control: edge error %.2f at 3x does not exceed the bound %.1f" %
                  (error3, EDGE_ERROR_BOUND))
    print("%d failures" % len(failures) if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
