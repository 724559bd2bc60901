#!/usr/bin/env python3
"""Runs the examples of a document in docs/ as they are written.

In the document:
  ```scenario NAME [exit=N]   a scenario file; it is written as NAME into the work folder and run with
                              `kavelsim run NAME`, which must exit with N (default 0)
  ```console                  commands, each on a line beginning "$ ", each followed by the output it
                              must print (standard output, then standard error); a command ending in
                              "# exit N" must exit with N (default 0). In the output, "<...>" stands for
                              any text on its line, and a line of "<...>" alone for any number of lines.
Commands run with bash (pipefail) in the work folder, or in the folder of --cwd; the folder of --kavelsim
comes first on PATH, and the variables of --env NAME=VALUE are set (@WORK@ is the work folder).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^```(\S*)(.*)$")


def blocks(text):
    """(info words, body lines, line number) of every fenced block."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if match and match.group(1):
            start = i + 1
            j = start
            while j < len(lines) and lines[j] != "```":
                j += 1
            if j == len(lines):
                raise SystemExit(f"line {i + 1}: the block is not closed")
            yield [match.group(1)] + match.group(2).split(), lines[start:j], i + 1
            i = j + 1
        else:
            i += 1


def pattern_of(expected_lines):
    parts = []
    for line in expected_lines:
        if line == "<...>":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append(re.escape(line).replace(re.escape("<...>"), r"[^\n]*") + r"\n")
    return re.compile("".join(parts), re.DOTALL)


def commands_of(body):
    """(command, expected output lines) pairs of a console block."""
    result = []
    for line in body:
        if line.startswith("$ "):
            result.append((line[2:], []))
        elif result:
            result[-1][1].append(line)
        else:
            raise SystemExit(f"a console block must begin with a command: {line!r}")
    return result


def run(command, cwd, env):
    return subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=cwd, env=env, capture_output=True,
                          text=True, timeout=600)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("document")
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module")
    parser.add_argument("--work", required=True)
    parser.add_argument("--cwd")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--needs", help="a file the commands need; without it the check is skipped (exit 77)")
    args = parser.parse_args()
    if args.needs and not os.path.exists(args.needs):
        print(f"{args.document}: skipped, there is no {args.needs}")
        return 1 if os.environ.get("CI") == "true" else 77

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    env = dict(os.environ)
    env["PATH"] = os.path.dirname(os.path.abspath(args.kavelsim)) + os.pathsep + env["PATH"]
    env["TMPDIR"] = args.work
    for item in args.env:
        name, _, value = item.partition("=")
        env[name] = value.replace("@WORK@", args.work)
    cwd = args.cwd or args.work

    with open(args.document, encoding="utf-8") as file:
        found = list(blocks(file.read()))
    failures = []
    examples = 0
    for info, body, line in found:
        if info[0] == "scenario":
            if len(info) < 2:
                raise SystemExit(f"{args.document}:{line}: a scenario block needs a file name")
            with open(os.path.join(args.work, info[1]), "w", encoding="utf-8", newline="\n") as out:
                out.write("\n".join(body) + "\n")
    for info, body, line in found:
        where = f"{args.document}:{line}"
        if info[0] == "scenario":
            examples += 1
            wanted = 0
            for word in info[2:]:
                if word.startswith("exit="):
                    wanted = int(word[5:])
            command = ["kavelsim", "run", info[1]] + (["--module", args.module] if args.module else [])
            done = subprocess.run(command, cwd=args.work, env=env, capture_output=True, text=True, timeout=600)
            if done.returncode != wanted:
                failures.append(f"{where}: kavelsim run {info[1]} exited with {done.returncode}, not {wanted}\n"
                                f"{done.stdout}{done.stderr}")
        elif info[0] == "console":
            for command, expected in commands_of(body):
                examples += 1
                match = re.search(r"#\s*exit\s+(\d+)\s*$", command)
                wanted = int(match.group(1)) if match else 0
                done = run(command, cwd, env)
                output = done.stdout + done.stderr
                if done.returncode != wanted:
                    failures.append(f"{where}: `{command}` exited with {done.returncode}, not {wanted}\n{output}")
                elif not pattern_of(expected).fullmatch(output):
                    failures.append(f"{where}: `{command}` printed\n{output}\n--- instead of\n" + "\n".join(expected))
    for failure in failures:
        print(failure, file=sys.stderr)
    if examples == 0:
        print(f"{args.document}: no examples", file=sys.stderr)
        return 1
    print(f"{args.document}: {examples - len(failures)} of {examples} examples as written")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
