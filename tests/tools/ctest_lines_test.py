#!/usr/bin/env python3
"""The ctest line filter: progress and start lines fit 100 characters, short
names stay whole, statuses and times survive, other lines pass unchanged.

usage: ctest_lines_test.py FILTER"""

import subprocess
import sys

LONG = "EveryKindEveryPlace/SpecialFileTest.LoadsAsMissingWithoutWaiting/directory_tunnelTable_and_more"
CASES = [
    # (input line, what the output must hold, whether the name stays whole)
    ("  1/440 Test   #5: archive.Zep.Create ......................   Passed    0.01 sec",
     ["1/440", "Passed", "0.01 s", "archive.Zep.Create"], True),
    (f" 17/440 Test  #88: {LONG} .....***Failed    2.50 sec",
     ["17/440", "***Failed", "2.50 s", "EveryKind", "and_more"], False),
    (f"100/440 Test #100: {LONG} ...***Timeout 180.01 sec",
     ["100/440", "***Timeout", "180.01 s"], False),
    (f"        Start 229: {LONG}", ["Start 229: EveryKind", "and_more"], False),
    ("        Start 230: short.name", ["Start 230: short.name"], True),
    ("FAIL: an asset was opened after the player started", ["FAIL: an asset"], True),
    (f"\t 88 - {LONG} (Failed)", [LONG], True),
]


def main():
    text = "\n".join(case[0] for case in CASES) + "\n"
    out = subprocess.run([sys.argv[1]], input=text, capture_output=True, text=True, check=True).stdout
    lines = out.splitlines()
    failures = 0
    if len(lines) != len(CASES):
        print(f"FAIL: {len(lines)} lines out for {len(CASES)} in")
        return 1
    for (line, wanted, whole), got in zip(CASES, lines):
        problems = [w for w in wanted if w not in got]
        if (" Test " in line or "Start " in line) and len(got) > 100:
            problems.append(f"{len(got)} characters")
        if whole and LONG in line and LONG not in got:
            problems.append("the whole name is gone")
        if problems:
            failures += 1
            print(f"FAIL: {got!r}: {problems}")
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
