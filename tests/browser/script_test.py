#!/usr/bin/env python3
"""The panel page's script only draws, takes input, plays and stores: what the host knows comes from
the program. This keeps it so, by reading the script:

    script_test.py --script sim/browser/page/panel.js --tokens module/token_ids.h

- no number in its code (comments aside) is the id of a token the module reads: which token a control
  sets and where the aircraft stands come from the program;
- no scenario text: no timed action, set-up line, expectation or heredoc (the page's own flight is a
  shipped scenario, carried in the page);
- no test of the wave flags: the two channels' rules are the program's.
Exits 1 with every line that breaks a rule."""
import argparse
import re
import sys

TOKEN_ID = re.compile(r"inline constexpr uint32_t k\w+ = (\d+);")
NUMBER = re.compile(r"(?<![\w.#])(\d+(?:\.\d+)?)(?![\w.])")
SCENARIO = [
    (re.compile(r"@\d+(\.\.\d+)?\s+\w"), "a timed action"),
    (re.compile(r"\b(token|var|ramp)\s+(\d+|\"[^\"]*\")\s*(=|\d)"), "a scenario's value line"),
    (re.compile(r"\brun\s+\d+"), "a run line"),
    (re.compile(r"\b(clock\s+\d{4}-|rate\s+\d|ipc\s+(on|byte|word|double)\b|ground\s+(on|start)\b|panel\s+[A-Z]\w+\s+[A-Z])"),
     "a set-up line"),
    (re.compile(r"\b(file|folder|without)\s+\\?\""), "a file line"),
    (re.compile(r"<<[A-Z]+"), "a heredoc"),
    (re.compile(r"\bexpect\s+(command|key|wave|set|var|box|pause|ipc|image|click|file|order|ground)\b"), "an expectation"),
]
WAVE_FLAGS = re.compile(r"&\s*(8|16|WAVE_\w+)\b|\bWAVE_(LOOP|NO_STOP)\b")


def code_of(line):
    """The line without a // comment (a // inside a string stays)."""
    quote = None
    for i, char in enumerate(line):
        if quote:
            if char == "\\":
                continue
            if char == quote:
                quote = None
        elif char in "\"'":
            quote = char
        elif line.startswith("//", i):
            return line[:i]
    return line


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--tokens", required=True)
    args = parser.parse_args()
    with open(args.tokens, encoding="utf-8") as header:
        tokens = {int(found) for found in TOKEN_ID.findall(header.read())}
    if not tokens:
        print(f"script_test: no token ids read from {args.tokens}", file=sys.stderr)
        return 1
    problems = []
    with open(args.script, encoding="utf-8") as script:
        for number, line in enumerate(script, 1):
            code = code_of(line.rstrip("\n"))
            where = f"{args.script}:{number}: "
            for literal in NUMBER.findall(code):
                if "." not in literal and int(literal) in tokens:
                    problems.append(where + f"{literal} is a token id: {line.strip()}")
            for pattern, what in SCENARIO:
                if pattern.search(line):
                    problems.append(where + f"scenario text ({what}): {line.strip()}")
            if WAVE_FLAGS.search(code):
                problems.append(where + f"a test of the wave flags: {line.strip()}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
