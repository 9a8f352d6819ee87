#!/usr/bin/env python3
"""png_to_ico.py IN.png OUT.ico: an icon file holding one PNG image (as Windows
Vista and later read them)."""
import struct
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: png_to_ico.py IN.png OUT.ico", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as f:
        png = f.read()
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        print(f"png_to_ico.py: {sys.argv[1]} is not a PNG file", file=sys.stderr)
        return 1
    width, height = struct.unpack(">II", png[16:24])
    if width > 256 or height > 256:
        print(f"png_to_ico.py: {width}x{height} is larger than an icon (256x256)", file=sys.stderr)
        return 1
    header = struct.pack("<HHH", 0, 1, 1)  # reserved, type 1 (icon), one image
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(sys.argv[2], "wb") as f:
        f.write(header + entry + png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
