#!/usr/bin/env python3
"""Draws a gauge with `kavelsim render` and compares its pixels with the module's own pictures.

    render_test.py --kavelsim K --module M --scenario S --bitmaps DIR --work DIR
                   (--at TICK --levers D S)...

For each --at, renders the "Tug" gauge at the end of that tick and checks every pixel against the
tug panel face (bitmap 8449) with the direction lever's image D (8450 + D) at (15, 15) and the
steering lever's image S (8453 + S) at (80, 40) laid over it, pure black letting the face show
through. The pictures are read here from the committed .bmp files, apart from kavelsim's reader.
"""

import argparse
import glob
import os
import struct
import subprocess
import sys
import zlib


def read_bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    assert bits == 8, path
    colours = struct.unpack_from("<I", data, 14 + 32)[0] or 256
    palette = [struct.unpack_from("<BBBB", data, 14 + header + 4 * i)[:3][::-1] for i in range(colours)]
    stride = (width + 3) // 4 * 4
    rows = []
    for row in range(abs(height)):
        source = offset + stride * (abs(height) - 1 - row if height > 0 else row)
        rows.append([palette[data[source + x]] for x in range(width)])
    return rows


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            assert (depth, colour) == (8, 6), "RGBA, 8 bits"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride, previous, rows = width * 4, bytearray(width * 4), []
    for row in range(height):
        kind, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 3]) for x in range(width)])
        previous = line
    return rows


def bitmap(folder, resource):
    return read_bmp(glob.glob(os.path.join(folder, f"{resource}_*.bmp"))[0])


def expected(folder, direction, steering):
    picture = [list(row) for row in bitmap(folder, 8449)]
    for resource, left, top in ((8450 + direction, 15, 15), (8453 + steering, 80, 40)):
        for y, row in enumerate(bitmap(folder, resource)):
            for x, pixel in enumerate(row):
                if pixel != (0, 0, 0) and 0 <= top + y < len(picture) and 0 <= left + x < len(picture[0]):
                    picture[top + y][left + x] = pixel
    return picture


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kavelsim", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--bitmaps", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--at", type=int, action="append", required=True)
    parser.add_argument("--levers", type=int, nargs=2, action="append", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    failures = []
    for tick, (direction, steering) in zip(args.at, args.levers):
        out = os.path.join(args.work, f"tug-{tick}.png")
        run = subprocess.run([args.kavelsim, "render", args.scenario, "Tug", "--at", str(tick), out,
                              "--module", args.module], capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            failures.append(f"render at {tick} exited {run.returncode}: {run.stderr}")
            continue
        got, want = read_png(out), expected(args.bitmaps, direction, steering)
        if len(got) != len(want) or len(got[0]) != len(want[0]):
            failures.append(f"at {tick}: {len(got[0])} by {len(got)} pixels, expected {len(want[0])} by {len(want)}")
            continue
        wrong = [(x, y) for y in range(len(want)) for x in range(len(want[0])) if got[y][x] != want[y][x]]
        if wrong:
            failures.append(f"at {tick}: {len(wrong)} pixels differ from levers {direction} {steering}, "
                            f"the first at {wrong[0]}")
    for failure in failures:
        print("render_test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
