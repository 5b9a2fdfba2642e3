#!/usr/bin/env python3
"""Counts instructions per frame for each frame benchmark with callgrind.

Each case is run under callgrind collecting only inside the function that
draws its frame; the instructions collected divided by the calls of that
function give the figure. The few warm-up frames a case draws before its
measured ones count too: enough measured frames keep them within a fraction
of a percent, so the figure hardly moves from run to run of one binary.

The scenes and the whole timeline are counted in both modes: the default
mode, and gentle mode (PEXAVINE_GENTLE=1, which the benchmarks read as the
demo does), with the gentle figure's difference from the default one."""
import os
import re
import subprocess
import sys
import tempfile

# Benchmark name pattern -> (function that draws one frame, calls per frame).
# The first pattern that matches a name wins, so the kernels come before
# the scenes whose names they share. Gentle mode changes only the colours a
# scene shows, so only the cases from the line run on draw in it.
FUNCTIONS = [
    (r"sdlblit", "SDL_UpperBlit", 1),
    (r"tunnelpairkernel", "drawTunnelPair(", 1),
    (r"tunnelquadkernel", "drawTunnelQuad(", 1),
    (r"fillwarpcells", "fillAndShowWarpCell(", 29 * 39),
    (r"lensblit", "drawLens(", 1),
    (r"buildfirewarptable", "buildFireWarpTable(", 1),
    (r"blitindexed", "blitIndexed(", 1),
    (r"clearscreen", "clearScreen(", 1),
    (r"additivelines(\d+)", "drawAdditiveLine(", None),
    (r"linerun|line_run", "lineRunRender(", 1),  # the first case with a gentle figure
    (r"lens", "lensRender(", 1),
    (r"double", "doubleTunnelRender(", 1),
    (r"quad", "quadTunnelRender(", 1),
    (r"grid", "gridWarpRender(", 1),
    (r"fire", "fireWarpRender(", 1),
    (r"endlogo|end_logo", "endLogoRender(", 1),
    (r"timeline|renderframe", "renderFrame(", 1),
]


FIRST_GENTLE_CASE = next(i for i, (pattern, _, _) in enumerate(FUNCTIONS) if "linerun" in pattern)


def function_for(name):
    """(function, calls per frame, whether gentle mode is counted too)."""
    for index, (pattern, function, per_frame) in enumerate(FUNCTIONS):
        match = re.search(pattern, name.lower())
        if match:
            return (function, per_frame if per_frame else int(match.group(1)),
                    index >= FIRST_GENTLE_CASE)
    return None, None, False


def count(bench, name, function, gentle):
    environment = dict(os.environ)
    environment.pop("PEXAVINE_GENTLE", None)
    if gentle:
        environment["PEXAVINE_GENTLE"] = "1"
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                        "--collect-atstart=no", "--toggle-collect=" + function + "*",
                        bench, "--benchmark_filter=^" + re.escape(name) + "$",
                        "--benchmark_min_time=0.2"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=environment)
        total, calls, target, current = 0, 0, None, None
        names = {}
        with open(out) as f:
            for line in f:
                if line.startswith("summary:"):
                    total = int(line.split()[1])
                match = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
                if match:
                    kind, ident, label = match.groups()
                    if label:
                        names[ident] = label
                    if kind == "cfn":
                        current = ident
                        if names.get(ident, "").startswith(function):
                            target = ident
                    continue
                if line.startswith("calls=") and current is not None and current == target:
                    calls += int(line.split("=")[1].split()[0])
        return total, calls


def main():
    bench = sys.argv[1]
    listed = subprocess.run([bench, "--benchmark_list_tests"] + sys.argv[2:], check=True,
                            capture_output=True, text=True).stdout.split()
    print("%-40s %14s %12s %14s %8s" % ("case", "instr/frame", "instr/pixel", "gentle",
                                          "change"))
    for name in listed:
        function, per_frame, both_modes = function_for(name)
        if not function:
            continue
        total, calls = count(bench, name, function, False)
        if calls == 0:
            print("%-40s %14s" % (name, "(not called)"))
            continue
        per = total / calls * per_frame
        line = "%-40s %14.0f %12.2f" % (name, per, per / 76800.0)
        if both_modes:
            total, calls = count(bench, name, function, True)
            gentle = total / calls * per_frame if calls else 0
            line += " %14.0f %+7.2f%%" % (gentle, (gentle / per - 1) * 100)
        print(line)

if __name__ == "__main__":
    main()
