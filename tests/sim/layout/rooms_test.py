#!/usr/bin/env python3
"""kavelsim's rooms keep their order: a file of sim/ includes files of its own room or of a room
below it, never one above, and no chain of includes leads from a file back to itself (a header and
its source count as one unit, so a source that includes what is built on its own header is a loop).
The outputs room keeps an order of its own rooms the same way. Of the module and the platform, sim/
includes only what it may while it loads the module as a binary. Exits 1 with every include that
breaks a rule.

    rooms_test.py [SOURCE]      checks the tree at SOURCE (default: this checkout)
    rooms_test.py --self-test   checks a small tree of known faults and passes when each is found
"""
import fnmatch
import os
import re
import sys
import tempfile

# Lowest first. The tool's entry (the files directly in sim/) stands above every room, and the panel
# page's entry (browser/), which runs the tool's commands, above it.
ROOMS = ["os", "load", "interface", "scenario", "trace", "ipc", "host", "ground", "expect", "outputs", "flight", "route", "",
         "browser"]

# The outputs room, lowest first: what every output shares (the files directly in sim/outputs/), then
# its rooms by what a person gets, then the run's outputs, which gather them all.
OUTPUT_ROOMS = ["", "words", "audio", "pictures", "report"]
OUTPUT_TOP = {"sim/outputs/run_outputs"}

