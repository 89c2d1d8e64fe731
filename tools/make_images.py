#!/usr/bin/env python3
"""Draws the app's bundle images into resources/images.

Run it again after changing a drawing; only the standard library is needed. Each image is
drawn for double-density screens and written as a plain RGBA PNG named "<name>@2x.png": two
pixels of the file make one point on the screen.
"""

import math
import os
import struct
import sys
import zlib

THEME = (80, 140, 238, 255)
WHITE = (255, 255, 255, 255)
GREY = (150, 150, 150, 255)
DARK = (90, 90, 90, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width, self.height = width, height
        self.pixels = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, color, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        alpha = color[3] / 255.0 * min(coverage, 1.0)
        dst = self.pixels[y * self.width + x]
        out_a = alpha + dst[3] / 255.0 * (1 - alpha)
        if out_a <= 0:
            return
        for i in range(3):
            dst[i] = round((color[i] * alpha + dst[i] * dst[3] / 255.0 * (1 - alpha)) / out_a)
        dst[3] = round(out_a * 255)

    def shape(self, inside, color, samples=3):
        """Fills every pixel by the share of sub-samples for which inside(x, y) holds."""
        for y in range(self.height):
            for x in range(self.width):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    self.blend(x, y, color, hits / samples ** 2)

    def rect(self, x0, y0, x1, y1, color, radius=0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
        self.shape(inside, color)

    def ring(self, cx, cy, r_outer, r_inner, color):
        self.shape(lambda x, y: r_inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r_outer ** 2, color)

    def disc(self, cx, cy, r, color):
        self.ring(cx, cy, r, 0, color)

    def polyline(self, points, width, color):
        def near(x, y):
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2:
                    return True
            return False
        self.shape(near, color)

    def vertical_gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            color = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
            for x in range(self.width):
                self.pixels[y * self.width + x] = list(color)

    def save(self, path):
        raw = b"".join(
            b"\x00" + bytes(v for px in self.pixels[y * self.width:(y + 1) * self.width] for v in px)
            for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def chevron_left(w, h, color, stroke):
    c = Canvas(w, h)
    c.polyline([(w * 0.8, h * 0.1), (w * 0.25, h * 0.5), (w * 0.8, h * 0.9)], stroke, color)
    return c


def start_page():
    w, h = 750, 1334
    c = Canvas(w, h)
    c.vertical_gradient((80, 140, 238, 255), (40, 90, 190, 255))
    c.ring(w / 2, h * 0.38, 116, 100, WHITE)
    c.polyline([(w / 2 - 60, h * 0.38 + 36), (w / 2 - 16, h * 0.38 - 12), (w / 2 + 16, h * 0.38 + 16),
                (w / 2 + 64, h * 0.38 - 44)], 18, WHITE)
    c.rect(w / 2 - 120, h * 0.80, w / 2 + 120, h * 0.80 + 12, (255, 255, 255, 160), radius=6)
    return c


def login_background():
    c = Canvas(750, 1334)
    c.vertical_gradient((244, 247, 253, 255), (232, 238, 250, 255))
    return c


def logo():
    w, h = 278, 295
    c = Canvas(w, h)
    c.rect(0, 0, w, h, THEME, radius=24)
    c.ring(w / 2, h * 0.45, 80, 66, WHITE)
    c.polyline([(w / 2 - 45, h * 0.45 + 25), (w / 2 - 12, h * 0.45 - 10), (w / 2 + 12, h * 0.45 + 12),
                (w / 2 + 48, h * 0.45 - 32)], 14, WHITE)
    return c


def phone_icon():
    c = Canvas(32, 49)
    c.rect(3, 2, 29, 47, GREY, radius=5)
    c.rect(7, 8, 25, 37, WHITE, radius=1)
    c.disc(16, 42, 2.5, WHITE)
    return c


def lock_icon():
    c = Canvas(35, 49)
    c.ring(17.5, 17, 11, 7, GREY)
    c.rect(2, 18, 33, 47, GREY, radius=4)
    c.disc(17.5, 31, 3.5, WHITE)
    c.rect(16, 31, 19, 39, WHITE)
    return c


def lock_again_icon():
    c = Canvas(35, 49)
    c.ring(17.5, 17, 11, 7, GREY)
    c.rect(2, 18, 33, 47, GREY, radius=4)
    c.polyline([(10, 32), (16, 38), (26, 26)], 3.5, WHITE)
    return c


def shield_icon():
    c = Canvas(39, 49)
    c.shape(lambda x, y: 3 <= x <= 36 and 3 <= y <= 46 and
            (y <= 26 or abs(x - 19.5) <= (46 - y) * 0.85), GREY)
    c.polyline([(11, 25), (17, 32), (29, 18)], 4, WHITE)
    return c


def eye(open_eye):
    w, h = 58, 30
    c = Canvas(w, h)
    c.shape(lambda x, y: ((x - w / 2) / 26) ** 2 + ((y - h / 2) / 12) ** 2 <= 1 and
            ((x - w / 2) / 22) ** 2 + ((y - h / 2) / 8.5) ** 2 >= 1, GREY)
    if open_eye:
        c.disc(w / 2, h / 2, 6, GREY)
    else:
        c.polyline([(10, 26), (48, 4)], 3.5, GREY)
    return c


def tab_icon(kind, color):
    c = Canvas(50, 50)
    if kind == "home":
        c.shape(lambda x, y: y >= 6 and y <= 24 and abs(x - 25) <= (y - 6) * 1.1, color)
        c.rect(12, 22, 38, 44, color, radius=2)
        c.rect(21, 31, 29, 44, WHITE)
    elif kind == "college":
        c.shape(lambda x, y: abs(x - 25) / 22 + abs(y - 17) / 9 <= 1, color)
        c.rect(14, 20, 36, 34, color, radius=4)
        c.polyline([(42, 18), (42, 36)], 3, color)
    elif kind == "product":
        c.rect(8, 30, 16, 44, color, radius=1)
        c.rect(21, 20, 29, 44, color, radius=1)
        c.rect(34, 8, 42, 44, color, radius=1)
    else:
        c.disc(25, 16, 10, color)
        c.shape(lambda x, y: y >= 30 and ((x - 25) / 18) ** 2 + ((y - 46) / 16) ** 2 <= 1 and y <= 46, color)
    return c


def questionnaire_icon():
    c = Canvas(130, 130)
    c.disc(65, 65, 62, THEME)
    c.rect(38, 28, 92, 102, WHITE, radius=6)
    for y in (46, 60, 74):
        c.rect(48, y, 82, y + 5, THEME, radius=2)
    c.polyline([(50, 88), (58, 95), (72, 82)], 5, THEME)
    return c


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
    os.makedirs(out, exist_ok=True)
    images = {
        "start page": start_page(),
        "icon_return": chevron_left(18, 32, WHITE, 4),
        "icon_backsss": chevron_left(18, 32, DARK, 4),
        "background": login_background(),
        "logo": logo(),
        "phone": phone_icon(),
        "password": lock_icon(),
        "verify": shield_icon(),
        "again": lock_again_icon(),
        "icon_hide": eye(False),
        "icon_open": eye(True),
        "icon_text": questionnaire_icon(),
    }
    for kind in ("home", "college", "product", "personal"):
        images[f"tab_{kind}"] = tab_icon(kind, GREY)
        images[f"tab_{kind}_selected"] = tab_icon(kind, THEME)
    only = set(sys.argv[1:])
    for name, canvas in images.items():
        if only and name not in only:
            continue
        canvas.save(os.path.join(out, name + "@2x.png"))
        print("wrote", name)


if __name__ == "__main__":
    main()
