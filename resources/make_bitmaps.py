#!/usr/bin/env python3
"""Draws the module's eight bitmaps (8-bit, palette) into resources/bitmaps/.

    resources/make_bitmaps.py [--out DIR] [--preview DIR]

--out      where the .bmp files go (default: the bitmaps folder next to this script); the files there
           are committed and built into the module, so run this after changing a picture.
--preview  also writes enlarged .png pictures of each bitmap and of the tug panel with its levers in
           every position, for looking at.

Pure black is the host's transparent colour: everything meant to be seen uses other colours, and the
lever pictures are black around the lever so that the panel shows through.
"""

import argparse
import math
import os
import struct
import zlib

# --- Palette -------------------------------------------------------------------------------------

TRANSPARENT = 0
PANEL = 1        # the grey-blue field of the tug panel
PLATE = 2        # the dark label plates
LETTER = 3       # white capitals
PIVOT = 4        # lever base
PIVOT_RIM = 5
SHAFT = 6        # polished lever shaft
SHAFT_SHADE = 7
KNOB = 8         # the lever's ball knob
KNOB_SHINE = 9

PALETTE = {
    TRANSPARENT: (0, 0, 0),
    PANEL: (144, 170, 190),
    PLATE: (38, 44, 52),
    LETTER: (255, 255, 255),
    PIVOT: (84, 94, 104),
    PIVOT_RIM: (52, 58, 66),
    SHAFT: (214, 218, 222),
    SHAFT_SHADE: (128, 134, 140),
    KNOB: (24, 24, 28),
    KNOB_SHINE: (112, 112, 120),
}
PALETTE_SIZE = 256

# --- A small pixel font: 5 by 7 capitals, '#' set ------------------------------------------------

GLYPHS = {
    "В": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "П": ["#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#"],
    "Е": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "Р": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Д": [".###.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "#####", "#...#"],
    "Н": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "А": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "З": [".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."],
    "Л": ["..###", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "#...#"],
    ".": [".", ".", ".", ".", ".", ".", "#"],
}
GLYPH_HEIGHT = 7
LETTER_GAP = 1


