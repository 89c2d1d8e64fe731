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


def player_icon(kind):
    """The video player's bar: white shapes on a clear ground, 18 points square."""
    c = Canvas(36, 36)
    if kind == "play":
        c.shape(lambda x, y: x >= 9 and abs(y - 18) <= (29 - x) * 0.62, WHITE)
    elif kind == "pause":
        c.rect(9, 7, 15, 29, WHITE, radius=1)
        c.rect(21, 7, 27, 29, WHITE, radius=1)
    elif kind == "button_forward":
        c.shape(lambda x, y: x >= 7 and abs(y - 18) <= (25 - x) * 0.62, WHITE)
        c.rect(25, 7, 29, 29, WHITE, radius=1)
    elif kind == "big":
        for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            cx, cy = 18 + 12 * sx, 18 + 12 * sy
            c.polyline([(cx - 8 * sx, cy), (cx, cy), (cx, cy - 8 * sy)], 3, WHITE)
    elif kind == "small":
        for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            cx, cy = 18 + 4 * sx, 18 + 4 * sy
            c.polyline([(cx + 8 * sx, cy), (cx, cy), (cx, cy + 8 * sy)], 3, WHITE)
    return c


def progress_thumb():
    c = Canvas(30, 30)
    c.disc(15, 15, 8, WHITE)
    c.disc(15, 15, 4, THEME)
    return c


# The home tab, the news lists, the article page and its share sheet.

def thumb_up(color):
    c = Canvas(24, 24)
    c.rect(2, 10, 7, 22, color, radius=1)
    c.shape(lambda x, y: 8 <= x <= 21 and 10 <= y <= 22 and (y >= 10 + (x - 8) * 0.0), color)
    c.shape(lambda x, y: 9 <= x <= 15 and 2 <= y <= 11 and abs(x - 12) <= 3 - (y - 2) * 0.1, color)
    return c


def share_icon():
    c = Canvas(36, 36)
    c.polyline([(9, 18), (27, 8)], 2.5, GREY)
    c.polyline([(9, 18), (27, 28)], 2.5, GREY)
    for cx, cy in ((9, 18), (27, 8), (27, 28)):
        c.disc(cx, cy, 5, GREY)
    return c


def share_target(kind):
    c = Canvas(88, 80)
    colors = {"wechat": (62, 185, 60, 255), "circleoffriends": (240, 150, 40, 255),
              "qq": (40, 160, 230, 255), "microblog": (226, 60, 50, 255)}
    color = colors[kind]
    c.disc(44, 40, 36, color)
    if kind == "wechat":
        c.disc(36, 36, 15, WHITE)
        c.disc(54, 46, 12, WHITE)
        c.disc(31, 33, 2.5, color)
        c.disc(41, 33, 2.5, color)
    elif kind == "circleoffriends":
        c.ring(44, 40, 20, 12, WHITE)
        c.polyline([(44, 20), (52, 34)], 4, WHITE)
        c.polyline([(64, 40), (50, 46)], 4, WHITE)
        c.polyline([(44, 60), (36, 46)], 4, WHITE)
        c.polyline([(24, 40), (38, 34)], 4, WHITE)
    elif kind == "qq":
        c.shape(lambda x, y: ((x - 44) / 14) ** 2 + ((y - 38) / 19) ** 2 <= 1, WHITE)
        c.disc(39, 32, 2.5, color)
        c.disc(49, 32, 2.5, color)
        c.rect(30, 44, 58, 48, (255, 200, 40, 255), radius=2)
    else:
        c.shape(lambda x, y: ((x - 42) / 20) ** 2 + ((y - 44) / 14) ** 2 <= 1, WHITE)
        c.disc(40, 45, 7, color)
        c.disc(40, 45, 3, WHITE)
        c.polyline([(56, 22), (64, 30)], 3, WHITE)
    return c


def flame():
    c = Canvas(28, 28)
    red = (240, 80, 60, 255)
    c.shape(lambda x, y: ((x - 14) / 10) ** 2 + ((y - 18) / 9) ** 2 <= 1 or
            (y < 18 and abs(x - 14 + (y - 18) * 0.2) <= (y - 2) * 0.55), red)
    c.shape(lambda x, y: ((x - 14) / 5) ** 2 + ((y - 21) / 5) ** 2 <= 1, (255, 200, 60, 255))
    return c


def chevron_right(w, h, color, stroke):
    c = Canvas(w, h)
    c.polyline([(stroke, stroke), (w - stroke, h / 2), (stroke, h - stroke)], stroke, color)
    return c


def horn():
    c = Canvas(28, 28)
    orange = (250, 150, 40, 255)
    c.rect(3, 10, 10, 18, orange, radius=1)
    c.shape(lambda x, y: 9 <= x <= 22 and abs(y - 14) <= 4 + (x - 9) * 0.7, orange)
    c.ring(22, 14, 6, 4.5, orange)
    return c


def module_icon(kind):
    c = Canvas(106, 106)
    colors = {"brand": (250, 120, 80, 255), "information": THEME, "college": (80, 190, 130, 255)}
    color = colors[kind]
    c.rect(0, 0, 106, 106, color, radius=20)
    if kind == "brand":
        c.shape(lambda x, y: abs(x - 53) / 28 + abs(y - 53) / 28 <= 1, WHITE)
        c.shape(lambda x, y: abs(x - 53) / 14 + abs(y - 53) / 14 <= 1, color)
    elif kind == "information":
        c.rect(28, 26, 78, 80, WHITE, radius=4)
        for y in (38, 50, 62):
            c.rect(36, y, 70, y + 5, color)
    else:
        c.shape(lambda x, y: abs(x - 53) / 34 + abs(y - 44) / 15 <= 1, WHITE)
        c.rect(36, 48, 70, 70, WHITE, radius=5)
    return c


