#!/usr/bin/env python3
"""Draws the add-on's icons from vector shapes and writes them as PNG files into Icons/.

The generated files are committed, so a build needs neither this script nor anything it uses;
run it again after changing a picture:

    python3 Resources/DrawIcons.py              # rewrite Resources/Icons/*.png
    python3 Resources/DrawIcons.py --preview D  # also write enlarged contact sheets into D

Only the standard library: shapes are rasterised here with signed distances (a pixel's coverage
is how far its centre lies inside the shape's edge, clamped to one pixel), and PNG is written with
zlib and struct. Every picture is designed on the 96 dpi pixel grid; the 192 dpi image is the same
drawing at twice the scale, so edges that sit on whole pixels stay sharp in both.
"""

import argparse
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_DIR = os.path.join(HERE, "Icons")

BLUE = (47, 111, 208)  # the compass needle's blue, as the palette's compass draws it
DARK_GREY = (80, 80, 80)
MID_GREY = (150, 150, 150)
WHITE = (255, 255, 255)
INK = (34, 34, 34)


# --- Shapes: each is a signed distance in design units, negative inside. ---------------------


class Disc:
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def bounds(self):
        return (self.cx - self.r, self.cy - self.r, self.cx + self.r, self.cy + self.r)

    def distance(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r


class Ring:
    """A circle stroked with `width`, centred on radius r."""

    def __init__(self, cx, cy, r, width):
        self.cx, self.cy, self.r, self.half = cx, cy, r, width / 2

    def bounds(self):
        e = self.r + self.half
        return (self.cx - e, self.cy - e, self.cx + e, self.cy + e)

    def distance(self, x, y):
        return abs(math.hypot(x - self.cx, y - self.cy) - self.r) - self.half


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


class Stroke:
    """A polyline stroked with `width` and round ends and joins."""

    def __init__(self, points, width):
        self.points, self.half = points, width / 2

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs) - self.half, min(ys) - self.half, max(xs) + self.half, max(ys) + self.half)

    def distance(self, x, y):
        d = min(
            _segment_distance(x, y, a[0], a[1], b[0], b[1])
            for a, b in zip(self.points, self.points[1:])
        )
        return d - self.half


class Polygon:
    """A closed polygon, filled by the even-odd rule."""

    def __init__(self, points):
        self.points = points

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs), min(ys), max(xs), max(ys))

    def distance(self, x, y):
        pts = self.points
        d = float("inf")
        inside = False
        for i in range(len(pts)):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % len(pts)]
            d = min(d, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d


def arc_points(cx, cy, r, start_deg, end_deg, steps=12):
    """Points along a circular arc, angles in degrees with y downwards (0 = right, 90 = down)."""
    return [
        (
            cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
            cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
        )
        for i in range(steps + 1)
    ]


# --- Rasterising ------------------------------------------------------------------------------


class Canvas:
    """Premultiplied RGBA floats, painted shape by shape with the 'over' operator."""

    def __init__(self, width, height, scale):
        self.width, self.height, self.scale = width, height, scale
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, colour, alpha=1.0):
        x0, y0, x1, y1 = shape.bounds()
        s = self.scale
        left = max(0, int(math.floor(x0 * s - 1)))
        top = max(0, int(math.floor(y0 * s - 1)))
        right = min(self.width, int(math.ceil(x1 * s + 1)))
        bottom = min(self.height, int(math.ceil(y1 * s + 1)))
        r, g, b = (c / 255.0 for c in colour)
        for py in range(top, bottom):
            for px in range(left, right):
                # Distance in output pixels from the pixel's centre to the edge.
                d = shape.distance((px + 0.5) / s, (py + 0.5) / s) * s
                coverage = min(1.0, max(0.0, 0.5 - d)) * alpha
                if coverage <= 0.0:
                    continue
                p = self.pixels[py * self.width + px]
                keep = 1.0 - coverage
                p[0] = r * coverage + p[0] * keep
                p[1] = g * coverage + p[1] * keep
                p[2] = b * coverage + p[2] * keep
                p[3] = coverage + p[3] * keep

    def rgba_rows(self):
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.pixels[y * self.width + x]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(
                    min(255, int(round(c / a * 255))) for c in (r, g, b)
                ) + bytes([min(255, int(round(a * 255)))])
            rows.append(bytes(row))
        return rows


