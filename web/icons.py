#!/usr/bin/env python3
"""Draws the home-screen icons: the game's saw blade on its sky colour.

    web/icons.py OUT_DIR     writes icon-192.png, icon-512.png and icon-maskable-512.png

Colours are the game's own (the camera's sky, the saw blade and hub materials, the runner's
orange). Edges are anti-aliased from each shape's distance to the pixel centre.
"""
import math
import os
import struct
import sys
import zlib

SKY = (0.45, 0.70, 0.95)
BLADE = (0.82, 0.84, 0.88)
BLADE_SHADE = (0.62, 0.65, 0.71)
HUB = (0.20, 0.20, 0.25)
RUNNER = (1.0, 0.55, 0.20)
TEETH = 14


def coverage(distance):
    """How much of a pixel a shape covers, from the signed distance (pixels, < 0 inside)."""
    return min(1.0, max(0.0, 0.5 - distance))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def draw(size, blade_radius, rounded):
    """RGBA rows of one icon: `blade_radius` is a fraction of the size; `rounded` gives the
    background rounded corners (a maskable icon fills its whole square)."""
    rows = []
    c = (size - 1) / 2.0
    corner = size * 0.22
    outer = size * blade_radius
    tooth = outer * 0.16
    for y in range(size):
        row = bytearray()
        for x in range(size):
            dx, dy = x - c, y - c
            alpha = 1.0
            if rounded:
                # Rounded square: distance to a box shrunk by the corner radius.
                qx = max(abs(dx) - (size / 2.0 - corner), 0.0)
                qy = max(abs(dy) - (size / 2.0 - corner), 0.0)
                alpha = coverage(math.hypot(qx, qy) - corner)
            colour = SKY
            r = math.hypot(dx, dy)
            angle = (math.atan2(dy, dx) / (2 * math.pi)) % 1.0
            # Saw teeth: the rim rises along each tooth and drops at its tip.
            phase = (angle * TEETH) % 1.0
            rim = outer - tooth + tooth * phase
            blade = coverage(r - rim)
            shade = 0.5 + 0.5 * math.cos((angle - 0.125) * 2 * math.pi)
            colour = mix(colour, mix(BLADE_SHADE, BLADE, shade), blade)
            colour = mix(colour, HUB, coverage(r - outer * 0.42))
            colour = mix(colour, RUNNER, coverage(r - outer * 0.20))
            row += bytes(int(round(v * 255)) for v in colour)
            row.append(int(round(alpha * 255)))
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: icons.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "icon-192.png"), 192, draw(192, 0.36, True))
    write_png(os.path.join(out, "icon-512.png"), 512, draw(512, 0.36, True))
    # Maskable: the launcher crops to its own shape; everything that matters stays inside
    # the middle 80 %.
    write_png(os.path.join(out, "icon-maskable-512.png"), 512, draw(512, 0.30, False))


if __name__ == "__main__":
    main()
