#!/usr/bin/env python3
"""Writes the panel page: one HTML file holding its styles, its scripts, emscripten's loader of the
program and the program itself (WebAssembly, gzip-compressed, in base64), under a content security
policy that allows exactly those scripts (by their hashes), that WebAssembly, and pictures, sound and
styles made by the page itself, and workers made by the page from its own scripts; the worker's script
as a block of text the page puts into them; and the page's live flight, a shipped scenario, as a block
of text the script hands the program.

    build_page.py --template T --style S --replay R --planner L --script P --worker K --program JS --wasm W
                  --live-flight SCN --out OUT
"""
import argparse
import base64
import gzip
import html
import hashlib
import os
import sys

LIMIT = 1024 * 1024  # the page must stay within a megabyte


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def main():
    parser = argparse.ArgumentParser()
    for name in ("template", "style", "replay", "planner", "script", "worker", "program", "wasm", "live-flight", "out"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()
    with open(args.wasm, "rb") as wasm:
        payload = base64.b64encode(gzip.compress(wasm.read(), compresslevel=9, mtime=0)).decode("ascii")
    # Inline scripts are text: a "</script" inside one would end it early.
    scripts = {"PROGRAM": read(args.program), "REPLAY": read(args.replay), "PLANNER": read(args.planner), "SCRIPT": read(args.script)}
    for name, text in scripts.items():
        if "</script" in text.lower():
            sys.exit(f"build_page: the {name.lower()} script holds '</script'")
    # The live flight and the worker's script sit in data blocks, never run by the page itself: only what
    # would end a block early is refused.
    flight = read(args.live_flight)
    worker = read(args.worker)
    for name, block in (("live flight", flight), ("worker's script", worker)):
        if "</script" in block.lower() or "<!--" in block:
            sys.exit(f"build_page: the {name} holds '</script' or '<!--'")
    policy = ("default-src 'none'; script-src " + " ".join(digest(text) for text in scripts.values()) +
              " 'wasm-unsafe-eval'; style-src 'unsafe-inline'; img-src data: blob:; media-src blob:; worker-src blob:")
    page = read(args.template)
    # The flight goes in last: its text is the scenario's own, markers and all.
    inserts = ([("CSP", policy), ("STYLE", read(args.style)), ("PAYLOAD", payload), ("WORKER", worker)] + list(scripts.items()) +
               [("LIVEFLIGHTNAME", html.escape(os.path.basename(args.live_flight), quote=True)),
                ("LIVEFLIGHT", flight)])
    for name, text in inserts:
        marker = "@" + name + "@"
        if page.count(marker) != 1:
            sys.exit(f"build_page: the template must hold {marker} once")
        page = page.replace(marker, text)
    size = len(page.encode("utf-8"))
    if size > LIMIT:
        sys.exit(f"build_page: the page is {size} bytes, more than {LIMIT}")
    with open(args.out, "w", encoding="utf-8", newline="\n") as out:
        out.write(page)
    print(f"build_page: {args.out}, {size} bytes")


if __name__ == "__main__":
    main()
