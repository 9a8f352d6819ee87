#!/usr/bin/env python3
"""png_to_ico.py OUT.ico IN.png...: an icon file holding the given PNG images
(one per size, as Windows Vista and later read them)."""
import struct
import sys


def main() -> int:
    if len(sys.argv) < 3:
        print("usage: png_to_ico.py OUT.ico IN.png...", file=sys.stderr)
        return 2
    images = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            png = f.read()
        if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
            print(f"png_to_ico.py: {name} is not a PNG file", file=sys.stderr)
            return 1
        width, height = struct.unpack(">II", png[16:24])
        if width > 256 or height > 256:
            print(f"png_to_ico.py: {name} is {width}x{height}, larger than an icon (256x256)", file=sys.stderr)
            return 1
        images.append((width, height, png))
    header = struct.pack("<HHH", 0, 1, len(images))  # reserved, type 1 (icon), count
    entries = b""
    offset = 6 + 16 * len(images)
    for width, height, png in images:
        # 256 is written as 0; colour count 0, planes 1, 32 bits a pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(sys.argv[1], "wb") as f:
        f.write(header + entries + b"".join(png for _, _, png in images))
    return 0


if __name__ == "__main__":
    sys.exit(main())