class Picture:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def box(self, left, top, right, bottom, colour):
        """Fills the box with inclusive corners."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.put(x, y, colour)

    def disc(self, cx, cy, radius, colour):
        """Every pixel whose centre lies within radius of (cx, cy)."""
        for y in range(self.height):
            for x in range(self.width):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                    self.pixels[y][x] = colour


def text_width(text):
    return sum(len(GLYPHS[c][0]) for c in text) + LETTER_GAP * (len(text) - 1)


def label_plate(picture, left, top, right, bottom, text):
    """A dark plate with the text in white capitals, centred."""
    picture.box(left, top, right, bottom, PLATE)
    x = left + (right - left + 1 - text_width(text)) // 2
    y = top + (bottom - top + 1 - GLYPH_HEIGHT) // 2
    for character in text:
        glyph = GLYPHS[character]
        for row, line in enumerate(glyph):
            for column, cell in enumerate(line):
                if cell == "#":
                    picture.put(x + column, y + row, LETTER)
        x += len(glyph[0]) + LETTER_GAP


# --- The pictures --------------------------------------------------------------------------------

def black_square():
    return Picture(5, 5, TRANSPARENT)


def tug_panel():
    panel = Picture(160, 90, PANEL)
    label_plate(panel, 2, 2, 49, 12, "ВПЕРЕД")     # forward, top left
    label_plate(panel, 2, 76, 49, 86, "НАЗАД")     # back, bottom left
    label_plate(panel, 61, 9, 107, 19, "ЛЕВ.")     # left, top right
    label_plate(panel, 110, 9, 155, 19, "ПРАВ.")   # right, beside it
    return panel


PIVOT_RADIUS = 7.8
KNOB_RADIUS = 5.2
SHAFT_HALF_WIDTH = 2
KNOB_MARGIN = 6.5  # knob centre from the picture's edge along the lever


def lever(width, height, direction):
    """A lever on its round base, seen from the front. direction is the unit step (dx, dy) from the
    pivot toward the knob, or None for the lever standing straight out (seen end-on)."""
    picture = Picture(width, height, TRANSPARENT)
    cx, cy = width / 2, height / 2
    picture.disc(cx, cy, PIVOT_RADIUS, PIVOT_RIM)
    picture.disc(cx, cy, PIVOT_RADIUS - 1.5, PIVOT)
    if direction is None:
        knob_x, knob_y = cx, cy
    else:
        dx, dy = direction
        reach = (width / 2 if dx else height / 2) - KNOB_MARGIN
        knob_x, knob_y = cx + dx * reach, cy + dy * reach
        # The shaft: a bar from the pivot to the knob, shaded on its lower or right side.
        low = min(cx, knob_x), min(cy, knob_y)
        high = max(cx, knob_x), max(cy, knob_y)
        if dx:
            top, bottom = int(cy) - SHAFT_HALF_WIDTH, int(cy) + SHAFT_HALF_WIDTH - 1
            picture.box(int(low[0]), top, int(high[0]), bottom, SHAFT)
            picture.box(int(low[0]), bottom, int(high[0]), bottom, SHAFT_SHADE)
        else:
            left, right = int(cx) - SHAFT_HALF_WIDTH, int(cx) + SHAFT_HALF_WIDTH - 1
            picture.box(left, int(low[1]), right, int(high[1]), SHAFT)
            picture.box(right, int(low[1]), right, int(high[1]), SHAFT_SHADE)
    picture.disc(knob_x, knob_y, KNOB_RADIUS, KNOB)
    picture.disc(knob_x - 2, knob_y - 2, 1.6, KNOB_SHINE)
    return picture


def direction_lever(position):
    # Down toward the back label, end-on, up toward the forward label.
    return lever(28, 60, {"back": (0, 1), "neutral": None, "forward": (0, -1)}[position])


def steering_lever(position):
    return lever(66, 24, {"left": (-1, 0), "centre": None, "right": (1, 0)}[position])


BITMAPS = [
    (8448, "black", black_square),
    (8449, "tug_panel", tug_panel),
    (8450, "direction_back", lambda: direction_lever("back")),
    (8451, "direction_neutral", lambda: direction_lever("neutral")),
    (8452, "direction_forward", lambda: direction_lever("forward")),
    (8453, "steering_left", lambda: steering_lever("left")),
    (8454, "steering_centre", lambda: steering_lever("centre")),
    (8455, "steering_right", lambda: steering_lever("right")),
]


# --- File formats --------------------------------------------------------------------------------

def bmp_bytes(picture):
    """An uncompressed 8-bit BMP: rows bottom-up, each padded to four bytes, 256 palette entries."""
    stride = (picture.width + 3) & ~3
    rows = b"".join(bytes(row) + bytes(stride - picture.width) for row in reversed(picture.pixels))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0)
                       for r, g, b in (PALETTE.get(i, (0, 0, 0)) for i in range(PALETTE_SIZE)))
    info = struct.pack("<IiiHHIIiiII", 40, picture.width, picture.height, 1, 8, 0, len(rows),
                       2835, 2835, PALETTE_SIZE, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return header + info + palette + rows


def png_bytes(rgb_rows):
    height, width = len(rgb_rows), len(rgb_rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rgb_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def enlarged(rgb_rows, scale):
    return [[p for p in row for _ in range(scale)] for row in rgb_rows for _ in range(scale)]


def rgb(picture):
    return [[PALETTE.get(i, (0, 0, 0)) for i in row] for row in picture.pixels]


def composed_panel(direction, steering):
    """The panel as the host draws it: the levers over the background, black left out."""
    rows = rgb(tug_panel())
    for picture, (left, top) in ((direction_lever(direction), (15, 15)), (steering_lever(steering), (80, 40))):
        for y, line in enumerate(picture.pixels):
            for x, index in enumerate(line):
                if index != TRANSPARENT:
                    rows[top + y][left + x] = PALETTE[index]
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "bitmaps"))
    parser.add_argument("--preview")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    for resource_id, name, draw in BITMAPS:
        with open(os.path.join(args.out, f"{resource_id}_{name}.bmp"), "wb") as out:
            out.write(bmp_bytes(draw()))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for resource_id, name, draw in BITMAPS:
            with open(os.path.join(args.preview, f"{resource_id}_{name}.png"), "wb") as out:
                out.write(png_bytes(enlarged(rgb(draw()), 8)))
        for direction in ("back", "neutral", "forward"):
            for steering in ("left", "centre", "right"):
                with open(os.path.join(args.preview, f"panel_{direction}_{steering}.png"), "wb") as out:
                    out.write(png_bytes(enlarged(composed_panel(direction, steering), 4)))


if __name__ == "__main__":
    main()
