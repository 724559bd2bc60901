#!/usr/bin/env python3
"""Runs the commands of a document's ```sh blocks as they are written, in order, as one bash script
(errexit, pipefail) in the folder of --cwd, briefly:

  --brief NAME=VALUE   a line of a block that sets NAME (`NAME=...`) sets it to VALUE instead, so a
                       run of ten million ticks becomes a short one;
  a benchmark command  (a line whose program is kavel_benchmarks) is not timed: it lists the benchmarks
                       its filter chooses, and must list one at least.
A command that fails fails the check, with the script and its output.
"""
import argparse
import re
import subprocess
import sys

FENCE = re.compile(r"^```(\S*)\s*$")
ASSIGNMENT = re.compile(r"^([A-Z_][A-Z0-9_]*)=(.*)$")

PRELUDE = """set -euo pipefail
__listed() {
  local listed
  listed=$("$@")
  if [[ -z $listed ]]; then echo "no benchmark matches: $*" >&2; return 1; fi
  printf '%s\\n' "$listed"
}
"""


def sh_blocks(text):
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if match and match.group(1):
            j = i + 1
            while j < len(lines) and lines[j] != "```":
                j += 1
            if match.group(1) == "sh":
                yield i + 1, lines[i + 1:j]
            i = j + 1
        else:
            i += 1


def brief_line(line, briefs):
    assignment = ASSIGNMENT.match(line)
    if assignment and assignment.group(1) in briefs:
        return f"{assignment.group(1)}={briefs[assignment.group(1)]}"
    words = line.split()
    if words and words[0].endswith("kavel_benchmarks"):
        return f"__listed {line} --benchmark_list_tests=true"
    return line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("document")
    parser.add_argument("--cwd", required=True)
    parser.add_argument("--brief", action="append", default=[])
    parser.add_argument("--timeout", type=int, default=1500)
    args = parser.parse_args()
    briefs = dict(item.split("=", 1) for item in args.brief)

    with open(args.document, encoding="utf-8") as file:
        found = list(sh_blocks(file.read()))
    if not found:
        print(f"{args.document}: no sh blocks")
        return 1
    script = [PRELUDE]
    for line_number, body in found:
        script.append(f"# {args.document}:{line_number}")
        script.extend(brief_line(line, briefs) for line in body)
    text = "\n".join(script) + "\n"
    done = subprocess.run(["bash", "-c", text], cwd=args.cwd, capture_output=True, text=True, timeout=args.timeout)
    if done.returncode != 0:
        print(f"{args.document}: its commands failed (exit {done.returncode})\n--- script ---\n{text}"
              f"--- output ---\n{done.stdout}{done.stderr}")
        return 1
    print(f"{args.document}: {len(found)} blocks of commands ran")
    return 0


if __name__ == "__main__":
    sys.exit(main())
