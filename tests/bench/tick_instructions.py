#!/usr/bin/env python3
"""A flight's instructions per tick, counted by callgrind, against the least this interface needs.

    tests/bench/tick_instructions.py KAVELSIM MODULE SCENARIO

Runs `kavelsim run SCENARIO --trace FILE` under valgrind's callgrind and reports its instructions: in
all, per tick, and by whose they are (the module and its platform library, kavelsim, the system's
libraries); the calls of a tick that the interface makes the host answer; and the interface's
minimum: the module's own instructions plus every such call answered at the least a host can answer
it with (FLOOR below: a call through the table and its return, the answer's one load or store and the
test that guards it; an icon's update the call, its result's conversion and the compare with the image
shown; each gauge entry the host makes the routine's load, its test and the call). The goal sets the
flight's instructions per tick against that minimum.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

# The fewest instructions of a host's answer to each call (see above).
FLOOR = {
    "checkNamedVariable": 7,     # the name's address hashed (multiply, shift), its slot loaded, compared, the id
    "registerNamedVariable": 7,
    "getNamedVariableValue": 5,  # the id against the count, the value loaded
    "setNamedVariableValue": 8,  # bounds, the old value compared, the new one stored, the write counted
    "lookupTokenVariable": 6,    # the record tested, its id compared, the value loaded and stored
    "triggerKeyEvent": 6,        # the event queued
    "isPanelWindowVisible": 4,
    "closePanelWindow": 5,
    "elementListUpdate": 4,      # the stage itself; its icons below
}
ICON_FLOOR = 6   # an icon's update: the callback loaded and called, its result converted, compared, next
ENTRY_FLOOR = 4  # a gauge routine the host calls: loaded, tested, called, next
TICK_FLOOR = 10  # the tick's own loop

CALLER = re.compile(r"^\s*[\d,]+ \([^)]*\)\s+< (.*) \(([\d,]+)x\) \[(.*)\]\s*$")
FUNCTION = re.compile(r"^\s*[\d,]+ \([^)]*\)\s+\*\s+(.*?)(?: \[(.*)\])?\s*$")
SELF = re.compile(r"^\s*([\d,]+) \([^)]*\)\s+(.*?)(?: \[(.*)\])?\s*$")


def annotate(out, *options):
    return subprocess.run(["callgrind_annotate", *options, out], check=True, capture_output=True, text=True).stdout


def number(text):
    return int(text.replace(",", ""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kavelsim")
    parser.add_argument("module")
    parser.add_argument("scenario")
    args = parser.parse_args()
    with open(args.scenario, encoding="utf-8") as file:
        runs = re.findall(r"^run\s+(\d+)", file.read(), re.M)
    ticks = int(runs[-1])
    module_objects = (os.path.basename(args.module), "libkavelplatform")
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", args.kavelsim, "run",
                        args.scenario, "--module", args.module, "--trace", os.path.join(work, "trace.txt")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        flat = annotate(out, "--threshold=100")
        tree = annotate(out, "--tree=caller", "--threshold=100")
    total = 0
    by_object = collections.Counter()
    for line in flat.splitlines():
        match = SELF.match(line)
        if not match or match.group(3) is None:
            if "PROGRAM TOTALS" in line:
                total = number(line.split()[0])
            continue
        obj = os.path.basename(match.group(3).rstrip("]"))
        by_object["module" if obj.startswith(module_objects) else "kavelsim" if obj == "kavelsim" else "system"] += \
            number(match.group(1))
    calls = collections.Counter()
    icons = 0
    entries = 0
    callers = []
    for line in tree.splitlines():
        caller = CALLER.match(line)
        if caller:
            callers.append((caller.group(1), number(caller.group(2)), os.path.basename(caller.group(3))))
            continue
        function = FUNCTION.match(line)
        if not function:
            continue
        name = function.group(1)
        obj = os.path.basename(function.group(2) or "")
        for service in FLOOR:
            if obj == "kavelsim" and re.search(rf"::{service}\(", name):
                calls[service] += sum(n for who, n, where in callers if where.startswith(module_objects))
        if obj.startswith(module_objects):
            icons += sum(n for who, n, where in callers if "PanelHost::updateIcons" in who)
            entries += sum(n for who, n, where in callers if "Simulation::tick" in who)
        callers = []
    floor = sum(FLOOR[s] * n for s, n in calls.items()) + ICON_FLOOR * icons + ENTRY_FLOOR * entries + TICK_FLOOR * ticks
    module = by_object["module"]
    minimum = module + floor
    print(f"{args.scenario}: {ticks} ticks, {total:,} instructions, {total / ticks:,.0f} a tick")
    for who in ("module", "kavelsim", "system"):
        print(f"  {who:9} {by_object[who]:14,} {by_object[who] / ticks:8,.0f} a tick")
    print("  calls a tick: " + ", ".join(f"{s} {n / ticks:.1f}" for s, n in sorted(calls.items())) +
          f", icon updates {icons / ticks:.1f}, gauge entries {entries / ticks:.1f}")
    print(f"  the calls at their floor: {floor / ticks:,.0f} a tick; the host's own (kavelsim): "
          f"{by_object['kavelsim'] / ticks:,.0f} a tick, {by_object['kavelsim'] / floor:.2f} x that floor")
    print(f"  the interface's minimum (the module's own + the calls at their floor): {minimum / ticks:,.0f} a tick; "
          f"the flight: {total / minimum:.2f} x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
