#!/usr/bin/env python3
"""The demo's timeline as a person reads it: at most 102 lines (a hundred, and the second lines of the two
phases whose announcements the flight loses, which their headings say), and the tug's part told in order in the
ground model's words, the crew ready to taxi only once the tug has gone."""
import argparse
import subprocess
import sys

MOST_LINES = 102
# What must be read, in this order.
STORY = [
    "tug: pushback (66483); ground model: pushing back",
    "ground model: turning the nose right, then the nose has turned, heading 90.0°",
    "ground model: towing at 1.5 m/s toward 90.0°, then steering toward",
    "ground model: stopping, ",
    "then stopped ",
    'mechanic: "set the parking brake"',
    "tug: Tug State 0: gone",
    'crew: "ready to taxi"',
    "▶ phase 8: taxi",
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    run = subprocess.run([args.kavelsim, "run", args.scenario, "--module", args.module, "--timeline", "-"],
                         capture_output=True, text=True, encoding="utf-8")
    if run.returncode != 0:
        print(f"demo_timeline_test: kavelsim exited {run.returncode}\n{run.stderr}", file=sys.stderr)
        return 1
    text = run.stdout
    failures = []
    lines = text.count("\n")
    if lines > MOST_LINES:
        failures.append(f"the timeline has {lines} lines, more than {MOST_LINES}")
    # A moment's text may go on over its next lines: the story is looked for in the lines joined.
    joined = text.replace("\n              ", " ")
    at = 0
    for words in STORY:
        found = joined.find(words, at)
        if found < 0:
            failures.append(f"after {joined[max(0, at - 60):at]!r}, no {words!r}")
            break
        at = found + len(words)
    for failure in failures:
        print(f"demo_timeline_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
