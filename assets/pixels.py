#!/usr/bin/env python3
"""Turns XPM pixel drawings into a 4-bit palette PNG.

usage: pixels.py OUT.png LAYER.xpm [LAYER.xpm ...]

Later layers are drawn over earlier ones; their "None" pixels let the
layer below show through. Only the sixteen VGA colours are accepted, so
the icon looks the same on any desktop and never needs dithering.
"""

import re
import struct
import sys
import zlib

# Indexed in the usual VGA order so the files stay stable between runs.
VGA = [
    0x000000, 0x800000, 0x008000, 0x808000,
    0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, ncolours, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            colours[key] = None
        else:
            rgb = int(value.lstrip("#"), 16)
            if rgb not in VGA:
                sys.exit(f"{path}: {value} is not a VGA colour")
            colours[key] = VGA.index(rgb)
    rows = strings[1 + ncolours:1 + ncolours + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        sys.exit(f"{path}: rows do not match {width}x{height}")
    return width, height, [[colours[r[i:i + cpp]] for i in range(0, len(r), cpp)] for r in rows]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def write_png(path, width, height, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter: tiny images gain nothing from one
        for i in range(0, width, 2):
            raw.append(row[i] << 4 | (row[i + 1] if i + 1 < width else 0))
    palette = b"".join(struct.pack(">I", c)[1:] for c in VGA)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", palette))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def main():
    out, layers = sys.argv[1], sys.argv[2:]
    width, height, picture = read_xpm(layers[0])
    for layer in layers[1:]:
        w, h, pixels = read_xpm(layer)
        if (w, h) != (width, height):
            sys.exit(f"{layer}: size differs from {layers[0]}")
        for y in range(height):
            for x in range(width):
                if pixels[y][x] is not None:
                    picture[y][x] = pixels[y][x]
    if any(p is None for row in picture for p in row):
        sys.exit(f"{out}: the picture must be opaque")
    write_png(out, width, height, picture)


if __name__ == "__main__":
    main()
