#!/usr/bin/env python3
"""Counts the system calls of a tug click: runs the TugClickCalls benchmark under strace and counts
the calls between each "click begins" and "click ends" mark it writes, per click and per file.

  count_calls.py BENCHMARKS [--files N] [--name LENGTH]
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

CALL = re.compile(r"^(?:\[pid\s+\d+\]\s+|\d+\s+)?([a-z_0-9]+)\(")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("benchmarks")
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--name", type=int, default=8)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "strace.txt")
        subprocess.run(["strace", "-f", "-o", log, args.benchmarks,
                        f"--benchmark_filter=TugClickCalls/files:{args.files}/name:{args.name}/"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        clicks = []
        counting = None
        with open(log, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                match = CALL.match(line)
                if not match:
                    continue
                if match.group(1) == "write" and "click begins" in line:
                    counting = collections.Counter()
                elif match.group(1) == "write" and "click ends" in line and counting is not None:
                    clicks.append(counting)
                    counting = None
                elif counting is not None:
                    counting[match.group(1)] += 1
    if not clicks:
        print("no click was marked", file=sys.stderr)
        return 1
    last = clicks[-1]
    total = sum(last.values())
    print(f"{len(clicks)} clicks over {args.files} files of {args.name}-character names: "
          f"{total} system calls a click, {total / args.files:.3f} a file")
    for name, count in last.most_common():
        print(f"  {name:12} {count:8} ({count / args.files:.3f} a file)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
