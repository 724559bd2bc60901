#!/usr/bin/env python3
"""kavelsim's rooms keep their order: a file of sim/ includes files of its own room or of a room
below it, never one above, and no chain of includes leads from a file back to itself (a header and
its source count as one unit, so a source that includes what is built on its own header is a loop).
Exits 1 with every include that breaks the rule."""
import os
import re
import sys

# Lowest first. The tool's entry (the files directly in sim/) stands above every room, and the panel
# page's entry (browser/), which runs the tool's commands, above it.
ROOMS = ["os", "load", "interface", "scenario", "trace", "ipc", "host", "ground", "expect", "outputs", "flight", "route", "",
         "browser"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"(sim/[^"]+)"', re.M)


def room_of(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def unit_of(path):
    return os.path.splitext(path)[0]


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
    source = os.path.abspath(source)
    problems = []
    edges = {}
    for folder, _, files in os.walk(os.path.join(source, "sim")):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
            room = room_of(path)
            if room not in ROOMS:
                problems.append(f"{path}: room '{room}' is not in the order of rooms")
                continue
            with open(os.path.join(source, path), encoding="utf-8") as text:
                for included in INCLUDE.findall(text.read()):
                    if not os.path.exists(os.path.join(source, included)):
                        problems.append(f"{path}: includes {included}, which does not exist")
                        continue
                    other = room_of(included)
                    if other in ROOMS and ROOMS.index(other) > ROOMS.index(room):
                        problems.append(f"{path}: includes {included}, a room above ({other or 'the entry'})")
                    if unit_of(included) != unit_of(path):
                        edges.setdefault(unit_of(path), set()).add(unit_of(included))

    # Loops among units: depth-first search, reporting each loop once by its path.
    state = {}
    stack = []

    def visit(unit):
        state[unit] = "open"
        stack.append(unit)
        for nxt in sorted(edges.get(unit, ())):
            if state.get(nxt) == "open":
                loop = stack[stack.index(nxt):] + [nxt]
                problems.append("a loop of includes: " + " -> ".join(loop))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            visit(unit)

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
