#!/usr/bin/env python3
"""A scenario's set-up writes its files in time linear in their number: 5,000 `file` lines into one
folder are set up in less than ten times the time of 500, and every file is there.

    setup_time_test.py --kavelsim K --probe P --work DIR

Each count runs five times and the fastest run counts, so that another process's load does not.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

COUNTS = (500, 5000)
RUNS = 5


def scenario(path, count):
    with open(path, "w") as out:
        out.write("panel Plain\n")
        for i in range(count):
            out.write(f'file "Gauges/TUG/route{i:05}.dat"\n')
        out.write("run 1\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    fastest = {}
    for count in COUNTS:
        path = os.path.join(args.work, f"files{count}.scn")
        scenario(path, count)
        for run in range(RUNS):
            root = os.path.join(args.work, f"root{count}-{run}")
            start = time.monotonic()
            result = subprocess.run([args.kavelsim, "run", path, "--module", args.probe, "--sim-root", root],
                                    capture_output=True, text=True, timeout=600)
            seconds = time.monotonic() - start
            if result.returncode != 0:
                print(f"{count} files: exit {result.returncode}\n{result.stderr}")
                return 1
            made = len(os.listdir(os.path.join(root, "Gauges", "TUG")))
            if made != count:
                print(f"{count} file lines made {made} files")
                return 1
            shutil.rmtree(root)
            fastest[count] = min(fastest.get(count, seconds), seconds)
    small, large = COUNTS
    print(f"set-up of {small} files: {fastest[small]:.3f} s; of {large}: {fastest[large]:.3f} s "
          f"({fastest[large] / fastest[small]:.1f} times)")
    if fastest[large] >= 10 * fastest[small]:
        print(f"{large} files take ten times {small} files' time or more: the set-up is not linear")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
