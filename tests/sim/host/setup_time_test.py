#!/usr/bin/env python3
"""A scenario's set-up writes its files in time linear in their number: 5,000 `file` lines into one
folder are set up in well under the hundredfold time of 500 that a set-up quadratic in them takes (less
than thirty times: linear work is ten times, and the machine's noise must not fail a linear set-up),
and the files are there to be found.

    setup_time_test.py --kavelsim K --probe P --work DIR

Each count runs five times, the counts taking turns, and the run of the least processor time (kavelsim's
own, in user and system mode) counts, so that another process's load does not.
"""

import argparse
import os
import shutil
import subprocess
import sys

COUNTS = (500, 5000)
RUNS = 5
LINEAR_AT_MOST = 30  # ten times the files: 10 × when linear, 100 × when quadratic


def scenario(path, count):
    """`count` files into one folder, the first and the last of them then looked for in other spellings."""
    with open(path, "w") as out:
        out.write("panel Plain\n")
        for i in range(count):
            out.write(f'file "Gauges/TUG/route{i:05}.dat" <<END\n{i}\nEND\n')
        out.write("run 1\n")
        out.write(f'expect file "gauges/tug/ROUTE00000.DAT" line "0"\n')
        out.write(f'expect file "GAUGES\\Tug\\Route{count - 1:05}.dat" line "{count - 1}"\n')


def processor_time(kavelsim, path, probe):
    """kavelsim's own processor time for the run, in its own simulator folder, in seconds; None when it
    failed (an expectation too)."""
    with subprocess.Popen([kavelsim, "run", path, "--module", probe],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True) as child:
        errors = child.stderr.read()
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        print(f"{path}: exit {child.returncode}\n{errors}")
        return None
    return usage.ru_utime + usage.ru_stime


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
        scenario(os.path.join(args.work, f"files{count}.scn"), count)
    for run in range(RUNS):
        for count in COUNTS:
            seconds = processor_time(args.kavelsim, os.path.join(args.work, f"files{count}.scn"), args.probe)
            if seconds is None:
                return 1
            fastest[count] = min(fastest.get(count, seconds), seconds)
    small, large = COUNTS
    print(f"set-up of {small} files: {fastest[small]:.3f} s of processor time; of {large}: {fastest[large]:.3f} s "
          f"({fastest[large] / fastest[small]:.1f} times)")
    if fastest[large] >= LINEAR_AT_MOST * fastest[small]:
        print(f"{large} files take {LINEAR_AT_MOST} times {small} files' time or more: the set-up is not linear")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
