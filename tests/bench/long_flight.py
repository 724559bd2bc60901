#!/usr/bin/env python3
"""Writes a long flight from a scenario: its set-up as it stands, its timed actions again every run
length (the demo's 55,000 ticks) until TICKS (a `cockpit parked` set-up's values again at the start of
each flight after the first, as docs/scenarios.md lists them), `run TICKS`, and those of its expectations that name a
tick range within the run (they hold in the first repetition as in the scenario itself; one over the
whole run or about a file would not).

    tests/bench/long_flight.py scenarios/demo.scn 10000000 > build/bench/long.scn
"""
import os
import re
import sys

RANGE = re.compile(r"^@(\d+)(?:\.\.(\d+))?(\s.*)$")
HEREDOC = re.compile(r"<<(\S+)\s*$")


def without_strings(line):
    return re.sub(r'"[^"]*"', '""', line).split("#", 1)[0]


def range_end(line):
    """The last tick of the range an expectation names (`at T`, `in A..B`), or None."""
    words = without_strings(line).split()
    for word, following in zip(words, words[1:]):
        if word in ("at", "in"):
            return int(following.split("..")[-1])
    return None


def parked_values():
    """The `@0 token ID = V` lines of `cockpit parked`, from docs/scenarios.md's table of them."""
    doc = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "scenarios.md")
    with open(doc, encoding="utf-8") as file:
        text = file.read()
    table = text[text.index("### A parked cockpit"):].split("\n## ", 1)[0]
    return [f" token {m.group(1)} = {m.group(2)}" for m in re.finditer(r"^\| (\d+) \| ([-0-9.e+]+) \|", table, re.M)]


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: long_flight.py SCENARIO TICKS")
    ticks = int(sys.argv[2])
    with open(sys.argv[1], encoding="utf-8") as file:
        lines = file.read().split("\n")
    setup, actions, expectations = [], [], []
    period = None
    i = 0
    while i < len(lines):
        line = lines[i]
        heredoc = HEREDOC.search(line)
        if heredoc and period is None:
            tag = heredoc.group(1)
            setup.append(line)
            i += 1
            while i < len(lines) and lines[i].rstrip("\r").rstrip() != tag:
                setup.append(lines[i])
                i += 1
            if i < len(lines):
                setup.append(lines[i])
            i += 1
            continue
        stripped = line.strip()
        if stripped.startswith("@"):
            actions.append(stripped)
        elif stripped.startswith("run "):
            period = int(stripped.split()[1])
        elif stripped.startswith("expect "):
            block = [line]
            if stripped.startswith("expect order"):
                while i + 1 < len(lines):
                    i += 1
                    block.append(lines[i])
                    if lines[i].strip() == "end":
                        break
            last = range_end(stripped)
            if last is not None and last < ticks and not stripped.startswith("expect file"):
                expectations.extend(block)
        elif period is None and not actions:
            setup.append(line)
        i += 1
    if period is None or period <= 0:
        raise SystemExit("the scenario has no run line")

    parked = parked_values() if any(line.split("#", 1)[0].split() == ["cockpit", "parked"] for line in setup) else []
    out = sys.stdout
    out.write("\n".join(setup).rstrip("\n") + "\n")
    for start in range(0, ticks, period):
        if start > 0:
            for value in parked:
                out.write(f"@{start}{value}\n")
        for action in actions:
            match = RANGE.match(action)
            first = int(match.group(1)) + start
            last = int(match.group(2)) + start if match.group(2) else None
            if first >= ticks:
                continue
            if last is not None:
                out.write(f"@{first}..{min(last, ticks - 1)}{match.group(3)}\n")
            else:
                out.write(f"@{first}{match.group(3)}\n")
    out.write(f"run {ticks}\n")
    out.write("\n".join(expectations) + "\n")


if __name__ == "__main__":
    main()