def png_file(width, height, colour_type, rows):
    """PNG bytes of 8-bit rows (colour type 6 RGBA, 2 RGB), unfiltered, no ancillary chunks:
    the same picture always gives the same bytes with the same zlib."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


# --- The pictures: each paints a design of `size` units onto a canvas. ------------------------


def paint_compass(canvas, ticks):
    """Round compass symbol on an 18 × 18 grid: a white face in a grey ring and a needle whose
    northern half is blue, pointing up."""
    canvas.fill(Disc(9, 9, 8.4), WHITE)
    canvas.fill(Ring(9, 9, 7.8, 1.2), DARK_GREY)
    if ticks:
        for angle in range(0, 360, 45):
            if angle in (90, 270):
                continue  # the needle marks north and south
            c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
            inner = 5.9 if angle % 90 == 0 else 6.4
            canvas.fill(Stroke([(9 + c * inner, 9 + s * inner), (9 + c * 7.0, 9 + s * 7.0)], 0.5), DARK_GREY)
    canvas.fill(Polygon([(9, 2.6), (11.3, 9), (6.7, 9)]), BLUE)
    canvas.fill(Polygon([(6.7, 9), (11.3, 9), (9, 15.4)]), MID_GREY)
    canvas.fill(Disc(9, 9, 0.9), WHITE)


def paint_info(canvas):
    """An "i" in a circle on an 18 × 18 grid: white letter on a blue disc."""
    canvas.fill(Disc(9, 9, 8), BLUE)
    canvas.fill(Disc(9, 5.2, 1.35), WHITE)
    canvas.fill(Polygon([(7.9, 7.6), (10.1, 7.6), (10.1, 14), (7.9, 14)]), WHITE)


def paint_logo(canvas, ink):
    """The lettering "tolvo." on a 34 × 20 grid, drawn as strokes of one width: baseline 15.5,
    x-height 6.5, ascenders up to 5.7, so the word sits in the middle of the item. The full stop
    is blue in both themes."""
    w = 1.7

    def at(points):
        return [(x, y + 1.5) for x, y in points]

    # t: stem with a hook into the baseline, and its bar
    canvas.fill(Stroke(at([(2.6, 4.4), (2.6, 12.0)] + arc_points(4.2, 12.0, 1.6, 180, 90, 6)), w), ink)
    canvas.fill(Stroke(at([(1.0, 7.6), (4.9, 7.6)]), w), ink)
    # o
    canvas.fill(Ring(8.7, 12.25, 2.45, w), ink)
    # l
    canvas.fill(Stroke(at([(13.3, 4.2), (13.3, 13.1)]), w), ink)
    # v
    canvas.fill(Stroke(at([(15.6, 7.6), (18.2, 13.1), (20.8, 7.6)]), w), ink)
    # o
    canvas.fill(Ring(25.1, 12.25, 2.45, w), ink)
    # .
    canvas.fill(Disc(30.4, 14.4, 1.15), BLUE)


def render(design_width, design_height, scale, paint):
    width, height = round(design_width * scale), round(design_height * scale)
    canvas = Canvas(width, height, scale)
    paint(canvas)
    return width, height, canvas.rgba_rows()


# Icon files: (file name, design size, scale, painter). The 96 dpi image is the design at scale
# 1, the 192 dpi one at scale 2; the module's own icon comes in the seven sizes Windows shows.
def icon_table():
    table = []
    for name, w, h, paint in (
        ("Compass", 18, 18, lambda c: paint_compass(c, ticks=False)),
        ("LogoDark", 34, 20, lambda c: paint_logo(c, INK)),
        ("LogoWhite", 34, 20, lambda c: paint_logo(c, WHITE)),
        ("Info", 18, 18, paint_info),
    ):
        table.append(("%s_96.png" % name, w, h, 1, paint))
        table.append(("%s_192.png" % name, w, h, 2, paint))
    for size in (16, 24, 32, 48, 64, 128, 256):
        table.append(
            ("Module_%d.png" % size, 18, 18, size / 18.0, lambda c, s=size: paint_compass(c, ticks=s >= 32))
        )
    return table


# --- Previews: enlarged contact sheets on a light and a dark background, for a person to look at.


def write_preview(directory, images):
    os.makedirs(directory, exist_ok=True)
    groups = (
        ("icons", 12, [i for i in images if not i[0].startswith("Module_")]),
        ("module", 2, [i for i in images if i[0].startswith("Module_")]),
    )
    for (group, zoom, members), (label, background) in (
        (g, b) for g in groups for b in (("light", (240, 240, 240)), ("dark", (50, 50, 50)))
    ):
        write_sheet(os.path.join(directory, "%s-%s.png" % (group, label)), members, zoom, background)


def write_sheet(path, images, zoom, background):
    pad = 8
    sheet_w = sum(w * zoom + pad for _, w, _, _ in images) + pad
    sheet_h = max(h * zoom for _, _, h, _ in images) + 2 * pad
    sheet = [bytearray(bytes(background) * sheet_w) for _ in range(sheet_h)]
    x = pad
    for _, w, h, rows in images:
        for y in range(h * zoom):
            src = rows[y // zoom]
            dest = sheet[pad + y]
            for xx in range(w * zoom):
                i = (xx // zoom) * 4
                a = src[i + 3] / 255.0
                for k in range(3):
                    dest[(x + xx) * 3 + k] = int(round(src[i + k] * a + background[k] * (1 - a)))
        x += w * zoom + pad
    with open(path, "wb") as f:
        f.write(png_file(sheet_w, sheet_h, 2, sheet))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=ICON_DIR, help="folder for the PNG files (default: %(default)s)")
    parser.add_argument("--preview", metavar="DIR", help="also write enlarged contact sheets into DIR")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    images = []
    for name, w, h, scale, paint in icon_table():
        width, height, rows = render(w, h, scale, paint)
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(png_file(width, height, 6, rows))
        images.append((name, width, height, rows))
        print("%s %dx%d" % (name, width, height))
    if args.preview:
        write_preview(args.preview, images)


if __name__ == "__main__":
    main()