# What sim/ may include of the module and the platform: it loads the module as a binary and links
# none of its logic (docs/architecture.md, "Layers").
ALLOWED_EVERYWHERE = {
    "module/gauge_abi.h": "the host interface records",
    "module/catalogue.h": "the names and tokens, data alone",
    "module/gauge_names.h": "the gauges' names",
    "module/recordings.h": "the recordings' root and folders",
    "module/sound.h": "the wave flags",
    "module/numeric.h": "the one saturating truncation of a double, pure arithmetic",
    "ipc/ipc_block.h": "the request block the IPC data module answers",
    "platform/portable/host.h": "the portable platform's one table of host hooks",
}
# Headers that only the files named beside them may include, each with why.
ALLOWED_IN = [
    ("platform/platform.h", ["sim/scenario/clock.h", "sim/host/os_calls.h"],
     "the seam's clock record, which the host's clock hands the module"),
    ("platform/platform.h", ["sim/ground/route_files.cpp", "sim/route/route_check.cpp", "sim/route/route_text.cpp"],
     "the tug's route reader reads files through the seam"),
    ("tug/route.h", ["sim/ground/route_files.h", "sim/route/route_check.h", "sim/route/route_text.h",
                     "sim/route/route_words.h", "sim/route/tow.h", "sim/route/tow_geometry.h"],
     "the tug's pure functions of route files, compiled into the route checker and the ground model's readers"),
    ("platform/win32/os.h", ["sim/*/*_win32.cpp", "sim/host/import_redirect.h"],
     "kavelsim.exe's own calls of the Windows API"),
    ("platform/memory/memory_files.h", ["sim/os/*_memory.cpp"],
     "kavelsim's own files in the panel page are the memory platform's"),
    # The panel page's entry links the module's logic into the same program; of it, it takes the
    # memory platform, whose files are the page's simulator folder.
    ("platform/memory/memory_files.h", ["sim/browser/*"], "the page's simulator folder"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def unit_of(path):
    return os.path.splitext(path)[0]


def output_level(path):
    """The place of a file of sim/outputs/ in the outputs room's order, or None for a room not in it."""
    if unit_of(path) in OUTPUT_TOP:
        return len(OUTPUT_ROOMS)
    parts = path.split("/")
    own = parts[2] if len(parts) > 3 else ""
    return OUTPUT_ROOMS.index(own) if own in OUTPUT_ROOMS else None


def output_room_name(path):
    if unit_of(path) in OUTPUT_TOP:
        return "the run's outputs"
    parts = path.split("/")
    return "outputs/" + parts[2] if len(parts) > 3 else "what every output shares"


def allowed_outside(path, included):
    if included in ALLOWED_EVERYWHERE:
        return True
    return any(header == included and any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns)
               for header, patterns, _ in ALLOWED_IN)


def check(source):
    problems = []
    edges = {}
    for folder, _, files in sorted(os.walk(os.path.join(source, "sim"))):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
            room = room_of(path)
            if room not in ROOMS:
                problems.append(f"{path}: room '{room}' is not in the order of rooms")
                continue
            if room == "outputs" and output_level(path) is None:
                problems.append(f"{path}: room '{output_room_name(path)}' is not in the order of the outputs' rooms")
                continue
            with open(os.path.join(source, path), encoding="utf-8") as text:
                for included in INCLUDE.findall(text.read()):
                    if not included.startswith("sim/"):
                        if not allowed_outside(path, included):
                            problems.append(
                                f"{path}: includes {included}, which kavelsim may not include: it loads the module as "
                                "a binary and takes only module/gauge_abi.h, the module's data-only headers, "
                                "ipc/ipc_block.h and the platform's host hooks (docs/architecture.md, Layers)")
                        continue
                    if not os.path.exists(os.path.join(source, included)):
                        problems.append(f"{path}: includes {included}, which does not exist")
                        continue
                    other = room_of(included)
                    if other in ROOMS and ROOMS.index(other) > ROOMS.index(room):
                        problems.append(f"{path}: includes {included}, a room above ({other or 'the entry'})")
                    elif room == "outputs" and other == "outputs":
                        own_level = output_level(path)
                        other_level = output_level(included)
                        if other_level is not None and other_level > own_level:
                            problems.append(f"{path}: includes {included}, a room of the outputs above "
                                            f"({output_room_name(included)})")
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
    return problems


# A small tree: each file with what it includes, and the one line each fault must give.
SELF_TEST_TREE = {
    "sim/os/file_io.h": [],
    "sim/host/simulation.h": ["sim/os/file_io.h", "module/gauge_abi.h", "module/catalogue.h"],
    "sim/host/panel_host.cpp": ["module/panel.h", "platform/platform.h"],
    "sim/host/os_calls.h": ["platform/platform.h"],
    "sim/outputs/moments.h": ["sim/host/simulation.h"],
    "sim/outputs/run_history.h": ["sim/outputs/moments.h", "sim/outputs/words/timeline.h"],
    "sim/outputs/words/timeline.h": ["sim/outputs/moments.h"],
    "sim/outputs/words/ground_story.h": ["sim/outputs/report/report.h", "sim/outputs/run_outputs.h"],
    "sim/outputs/audio/audio_mix.h": ["sim/outputs/words/timeline.h", "sim/outputs/pictures/picture.h"],
    "sim/outputs/pictures/picture.h": ["sim/outputs/audio/audio_mix.h"],
    "sim/outputs/report/report.h": ["sim/outputs/words/timeline.h", "sim/outputs/audio/audio_mix.h",
                                    "sim/outputs/pictures/picture.h", "sim/outputs/run_history.h"],
    "sim/outputs/stories/story.h": [],
    "sim/outputs/run_outputs.h": ["sim/outputs/report/report.h", "sim/outputs/words/ground_story.h"],
    "sim/browser/panel_entry.cpp": ["platform/memory/memory_files.h", "sim/outputs/run_outputs.h"],
    "sim/os/folders_memory.cpp": ["platform/memory/memory_files.h"],
    "sim/os/file_io.cpp": ["platform/memory/memory_files.h", "crew/crew_state.h"],
}
SELF_TEST_FAULTS = [
    "sim/host/panel_host.cpp: includes module/panel.h, which kavelsim may not include",
    "sim/host/panel_host.cpp: includes platform/platform.h, which kavelsim may not include",
    "sim/os/file_io.cpp: includes platform/memory/memory_files.h, which kavelsim may not include",
    "sim/os/file_io.cpp: includes crew/crew_state.h, which kavelsim may not include",
    "sim/outputs/run_history.h: includes sim/outputs/words/timeline.h, a room of the outputs above (outputs/words)",
    "sim/outputs/words/ground_story.h: includes sim/outputs/report/report.h, a room of the outputs above "
    "(outputs/report)",
    "sim/outputs/words/ground_story.h: includes sim/outputs/run_outputs.h, a room of the outputs above "
    "(the run's outputs)",
    "sim/outputs/audio/audio_mix.h: includes sim/outputs/pictures/picture.h, a room of the outputs above "
    "(outputs/pictures)",
    "sim/outputs/stories/story.h: room 'outputs/stories' is not in the order of the outputs' rooms",
    "a loop of includes: sim/outputs/audio/audio_mix -> sim/outputs/pictures/picture -> sim/outputs/audio/audio_mix",
    "a loop of includes: sim/outputs/run_outputs -> sim/outputs/words/ground_story -> sim/outputs/run_outputs",
]


def self_test():
    with tempfile.TemporaryDirectory() as source:
        for path, includes in SELF_TEST_TREE.items():
            for included in includes + [path]:
                full = os.path.join(source, included)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                if not os.path.exists(full):
                    open(full, "w", encoding="utf-8").close()
        for path, includes in SELF_TEST_TREE.items():
            with open(os.path.join(source, path), "w", encoding="utf-8") as out:
                out.writelines(f'#include "{included}"\n' for included in includes)
        # The headers it names outside sim/ are there, empty: only what sim/ includes is checked.
        problems = check(source)
    failures = [f"not found: {fault}" for fault in SELF_TEST_FAULTS
                if not any(problem.startswith(fault) for problem in problems)]
    failures += [f"found, but no fault: {problem}" for problem in problems
                 if not any(problem.startswith(fault) for fault in SELF_TEST_FAULTS)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
    problems = check(os.path.abspath(source))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