def banner(width, height, top, bottom, label_bars):
    c = Canvas(width, height)
    c.vertical_gradient(top, bottom)
    for i, (x0, y0, x1, y1) in enumerate(label_bars):
        c.rect(x0, y0, x1, y1, (255, 255, 255, 200 - 50 * i), radius=(y1 - y0) / 2)
    return c


def empty_box():
    c = Canvas(200, 200)
    c.ring(100, 100, 70, 64, GREY)
    c.rect(70, 80, 130, 130, GREY, radius=6)
    c.rect(76, 86, 124, 124, WHITE, radius=4)
    c.polyline([(70, 80), (100, 60), (130, 80)], 5, GREY)
    return c


def home_images():
    images = {
        "icon_good_normal": thumb_up(GREY),
        "icon_good_selected": thumb_up((240, 80, 60, 255)),
        "icon_share": share_icon(),
        "icon_hot": flame(),
        "btn_right": chevron_right(16, 30, GREY, 3),
        "icon_news": horn(),
        "img_banner": banner(750, 300, (120, 170, 245, 255), (80, 140, 238, 255),
                             [(60, 200, 420, 230), (60, 244, 300, 264)]),
        "placeholder": banner(750, 380, (225, 225, 225, 255), (205, 205, 205, 255), []),
        "home_banner": banner(750, 380, (90, 150, 240, 255), (60, 110, 210, 255),
                              [(60, 260, 460, 296), (60, 312, 320, 336)]),
        "nonedata": empty_box(),
    }
    for kind in ("wechat", "circleoffriends", "qq", "microblog"):
        images[kind] = share_target(kind)
    for kind in ("brand", "information", "college"):
        images["icon_" + kind] = module_icon(kind)
    return images


# The personal centre.

def default_portrait(size, background):
    c = Canvas(size, size)
    c.disc(size / 2, size / 2, size / 2, background)
    c.disc(size / 2, size * 0.4, size * 0.18, WHITE)
    c.shape(lambda x, y: (x - size / 2) ** 2 + (y - size * 0.95) ** 2 <= (size * 0.33) ** 2 and
            (x - size / 2) ** 2 + (y - size / 2) ** 2 <= (size / 2) ** 2, WHITE)
    return c


def personal_icon(kind):
    c = Canvas(44, 44)
    if kind == "news":
        c.rect(4, 9, 40, 35, THEME, radius=4)
        c.polyline([(7, 13), (22, 24), (37, 13)], 3, WHITE)
    elif kind == "download":
        c.polyline([(22, 5), (22, 28)], 4, THEME)
        c.polyline([(12, 19), (22, 29), (32, 19)], 4, THEME)
        c.rect(6, 34, 38, 39, THEME, radius=2)
    elif kind == "setup":
        c.shape(lambda x, y: abs(math.sin(4 * math.atan2(y - 22, x - 22))) < 0.7 and
                (x - 22) ** 2 + (y - 22) ** 2 <= 19 ** 2 or (x - 22) ** 2 + (y - 22) ** 2 <= 15 ** 2,
                THEME)
        c.disc(22, 22, 6, WHITE)
    else:
        c.ring(22, 24, 17, 13, THEME)
        c.rect(3, 22, 11, 36, THEME, radius=3)
        c.rect(33, 22, 41, 36, THEME, radius=3)
    return c


def tip_icon():
    c = Canvas(34, 34)
    c.disc(17, 17, 16, (178, 178, 178, 255))
    c.rect(15, 7, 19, 20, WHITE, radius=2)
    c.disc(17, 25.5, 2.5, WHITE)
    return c


def news_picture():
    c = Canvas(90, 90)
    c.rect(0, 0, 90, 90, (229, 236, 250, 255), radius=10)
    c.rect(20, 26, 70, 64, THEME, radius=5)
    c.polyline([(24, 30), (45, 47), (66, 30)], 4, WHITE)
    return c


def personal_images():
    return {
        "pho_default": default_portrait(116, (200, 208, 222, 255)),
        "btn_enter": chevron_right(18, 32, GREY, 3.5),
        "icon_newssss": personal_icon("news"),
        "icon_download": personal_icon("download"),
        "icon_setup": personal_icon("setup"),
        "icon_service": personal_icon("service"),
        "icon_tip": tip_icon(),
        "hide": eye(False),
        "logo1": logo(),
        "myNewsList_pho": news_picture(),
    }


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
    for kind in ("play", "pause", "button_forward", "big", "small"):
        images[kind] = player_icon(kind)
    images["icon_progress"] = progress_thumb()
    for kind in ("home", "college", "product", "personal"):
        images[f"tab_{kind}"] = tab_icon(kind, GREY)
        images[f"tab_{kind}_selected"] = tab_icon(kind, THEME)
    images.update(home_images())
    images.update(personal_images())
    only = set(sys.argv[1:])
    for name, canvas in images.items():
        if only and name not in only:
            continue
        canvas.save(os.path.join(out, name + "@2x.png"))
        print("wrote", name)


if __name__ == "__main__":
    main()
