#!/usr/bin/env python3
"""`kavelsim route` reads the ten rows the module reads and counts the rest: a route file of 300,000
rows is read in the address space that one of twelve rows needs, and the count is right.

    route_memory_test.py --kavelsim K --work DIR

The smallest address space in which kavelsim reads the twelve-row file is found first (whole MiB);
the large file must be read with at most a few MiB more.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys

ROW = "55.5901 63.2601 55.5902 63.2602 55.5903 63.2603\n"
LARGE_ROWS = 300000
ALLOWED_GROWTH_MIB = 4
MIB = 1 << 20


def route_file(path, rows):
    with open(path, "w") as out:
        out.write("55.5912 63.2611 50\n")
        for _ in range(rows // 1000):
            out.write(ROW * 1000)
        out.write(ROW * (rows % 1000))


def route(kavelsim, path, limit_mib):
    """`kavelsim route PATH` in an address space of that many MiB."""
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit_mib * MIB, limit_mib * MIB))
    return subprocess.run([kavelsim, "route", path], capture_output=True, text=True, preexec_fn=limited,
                          timeout=120)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    small = os.path.join(args.work, "rows12.dat")
    large = os.path.join(args.work, f"rows{LARGE_ROWS}.dat")
    route_file(small, 12)
    route_file(large, LARGE_ROWS)

    low, high = 1, 4096  # MiB: too small, and surely enough
    if route(args.kavelsim, small, high).returncode != 0:
        print(f"kavelsim route does not read {small} even in {high} MiB")
        return 1
    while high - low > 1:
        middle = (low + high) // 2
        if route(args.kavelsim, small, middle).returncode == 0:
            high = middle
        else:
            low = middle
    run = route(args.kavelsim, large, high + ALLOWED_GROWTH_MIB)
    print(f"12 rows read in {high} MiB of address space; {LARGE_ROWS} rows in {high + ALLOWED_GROWTH_MIB} MiB: "
          f"exit {run.returncode}")
    counted = f"warning: the file has {LARGE_ROWS} rows: the module reads the first 10 and ignores the rest"
    if run.returncode != 0 or counted not in run.stdout or "rows 10 " not in run.stdout:
        print(f"wanted exit 0, '{counted}' and 10 rows read:\n{run.stdout}{run.stderr}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
