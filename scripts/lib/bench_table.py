#!/usr/bin/env python3
"""Prints the frame benchmarks as a table: CPU time per frame (the fastest of
the repetitions, the one least disturbed by other work on the machine) and
its ratio to SDL's own 8-bit to RGB565 blit measured in the same run. A second argument, the capture tool's last line, adds the
whole timeline's rendering rate as time per frame."""
import json
import re
import sys

BASELINE = "BM_SdlBlit8To565"


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)["benchmarks"]
    fastest = {}
    for r in results:
        if r.get("run_type", "iteration") != "iteration":
            continue
        micros = r["cpu_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[r["time_unit"]]
        name = r.get("run_name", r["name"])
        fastest[name] = min(micros, fastest.get(name, micros))
    baseline = fastest.get(BASELINE)

    def ratio(micros):
        return "%.2f" % (micros / baseline) if baseline else "-"

    print("%-40s %12s %10s" % ("case", "µs/frame", "× SDL blit"))
    for name, micros in sorted(fastest.items()):
        print("%-40s %12.1f %10s" % (name, micros, ratio(micros)))
    if len(sys.argv) > 2 and sys.argv[2]:
        print()
        print("Whole timeline (pexavine-capture --format none): " + sys.argv[2])
        alone = re.search(r"rendering alone ([0-9.]+)", sys.argv[2])
        if alone and float(alone.group(1)) > 0:
            micros = 1e6 / float(alone.group(1))
            print("%-40s %12.1f %10s" % ("capture, rendering alone", micros, ratio(micros)))


if __name__ == "__main__":
    main()
