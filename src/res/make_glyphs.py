#!/usr/bin/env python3
"""Writes the chooser's six 11x11 glyphs as monochrome bitmap files into a directory: the circular
arrows of a value that changes on click (300), a box with a cross (301), an empty box (302), "n/a"
(303) and the boxed plus and minus of a collapsed and an expanded category (304, 305). "X" is
black, which the list draws in the text colour; "." is white, which leaves the background."""

import os
import struct
import sys

GLYPHS = {
    300: ["....XXX....",
          "..XX...XX.X",
          ".X.......XX",
          ".X......XXX",
          "X..........",
          "X.........X",
          "..........X",
          "XXX......X.",
          "XX.......X.",
          "X.XX...XX..",
          "....XXX...."],
    301: ["XXXXXXXXXXX",
          "X.........X",
          "X.X.....X.X",
          "X..X...X..X",
          "X...X.X...X",
          "X....X....X",
          "X...X.X...X",
          "X..X...X..X",
          "X.X.....X.X",
          "X.........X",
          "XXXXXXXXXXX"],
    302: ["XXXXXXXXXXX"] + ["X.........X"] * 9 + ["XXXXXXXXXXX"],
    303: ["...........",
          "........X..",
          ".......X...",
          "XX....X....",
          "X.X..X.XX..",
          "X.X.X....X.",
          "X.XX...XXX.",
          "...X..X..X.",
          "..X...X..X.",
          ".X.....XX.X",
          "..........."],
    304: ["XXXXXXXXXXX",
          "X.........X",
          "X....X....X",
          "X....X....X",
          "X....X....X",
          "X.XXXXXXX.X",
          "X....X....X",
          "X....X....X",
          "X....X....X",
          "X.........X",
          "XXXXXXXXXXX"],
    305: ["XXXXXXXXXXX",
          "X.........X",
          "X.........X",
          "X.........X",
          "X.........X",
          "X.XXXXXXX.X",
          "X.........X",
          "X.........X",
          "X.........X",
          "X.........X",
          "XXXXXXXXXXX"],
}


def bitmap(rows):
    """A 1-bit bitmap file: palette entry 0 black, 1 white; rows bottom-up, padded to 4 bytes."""
    width, height = len(rows[0]), len(rows)
    stride = (width + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):
        bits = 0
        for x, c in enumerate(row):
            if c != "X":
                bits |= 1 << (stride * 8 - 1 - x)
        pixels += bits.to_bytes(stride, "big")
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for number, rows in GLYPHS.items():
        assert len(rows) == 11 and all(len(r) == 11 for r in rows), number
        with open(os.path.join(out, "glyph%d.bmp" % number), "wb") as f:
            f.write(bitmap(rows))


if __name__ == "__main__":
    main()
