#!/usr/bin/env python3
"""Draws the ground model's track with `kavelsim render FILE.scn track OUT.png` and reads the picture.

    track_render_test.py --kavelsim K --module M --source DIR --work DIR

The back pushes of tests/scenarios/tug/closed_loop_push_turns.scn are drawn in the push's colour and
never in the tow's; the forward tow of closed_loop_arrives.scn in the tow's colour, with its route file's
row and the arrival ellipse around the anchor; drawn to an earlier tick with --at, the tow shows less of
its way. Every picture fits in 800 by 800 pixels, with a scale bar at its bottom right, north at its top
right and a legend of what it shows at its top left (the pushes' legend has no tow in it).
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from render_test import read_png  # noqa: E402

PUSH = (208, 105, 31)
TOW = (31, 95, 208)
ROUTE = (107, 127, 153)
ARRIVAL = (208, 52, 44)
INK = (29, 35, 40)
LARGEST = 800


def draw(args, scenario, name, *more):
    out = os.path.join(args.work, name)
    run = subprocess.run([args.kavelsim, "render", os.path.join(args.source, scenario), "track", out,
                          "--module", args.module] + list(more), capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise SystemExit(f"track_render_test: render of {scenario} exited {run.returncode}: {run.stderr}")
    return read_png(out)


def count(picture, colour):
    return sum(row.count(colour) for row in picture)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    failures = []

    pushes = draw(args, "tests/scenarios/tug/closed_loop_push_turns.scn", "pushes.png")
    tow = draw(args, "tests/scenarios/tug/closed_loop_arrives.scn", "tow.png")
    early = draw(args, "tests/scenarios/tug/closed_loop_arrives.scn", "tow-early.png", "--at", "7000")
    for name, picture in (("pushes", pushes), ("tow", tow), ("early tow", early)):
        if len(picture) > LARGEST or len(picture[0]) > LARGEST or max(len(picture), len(picture[0])) != LARGEST:
            failures.append(f"the {name} picture is {len(picture[0])} by {len(picture)} pixels")
    for name, picture in (("pushes", pushes), ("tow", tow)):
        high, wide = len(picture), len(picture[0])
        corner = lambda rows, columns: [row[columns] for row in picture[rows]]  # noqa: E731
        for where, rows, columns in (("scale bar", slice(high - 40, high), slice(wide - 220, wide)),
                                     ("north", slice(0, 60), slice(wide - 30, wide)),
                                     ("legend", slice(0, 60), slice(0, 160))):
            if count(corner(rows, columns), INK) == 0:
                failures.append(f"the {name} picture has no {where}")
    if count(pushes, PUSH) == 0 or count(pushes, TOW) != 0:
        failures.append(f"the pushes show {count(pushes, PUSH)} push and {count(pushes, TOW)} tow pixels")
    if count(tow, TOW) == 0 or count(tow, ROUTE) == 0 or count(tow, ARRIVAL) == 0:
        failures.append(f"the tow shows {count(tow, TOW)} tow, {count(tow, ROUTE)} route and "
                        f"{count(tow, ARRIVAL)} ellipse pixels")
    if not 0 < count(early, TOW) < count(tow, TOW):
        failures.append(f"drawn to tick 7000 the tow shows {count(early, TOW)} tow pixels, to the end {count(tow, TOW)}")
    for failure in failures:
        print("track_render_test: " + failure, file=sys.stderr)
    print(f"track_render_test: the pictures are in {args.work}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
