#!/usr/bin/env python3
"""Makes the application icons from a level picture.

The icon is the block of a level picture that the game shows, scaled
nearest-neighbour so that its pixels stay sharp: PNGs of 48, 64 and 128
pixels and an SVG of one rectangle per run of equal pixels, laid out as in
the hicolor icon theme:

  packaging/icons/48x48/io.github.uchikomi.Uchikomi.png
  packaging/icons/64x64/io.github.uchikomi.Uchikomi.png
  packaging/icons/128x128/io.github.uchikomi.Uchikomi.png
  packaging/icons/scalable/io.github.uchikomi.Uchikomi.svg

Only the standard library is used; running it again gives byte-identical
files.

Usage: make_icons.py [picture.bmp [output-folder]]
       (default: assets/cg/7.bmp and packaging/icons beside tools/)
"""

import os
import struct
import sys
import zlib

ICON_NAME = "io.github.uchikomi.Uchikomi"
SIZES = (48, 64, 128)
# The cat of level 7: the shown block, less a rim of its cloth, so that the
# face fills the icon.
CROP = (3, 5, 40)  # left, top, edge


def read_bmp(path):
    """Uncompressed 24- or 32-bit BMP as rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("%s: not a BMP file" % path)
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits not in (24, 32) or compression not in (0, 3) or width <= 0 or height == 0:
        raise ValueError("%s: only uncompressed 24- and 32-bit BMPs are read" % path)
    step = bits // 8
    row_size = (width * step + 3) // 4 * 4
    rows = []
    for i in range(abs(height)):
        start = offset + i * row_size
        row = data[start:start + width * step]
        if len(row) < width * step:
            raise ValueError("%s: truncated pixel data" % path)
        rows.append([(row[x * step + 2], row[x * step + 1], row[x * step])
                     for x in range(width)])
    if height > 0:  # bottom-up
        rows.reverse()
    return rows


def crop(rows, left, top, edge):
    if top + edge > len(rows) or left + edge > len(rows[0]):
        raise ValueError("crop box lies outside the picture")
    return [row[left:left + edge] for row in rows[top:top + edge]]


def scale(rows, size):
    """Nearest neighbour, sampling each target pixel at its centre."""
    edge = len(rows)
    pick = [(2 * i + 1) * edge // (2 * size) for i in range(size)]
    return [[rows[y][x] for x in pick] for y in pick]


def png_bytes(rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg_text(rows):
    """One rectangle per horizontal run of a colour, in picture pixels."""
    edge = len(rows)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
             'viewBox="0 0 %d %d" shape-rendering="crispEdges">' % (128, 128, edge, edge)]
    for y, row in enumerate(rows):
        x = 0
        while x < edge:
            end = x + 1
            while end < edge and row[end] == row[x]:
                end += 1
            lines.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>'
                         % ((x, y, end - x) + row[x]))
            x = end
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print(path)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    source = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "cg", "7.bmp")
    out = argv[2] if len(argv) > 2 else os.path.join(here, "..", "packaging", "icons")
    block = crop(read_bmp(source), *CROP)
    for size in SIZES:
        folder = "%dx%d" % (size, size)
        write(os.path.join(out, folder, ICON_NAME + ".png"), png_bytes(scale(block, size)))
    write(os.path.join(out, "scalable", ICON_NAME + ".svg"), svg_text(block).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv)
