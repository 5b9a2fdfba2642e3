#!/usr/bin/env python3
"""Draws the soundtrack for a look by eye: a waveform with the scene cuts
and the fire scene's flashes marked, and a spectrogram (through sox).

usage: plot_soundtrack.py MUSIC.wav OUT_DIR
writes OUT_DIR/music-waveform.png and OUT_DIR/music-frequencies.png"""

import array
import os
import re
import struct
import subprocess
import sys
import wave
import zlib

WIDTH, HEIGHT = 1600, 320


DEMO_TIMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "runtime",
                          "demo_times.h")


def demo_times(path=DEMO_TIMES):
    """The scene cuts and the fire's flash beats, read from the demo's own
    list of times so the picture follows it."""
    with open(path) as f:
        text = f.read()
    names = {}
    for name, value in re.findall(r"constexpr uint32_t (\w+) = ([^;]+);", text):
        number = re.fullmatch(r"\s*(\d+)\s*", value)
        names[name] = int(number.group(1)) if number else value.strip()
    length, origin = names["BEAT_LENGTH"], names["BEAT_ORIGIN"]

    def resolve(value):
        if isinstance(value, int):
            return value
        beat = re.fullmatch(r"beatTime\((\d+)\)", value)
        if not beat:
            raise ValueError("cannot read demo time %r" % value)
        return origin + int(beat.group(1)) * length

    cuts = sorted(resolve(v) for k, v in names.items() if k.endswith("_START") and resolve(v) > 0)
    first, last = resolve(names["FIRE_FIRST_FLASH_TIME"]), names["FIRE_LAST_BEAT_TIME"]
    flashes = list(range(first, last + 1, length))
    return cuts, flashes


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def waveform(samples, rate, path):
    cuts, flashes = demo_times()
    frames = len(samples) // 2
    image = [bytearray([16, 16, 24] * WIDTH) for _ in range(HEIGHT)]

    def put(x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            image[y][3 * x:3 * x + 3] = bytes(colour)

    for ms, colour in [(m, (90, 90, 110)) for m in cuts] + [(m, (230, 140, 40)) for m in flashes]:
        x = ms * WIDTH // 100000
        for y in range(HEIGHT):
            put(x, y, colour)
    # Full scale marks.
    for x in range(0, WIDTH, 4):
        put(x, 8, (120, 40, 40))
        put(x, HEIGHT - 9, (120, 40, 40))
    middle, half = HEIGHT // 2, HEIGHT // 2 - 8
    for x in range(WIDTH):
        start, end = frames * x // WIDTH, frames * (x + 1) // WIDTH
        chunk = samples[2 * start:2 * end]
        low, high = min(chunk), max(chunk)
        square = sum(v * v for v in chunk[::7]) / max(1, len(chunk[::7]))
        rms = int(square ** 0.5)
        for y in range(middle - high * half // 32768, middle - low * half // 32768 + 1):
            put(x, y, (70, 150, 220))
        for y in range(middle - rms * half // 32768, middle + rms * half // 32768 + 1):
            put(x, y, (170, 220, 255))
    write_png(path, WIDTH, HEIGHT, image)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    source, out_dir = sys.argv[1:]
    with wave.open(source) as w:
        rate = w.getframerate()
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    waveform(samples, rate, os.path.join(out_dir, "music-waveform.png"))
    subprocess.run(["sox", source, "-n", "remix", "-", "rate", "16k", "spectrogram", "-x", "1600",
                    "-y", "360", "-z", "90", "-t", "Pexavine soundtrack", "-c", "pexavine-music",
                    "-o", os.path.join(out_dir, "music-frequencies.png")], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
