"""Wraps PNG pictures into a Windows icon file, one entry each, as Windows
Vista and later read them: python3 WindowsIcon.py OUT.ico IN.png..."""
import struct
import sys


def size_of(png):
    # The IHDR chunk comes first: width and height after the signature,
    # the chunk's length and its name.
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", png[16:24])


def main(out, pictures):
    pngs = [open(name, "rb").read() for name in pictures]
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries = b""
    for png in pngs:
        width, height = size_of(png)
        if width > 256 or height > 256:
            raise SystemExit("an icon is at most 256 pixels a side")
        # 256 is written as 0; colour count, reserved, planes, bits per pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(png), offset)
        offset += len(png)
    with open(out, "wb") as ico:
        ico.write(header + entries + b"".join(pngs))


main(sys.argv[1], sys.argv[2:])
