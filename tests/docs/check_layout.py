#!/usr/bin/env python3
"""The README's Layout lists the folders of the source tree: each one it names exists, and each folder of
the tree (but the build's) is named."""
import os
import re
import sys


def main():
    source = sys.argv[1]
    with open(os.path.join(source, "README.md"), encoding="utf-8") as file:
        text = file.read()
    block = re.search(r"^## Layout\n+```\n(.*?)^```", text, re.S | re.M)
    if not block:
        print("README.md has no Layout block")
        return 1
    listed = set(re.findall(r"^([a-z][\w-]*)/", block.group(1), re.M))
    present = {name for name in os.listdir(source)
               if os.path.isdir(os.path.join(source, name)) and not name.startswith(".") and name != "build"}
    problems = [f"README lists {name}/, which does not exist" for name in sorted(listed - present)]
    problems += [f"README does not list {name}/" for name in sorted(present - listed)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
