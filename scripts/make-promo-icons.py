#!/usr/bin/env python3
"""Writes the bundled promo icons data/promo/icons/*.png: one procedural picture per app of the
bundled descriptor and of the more-apps page's built-in list.

Deterministic and self-contained (zlib + struct, no image library): running it again writes the
same bytes. Each icon is a rounded tile with a two-colour gradient and a simple emblem.

Usage: scripts/make-promo-icons.py [output folder] [--size N]   (default: data/promo/icons, 256)
"""

import math
import os
import struct
import sys
import zlib

# name: (top colour, bottom colour, emblem, emblem colour)
ICONS = {
    "stuntline": ((255, 196, 40), (214, 70, 20), "ramp", (30, 24, 40)),
    "harbor_drift": ((40, 170, 220), (16, 48, 120), "wave", (240, 250, 255)),
    "sky_courier": ((140, 210, 255), (250, 160, 190), "plane", (250, 250, 250)),
    "pocket_rally": ((90, 210, 110), (20, 90, 50), "flag", (250, 250, 240)),
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rows):
    """rows: height lists of width (r, g, b, a) tuples."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def inside_emblem(kind, u, v):
    """u, v in 0..1 from the top left."""
    if kind == "ramp":  # a ramp with a wheel above it
        if v > 0.72 - 0.35 * u and v < 0.78 and 0.15 < u < 0.85:
            return True
        return (u - 0.62) ** 2 + (v - 0.32) ** 2 < 0.012
    if kind == "wave":
        crest = 0.55 + 0.08 * math.sin(u * math.pi * 3.0)
        return crest < v < crest + 0.12 and 0.12 < u < 0.88
    if kind == "plane":  # a paper plane: a triangle with a fold
        x, y = u - 0.2, v - 0.3
        return 0 < x < 0.6 and abs(y - 0.2) < 0.2 * (1.0 - x / 0.6) + 0.01 and not (abs(y - 0.2) < 0.015 and x > 0.1)
    if kind == "flag":  # a chequered flag on a pole
        if 0.22 < u < 0.27 and 0.18 < v < 0.85:
            return True
        if 0.27 <= u < 0.78 and 0.18 < v < 0.5:
            return (int((u - 0.27) / 0.085) + int((v - 0.18) / 0.08)) % 2 == 0
    return False


def icon(spec, size):
    top, bottom, emblem, ink = spec
    radius = size * 0.18
    rows = []
    for y in range(size):
        row = []
        t = y / (size - 1)
        base = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3))
        for x in range(size):
            # Rounded corners, with one pixel of soft edge.
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius
            alpha = 255 if d <= 0 else max(0, int(round(255 * (1.0 - d))))
            # The emblem's edge covered 4 x 4 times a pixel, so it stays smooth where the icon is
            # shown larger or smaller than drawn.
            cover = sum(inside_emblem(emblem, (x + (i + 0.5) / 4) / size, (y + (j + 0.5) / 4) / size)
                        for i in range(4) for j in range(4)) / 16.0
            colour = tuple(int(round(base[k] + (ink[k] - base[k]) * cover)) for k in range(3))
            row.append((colour[0], colour[1], colour[2], alpha))
        rows.append(row)
    return png(size, size, rows)


def main(argv):
    # The size the promo window shows them at on a 1280 x 720 screen.
    size = 256
    args = list(argv[1:])
    if "--size" in args:
        i = args.index("--size")
        size = int(args[i + 1])
        del args[i:i + 2]
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else os.path.join(here, "..", "data", "promo", "icons")
    os.makedirs(out, exist_ok=True)
    for name, spec in ICONS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(icon(spec, size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
