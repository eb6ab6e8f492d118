#!/usr/bin/env python3
"""Draws the program's icon, a white Z on a rounded teal square, at 16, 32 and 48 pixels, and
writes it as a Windows icon file (32-bit images with their AND masks). With --terminal it draws
the terminal's icon instead: a prompt ">_" on a rounded dark square."""

import os
import struct
import sys


def pixel(size, x, y):
    """The colour (b, g, r, a) of one pixel, sampled 4x4 for smooth edges."""
    samples = []
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4) / size
            v = (y + (sy + 0.5) / 4) / size
            samples.append(shade(u, v))
    return tuple(int(round(sum(s[i] for s in samples) / len(samples))) for i in range(4))


def inside_rounded_square(u, v, radius=0.22):
    cu = min(max(u, radius), 1 - radius)
    cv = min(max(v, radius), 1 - radius)
    return (u - cu) ** 2 + (v - cv) ** 2 <= radius ** 2


def on_letter(u, v):
    stroke = 0.13
    top, bottom, left, right = 0.22, 0.78, 0.25, 0.75
    if left <= u <= right and (top <= v <= top + stroke or bottom - stroke <= v <= bottom):
        return True
    if top + stroke <= v <= bottom - stroke:
        # The diagonal from top right to bottom left.
        t = (v - (top + stroke)) / ((bottom - stroke) - (top + stroke))
        centre = right - stroke / 2 - t * ((right - left) - stroke)
        return abs(u - centre) <= stroke * 0.75
    return False


def on_prompt(u, v):
    stroke = 0.11
    # The chevron: two strokes meeting at the middle of the left half.
    if 0.25 <= v <= 0.75:
        centre = 0.22 + (0.25 - abs(v - 0.5)) / 0.25 * 0.26
        if abs(u - centre) <= stroke * 0.65:
            return True
    return 0.55 <= u <= 0.82 and 0.66 <= v <= 0.66 + stroke


def terminal_shade(u, v):
    if not inside_rounded_square(u, v, radius=0.16):
        return (0, 0, 0, 0)
    if on_prompt(u, v):
        return (255, 255, 255, 255)
    light = 1.0 - 0.3 * v
    return (int(60 * light), int(48 * light), int(40 * light), 255)


def shade(u, v):
    if TERMINAL:
        return terminal_shade(u, v)
    if not inside_rounded_square(u, v):
        return (0, 0, 0, 0)
    if on_letter(u, v):
        return (255, 255, 255, 255)
    # Teal, lighter at the top.
    light = 1.0 - 0.35 * v
    return (int(150 * light), int(128 * light), int(20 * light), 255)


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up, as bitmaps are stored
        rows.append(b"".join(struct.pack("BBBB", *pixel(size, x, y)) for x in range(size)))
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    and_mask = bytes(mask_row * size)  # the alpha channel decides; the mask stays clear
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def main(path):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path + ".tmp", "wb") as f:
        f.write(out + b"".join(images))
    os.replace(path + ".tmp", path)


TERMINAL = False

if __name__ == "__main__":
    TERMINAL = "--terminal" in sys.argv[2:]
    main(sys.argv[1])
