#!/usr/bin/env python3
"""Installs into a fresh prefix and checks every file a simulator folder gets: the Windows module, the
cockpit state file and the recording lists as kavelsim makes them from the module's catalogue, a route
the module can read, and a sample panel configuration that places each gauge of the module at its size.
Exits 77 (CTest's skip) without a Windows build, or 1 under CI=true, where that is a failure."""
import argparse
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
MOST_ROWS = 10


def output(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    windows_module = os.path.join(args.source, "build", "windows", "bin", "Kavelsys.gau")
    if not os.path.exists(windows_module):
        print(f"no Windows build ({windows_module}); `cmake --preset windows && cmake --build --preset windows` makes it")
        return 1 if os.environ.get("CI") == "true" else SKIP

    prefix = os.path.join(args.work, "simulator")
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    problems = []

    def read(relative, mode="r"):
        with open(os.path.join(prefix, relative), mode) as file:
            return file.read()

    expected = {
        "gauges/Kavelsys.gau", "gauges/Kavel_cfg/Kavel.ini", "gauges/Kavel_cfg/panel_sample.cfg",
        "gauges/TUG/example.dat", "gauges/Kavel_cfg/sound/RECORDINGS.txt", "gauges/Kavel_cfg/crew/RECORDINGS.txt",
        "gauges/Kavel_cfg/stewardess/RECORDINGS.txt",
    }
    found = {os.path.relpath(os.path.join(root, name), prefix).replace(os.sep, "/")
             for root, _, names in os.walk(prefix) for name in names}
    if found != expected:
        problems.append(f"installed {sorted(found)}, not {sorted(expected)}")

    module = read("gauges/Kavelsys.gau", "rb")
    with open(windows_module, "rb") as file:
        if module != file.read() or module[:2] != b"MZ":
            problems.append("gauges/Kavelsys.gau is not the Windows build")

    if read("gauges/Kavel_cfg/Kavel.ini") != output([args.kavelsim, "interface", "--state-file"]):
        problems.append("Kavel.ini is not the module's defaults")
    for folder in ("sound", "crew", "stewardess"):
        if read(f"gauges/Kavel_cfg/{folder}/RECORDINGS.txt") != output([args.kavelsim, "interface", "--recordings", folder]):
            problems.append(f"{folder}/RECORDINGS.txt is not the list of the module's recordings")

    numbers = [float(word) for word in read("gauges/TUG/example.dat").split()]
    rows = (len(numbers) - 3) // 6
    if len(numbers) < 9 or (len(numbers) - 3) % 6 != 0 or rows > MOST_ROWS:
        problems.append(f"example.dat holds {len(numbers)} numbers, not an anchor and 1 to {MOST_ROWS} rows of six")
    # A route author copies the example: it must draw no warning, such as a point 0 the tow circles.
    warnings = [line for line in output([args.kavelsim, "route", os.path.join(prefix, "gauges/TUG/example.dat")]).splitlines()
                if line.startswith("warning:")]
    if warnings:
        problems.append("kavelsim route warns of example.dat: " + "; ".join(warnings))

    sizes = dict(re.findall(r"^gauge (\S+)\n(?:  .*\n)*?  size (\d+)$", output([args.kavelsim, "gauges"]), re.M))
    placed = dict(re.findall(r"^gauge\d+=Kavelsys!(\w+),\s*-?\d+,\s*-?\d+,\s*(\d+)", read("gauges/Kavel_cfg/panel_sample.cfg"), re.M))
    if placed != sizes:
        problems.append(f"the sample panel places {placed}, the module's gauges are {sizes}")

    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(found)} files installed in {prefix}, each as it must be")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
