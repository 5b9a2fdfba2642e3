#!/usr/bin/env python3
"""Keeps ctest's progress lines within 100 characters.

ctest pads every progress line to its longest test name and spells out
"Test   #N:", so a suite with long parameterised names prints lines far wider
than a terminal. Each such line is written again as

    " 12/307 Passed    0.42 s  archive.ZepTool.CreateListExtract…"

with the name shortened in its middle only where the line would pass 100
characters, as is the name of a "Start N: name" line. Every other line (a failing test's output, the summary, the list
of failed tests with their whole names) goes through unchanged.

usage: ctest ... | ctest_lines.py
"""

import re
import sys

WIDTH = 100
START = re.compile(r"^(\s*Start\s+\d+: )(\S+)\s*$")
PROGRESS = re.compile(r"^\s*(\d+)/(\d+) Test\s+#\d+: (\S+) \.*\s*(\*{0,3}[A-Za-z][^0-9]*?)\s+([\d.]+) sec\s*$")


def shorten(name, room):
    if len(name) <= room:
        return name
    keep = room - 1
    head = keep // 2
    return name[:head] + "…" + name[len(name) - (keep - head):]


def reformat(line):
    start = START.match(line)
    if start:
        return start.group(1) + shorten(start.group(2), WIDTH - len(start.group(1)))
    match = PROGRESS.match(line)
    if not match:
        return line
    number, total, name, status, seconds = match.groups()
    prefix = f"{number.rjust(len(total))}/{total} {status.strip():<10} {float(seconds):7.2f} s  "
    return prefix + shorten(name, WIDTH - len(prefix))


def main():
    for line in sys.stdin:
        sys.stdout.write(reformat(line.rstrip("\n")) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
