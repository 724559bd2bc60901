#!/usr/bin/env python3
"""What a trace costs a flight: a flight of all eight gauges that writes two trace lines a tick (the
crew's button and the stewardess's call, set by the scenario to a value between 0 and 1 that the gauges
read as 0 and write back as 0: two changed writes a tick, nothing else changes) is run as a process
without a trace, with its trace to a file, and with --all-writes, taking turns, ROUNDS times each; the
fastest of each against the fastest without a trace.

    tests/bench/trace_cost.py KAVELSIM MODULE TICKS [--rounds N] [--folder DIR] [--instructions]

The trace files go into DIR (default: a folder of its own under /tmp), written and removed each round.
With --instructions each run is made once under valgrind's callgrind instead, and the ratios are of
their instructions (steady where the machine's speed is not).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

SCENARIO = """# Two trace lines a tick: the gauges write back 0 where the scenario set a fraction. The intercom
# selector at the cabin, so that the stewardess hears (and clears) her call.
@0 var "SPU2 sel" = 2
@0..{last} ramp var "bi kkp" 0.125 -> 0.375
@0..{last} ramp var "Stewardess Call" 0.25 -> 0.5
run {ticks}
"""


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} exited {done.returncode}: {done.stderr}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kavelsim")
    parser.add_argument("module")
    parser.add_argument("ticks", type=int)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--folder")
    parser.add_argument("--instructions", action="store_true")
    args = parser.parse_args()
    folder = args.folder or tempfile.mkdtemp(prefix="kavel-trace-cost-")
    os.makedirs(folder, exist_ok=True)
    scenario = os.path.join(folder, "two_lines.scn")
    with open(scenario, "w", encoding="utf-8") as file:
        file.write(SCENARIO.format(last=args.ticks - 1, ticks=args.ticks))
    trace = os.path.join(folder, "trace.txt")
    base = [args.kavelsim, "run", scenario, "--module", args.module]
    runs = {"no trace": base, "trace": base + ["--trace", trace], "all writes": base + ["--trace", trace, "--all-writes"]}
    if args.instructions:
        counted = {}
        for name, command in runs.items():
            done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
            counted[name] = int(re.search(r"Collected : (\d+)", done.stderr).group(1))
            if os.path.exists(trace):
                os.remove(trace)
        print(f"{args.ticks} ticks, instructions (callgrind)")
        for name in runs:
            print(f"  {name:10} {counted[name]:14,}  {counted[name] / counted['no trace']:.3f} x")
        return 0
    best = {name: float("inf") for name in runs}
    lines = {}
    for _ in range(args.rounds):
        for name, command in runs.items():
            best[name] = min(best[name], timed(command))
            if os.path.exists(trace):
                with open(trace, "rb") as written:
                    lines[name] = sum(chunk.count(b"\n") for chunk in iter(lambda: written.read(1 << 20), b""))
                size = os.path.getsize(trace)
                lines[name] = (lines[name], size)
                os.remove(trace)
    print(f"{args.ticks} ticks, fastest of {args.rounds} runs each, taking turns")
    for name in runs:
        extra = ""
        if name in lines:
            count, size = lines[name]
            extra = f", {count} lines, {size / 1e6:.1f} MB"
        print(f"  {name:10} {best[name]:8.3f} s  {best[name] / best['no trace']:.3f} x{extra}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
