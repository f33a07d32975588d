#!/usr/bin/env python3
"""Draws the title picture and the ten level pictures into assets/cg/.

Each picture is a 64x64 uncompressed 24-bit BMP.  The game shows only the
top-left 50x50 block, ten times magnified, so every motif lives there; the
rest of the bitmap stays black.  The rows under the title texts (about
14..27) are kept dark or mid-toned so white and aqua text stays readable.

Everything is computed from fixed shapes and a fixed hash, so running the
script again gives byte-identical files.

Usage: make_pictures.py [output-folder]   (default: assets/cg beside tools/)
"""

import math
import os
import struct
import sys

SIZE = 64   # bitmap edge
VIEW = 50   # shown block edge

BAYER4 = (
    (0, 8, 2, 10),
    (12, 4, 14, 6),
    (3, 11, 1, 9),
    (15, 7, 13, 5),
)


def hash2(x, y, seed=0):
    """Stable 32-bit hash of a pixel position, for sprinkled details."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return h ^ (h >> 16)


def mix(c0, c1, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def dither_pick(palette, t, x, y):
    """Colour of a banded gradient at t in [0, 1], ordered-dithered."""
    t = min(max(t, 0.0), 1.0)
    pos = t * (len(palette) - 1)
    i = int(pos)
    frac = pos - i
    if i < len(palette) - 1 and frac > (BAYER4[y % 4][x % 4] + 0.5) / 16:
        i += 1
    return palette[i]


class Canvas:
    def __init__(self, background=(0, 0, 0)):
        self.px = [[background] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):
        """Filled rectangle, both corners inclusive."""
        for y in range(max(y0, 0), min(y1, SIZE - 1) + 1):
            for x in range(max(x0, 0), min(x1, SIZE - 1) + 1):
                self.px[y][x] = c

    def shade(self, fn, x0=0, y0=0, x1=VIEW - 1, y1=VIEW - 1):
        """Colour each pixel of a box by fn(x, y) -> colour or None (keep)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                c = fn(x, y)
                if c is not None:
                    self.put(x, y, c)

    def vgrad(self, y0, y1, palette, x0=0, x1=VIEW - 1):
        span = max(y1 - y0, 1)
        self.shade(lambda x, y: dither_pick(palette, (y - y0) / span, x, y),
                   x0, y0, x1, y1)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
            yc = y + 0.5
            xs = []
            n = len(pts)
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.ceil(b - 0.5))):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def sprite(self, x0, y0, rows, colours):
        """Draw a character map; '.' and ' ' are transparent."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in colours:
                    self.put(x0 + i, y0 + j, colours[ch])

    def blank_outside_view(self):
        for y in range(SIZE):
            for x in range(SIZE):
                if x >= VIEW or y >= VIEW:
                    self.px[y][x] = (0, 0, 0)


# ---------------------------------------------------------------- title

FONT = {
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "C": [".XXXX", "X....", "X....", "X....", "X....", "X....", ".XXXX"],
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "I": ["XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
}


def draw_word(cv, text, x, y, top, bottom, shadow):
    for ch in text:
        glyph = FONT[ch]
        w = len(glyph[0])
        for j, row in enumerate(glyph):
            for i, bit in enumerate(row):
                if bit == "X":
                    cv.put(x + i + 1, y + j + 1, shadow)
        for j, row in enumerate(glyph):
            colour = top if j < 3 else bottom
            for i, bit in enumerate(row):
                if bit == "X":
                    cv.put(x + i, y + j, colour)
        x += w + 1


def key_cap(cv, x, y, w, h, face, edge, light):
    cv.rect(x, y, x + w - 1, y + h - 1, face)
    cv.rect(x, y + h - 1, x + w - 1, y + h - 1, edge)
    cv.rect(x, y, x + w - 1, y, light)


def title():
    cv = Canvas()
    cv.vgrad(0, 49, [(22, 30, 44), (26, 36, 54), (34, 44, 66), (40, 50, 74)])
    # faint dot grid, like a desk mat
    cv.shade(lambda x, y: (44, 56, 80) if x % 6 == 3 and y % 6 == 3 else None,
             0, 12, 49, 27)
    draw_word(cv, "UCHIKOMI", 3, 2,
              (255, 214, 90), (240, 160, 50), (120, 60, 30))
    for x in range(3, 47):
        cv.put(x, 11, (200, 110, 40) if x % 2 else (150, 80, 36))

    # keyboard
    cv.rect(0, 29, 49, 49, (58, 56, 64))
    cv.rect(0, 29, 49, 29, (96, 94, 104))
    cv.rect(0, 30, 49, 30, (44, 42, 50))
    face, edge, light = (222, 210, 182), (150, 138, 116), (242, 234, 214)
    for y, off, n in ((32, 1, 8), (37, 3, 6), (42, 5, 6)):
        for k in range(n):
            x = off + k * 6
            key_cap(cv, x, y, 5, 4, face, edge, light)
    # the key being struck sits one pixel lower and glows orange
    cv.rect(21, 37, 25, 40, (58, 56, 64))
    key_cap(cv, 21, 38, 5, 4, (246, 140, 56), (176, 82, 30), (255, 190, 120))
    # enter key
    key_cap(cv, 39, 37, 10, 4, (120, 170, 214), (70, 110, 150), (170, 206, 236))
    key_cap(cv, 41, 42, 8, 4, (120, 170, 214), (70, 110, 150), (170, 206, 236))
    # space bar
    key_cap(cv, 11, 47, 26, 3, face, edge, light)
    return cv


# ---------------------------------------------------------------- 1: hills

def level1():
    cv = Canvas()
    cv.vgrad(0, 24, [(84, 146, 222), (112, 170, 232), (146, 196, 240),
                     (176, 214, 242)])
    # clouds
    for cx, cy, rx, ry in ((11, 6, 6, 2.6), (15, 5, 4, 3), (8, 7, 3.5, 2),
                           (37, 9, 5, 2.2), (40, 8, 3.5, 2.6)):
        cv.ellipse(cx, cy, rx, ry, (236, 242, 250))
    cv.shade(lambda x, y: (200, 214, 236)
             if cv.get(x, y) == (236, 242, 250) and
             cv.get(x, y + 1) != (236, 242, 250) else None, 0, 0, 49, 14)
    # far hills
    cv.shade(lambda x, y: (104, 150, 150)
             if y >= 19 + 3 * math.sin(x / 6.0 + 1.0) else None, 0, 14, 49, 49)
    # mid hills
    cv.shade(lambda x, y: dither_pick([(92, 168, 80), (76, 148, 64)],
                                      (y - 22) / 10, x, y)
             if y >= 24 + 4 * math.sin(x / 8.0 + 3.6) else None, 0, 18, 49, 49)
    # front meadow
    cv.shade(lambda x, y: dither_pick([(128, 196, 82), (104, 178, 68),
                                       (82, 156, 56)], (y - 32) / 17, x, y)
             if y >= 33 + 3 * math.sin(x / 7.0) else None, 0, 28, 49, 49)
    # path winding to the front
    for y in range(33, 50):
        t = (y - 33) / 16
        cx = 30 - 8 * t + 2 * math.sin(y / 3.0)
        half = 0.6 + 3.2 * t
        for x in range(int(cx - half), int(cx + half) + 1):
            if cv.get(x, y)[1] > 140 or y > 36:
                cv.put(x, y, (214, 190, 132) if (x + y) % 5 else (196, 170, 112))
    # trees on the mid hill
    for tx, ty, r in ((8, 26, 3.2), (13, 27, 2.4), (42, 25, 3.0)):
        cv.rect(int(tx), int(ty + 1), int(tx), int(ty + r + 1), (96, 66, 44))
        cv.disc(tx + 0.5, ty, r, (44, 110, 52))
        cv.disc(tx - 0.3, ty - 0.8, r * 0.55, (70, 140, 64))
    # small house with a red roof
    cv.rect(33, 28, 39, 32, (236, 222, 196))
    cv.polygon([(32, 28), (36.5, 24), (41, 28)], (196, 56, 48))
    cv.rect(35, 30, 36, 32, (120, 80, 52))
    cv.put(38, 29, (110, 160, 210))
    # flowers in the meadow
    cv.shade(lambda x, y: ((246, 226, 80) if hash2(x, y, 1) % 3 else
                           (240, 120, 150))
             if hash2(x, y, 7) % 23 == 0 and cv.get(x, y)[1] > 150 and
             cv.get(x, y)[0] < 140 else None, 0, 35, 49, 49)
    return cv


# ---------------------------------------------------------------- 2: sea

def level2():
    cv = Canvas()
    horizon = 30
    cv.vgrad(0, horizon - 1, [(92, 36, 96), (150, 48, 92), (208, 76, 72),
                              (240, 126, 56), (250, 170, 70)])
    sun = (255, 200, 86)
    cv.disc(25, horizon, 8.5, (252, 176, 72))
    cv.disc(25, horizon, 7.5, sun)
    # thin cloud bands cross the sun
    for y, x0, x1 in ((22, 12, 24), (25, 26, 40), (13, 30, 46), (9, 2, 14)):
        for x in range(x0, x1 + 1):
            cv.put(x, y, (180, 70, 96) if y < 20 else (226, 110, 84))
    cv.vgrad(horizon, 49, [(48, 44, 112), (34, 34, 92), (22, 24, 66)])
    # reflection: shimmering dashes under the sun
    for y in range(horizon, 50):
        t = (y - horizon) / (49 - horizon)
        half = 6 - 2 * t
        for x in range(int(25 - half - 2), int(25 + half + 3)):
            h = hash2(x, y, 3) % 7
            d = abs(x + 0.5 - 25)
            if h < 3 and d < half + 1:
                cv.put(x, y, (250, 180, 80) if d < half * 0.5 else (224, 120, 70))
    # wave crests
    for y in range(horizon + 2, 50, 3):
        for x in range(0, 50):
            if hash2(x // 3, y, 5) % 5 == 0 and abs(x - 25) > 9:
                cv.put(x, y, (80, 70, 150))
    # sail boat silhouette
    boat = (28, 18, 40)
    cv.polygon([(36, 35), (45, 35), (43, 37), (38, 37)], boat)
    cv.polygon([(40.5, 26), (40.5, 34.5), (35.5, 34.5)], boat)
    cv.polygon([(41.5, 28), (41.5, 34.5), (44, 34.5)], boat)
    # birds
    for bx, by in ((8, 15), (12, 13), (42, 18)):
        cv.put(bx - 1, by, boat)
        cv.put(bx + 1, by, boat)
        cv.put(bx, by + 1, boat)
    return cv


# ---------------------------------------------------------------- 3: night

def level3():
    cv = Canvas()
    cv.vgrad(0, 40, [(8, 10, 36), (14, 20, 56), (24, 34, 82), (42, 54, 108)])
    # stars
    def star(x, y):
        h = hash2(x, y, 11)
        if h % 37 == 0:
            return (250, 240, 170) if h % 3 else (190, 200, 240)
        if h % 43 == 0:
            return (80, 90, 140)
        return None
    cv.shade(star, 0, 0, 49, 36)
    for sx, sy in ((9, 6), (20, 16), (44, 26)):
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            cv.put(sx + dx, sy + dy, (200, 196, 140))
        cv.put(sx, sy, (255, 250, 210))
    # crescent moon with a soft halo
    cv.disc(35, 11, 9.5, (30, 40, 88))
    cv.disc(35, 11, 8.0, (40, 52, 104))
    moon = (250, 226, 130)
    cv.shade(lambda x, y: moon
             if (x + 0.5 - 35) ** 2 + (y + 0.5 - 11) ** 2 <= 6.5 ** 2 and
             (x + 0.5 - 32) ** 2 + (y + 0.5 - 9) ** 2 > 5.8 ** 2 else None,
             25, 0, 45, 20)
    cv.put(37, 13, (220, 190, 110))
    cv.put(38, 9, (220, 190, 110))
    # far hills and near hills
    cv.shade(lambda x, y: (26, 34, 62)
             if y >= 34 + 3 * math.sin(x / 5.0 + 0.5) else None, 0, 28, 49, 49)
    cv.shade(lambda x, y: (14, 18, 34)
             if y >= 40 + 3 * math.sin(x / 9.0 + 2.0) else None, 0, 34, 49, 49)
    # pines
    for px, py, hgt in ((6, 36, 8), (10, 38, 6), (45, 35, 9)):
        for j in range(hgt):
            half = (j + 1) * 0.35 + (j % 3) * 0.3
            for x in range(int(px - half), int(px + half) + 1):
                cv.put(x, py + j, (12, 16, 30))
    # cottage with lit windows
    cv.rect(25, 39, 33, 44, (22, 24, 42))
    cv.polygon([(24, 39), (29, 35), (34, 39)], (18, 20, 36))
    cv.rect(27, 40, 28, 41, (250, 200, 90))
    cv.rect(31, 40, 31, 42, (250, 200, 90))
    cv.rect(31, 36, 31, 36, (22, 24, 42))
    return cv


# ---------------------------------------------------------------- 4: sakura

def level4():
    cv = Canvas()
    cv.vgrad(0, 38, [(128, 178, 226), (150, 194, 232), (178, 208, 236)])
    # distant hill
    cv.shade(lambda x, y: (150, 186, 150)
             if y >= 34 + 2 * math.sin(x / 6.0) else None, 0, 30, 49, 49)
    cv.vgrad(38, 49, [(128, 186, 96), (104, 166, 80)])
    # trunk and branches
    bark, bark_dark = (104, 66, 52), (72, 44, 38)
    cv.polygon([(21, 46), (29, 46), (27, 38), (26.5, 28), (23.5, 28), (23, 38)],
               bark)
    cv.polygon([(25, 30), (14, 20), (16, 19), (26, 28)], bark)
    cv.polygon([(25, 30), (36, 19), (38, 21), (27, 31)], bark)
    cv.polygon([(24, 26), (22, 14), (24, 14), (26, 26)], bark)
    cv.rect(27, 32, 27, 45, bark_dark)
    cv.rect(21, 46, 29, 46, bark_dark)
    # blossom crown: layered blobs
    blobs = ((12, 17, 7), (24, 11, 9), (37, 16, 7.5), (18, 22, 6), (31, 22, 6),
             (8, 24, 4.5), (42, 24, 4.5), (24, 19, 6))
    deep, mid, light = (204, 104, 150), (236, 150, 186), (250, 196, 216)
    for cx, cy, r in blobs:
        cv.disc(cx, cy + 1, r, deep)
    for cx, cy, r in blobs:
        cv.disc(cx - 0.6, cy - 0.4, r - 1, mid)
    # texture: sprinkled light and deep petals, branches peeking through
    def crown(x, y):
        c = cv.get(x, y)
        if c == mid:
            h = hash2(x, y, 21) % 11
            if h == 0:
                return light
            if h == 1:
                return deep
        return None
    cv.shade(crown, 0, 0, 49, 34)
    for x, y in ((17, 21), (18, 22), (33, 22), (34, 21), (23, 15), (23, 16)):
        cv.put(x, y, bark)
    # falling petals and petals on the ground
    for x, y in ((6, 34), (44, 33), (40, 39), (9, 42), (35, 44), (15, 37),
                 (46, 44), (3, 30)):
        cv.put(x, y, light)
    cv.shade(lambda x, y: mid if hash2(x, y, 9) % 13 == 0 else None,
             0, 44, 49, 49)
    return cv


# ---------------------------------------------------------------- 5: fuji

def level5():
    cv = Canvas()
    cv.vgrad(0, 36, [(54, 96, 176), (80, 128, 200), (130, 170, 218),
                     (176, 200, 228)])
    # red morning sun
    cv.disc(9, 8, 4.5, (222, 58, 46))
    cv.disc(8.3, 7.3, 1.4, (240, 110, 80))

    def mountain_top(x):
        # concave flanks with a flat summit
        d = abs(x + 0.5 - 26) - 3.5
        if d <= 0:
            return 9.0
        return 9.0 + 28 * (1 - math.exp(-d / 11.0)) + 0.06 * d

    snow_line = lambda x: 17.5 + 1.8 * math.sin(x * 1.7) + 0.6 * abs(x - 26) / 4
    body_l, body_d = (74, 88, 150), (52, 62, 118)

    def mountain(x, y):
        top = mountain_top(x)
        if y + 0.5 < top:
            return None
        if y < snow_line(x):
            return (214, 222, 240) if x < 26 else (184, 196, 224)
        return body_l if x < 26 - (y - 9) * 0.1 else body_d
    cv.shade(mountain, 0, 5, 49, 49)
    # ridges on the flanks
    for x0, x1, y in ((20, 17, 22), (33, 35, 22), (14, 11, 28), (38, 41, 29)):
        cv.line(x0, y, x1, y + 5, (44, 52, 100))
    # lake below with reflections
    cv.vgrad(39, 49, [(70, 110, 176), (50, 84, 150)])
    cv.shade(lambda x, y: (120, 150, 206)
             if hash2(x // 2, y, 4) % 6 == 0 else None, 0, 40, 49, 49)
    # wooded foothills and the shore
    cv.shade(lambda x, y: (40, 92, 64)
             if 35 + 2 * math.sin(x / 4.0) <= y <= 39 else None, 0, 32, 49, 39)
    cv.shade(lambda x, y: (30, 70, 52)
             if 37 + 1.5 * math.sin(x / 3.0 + 1) <= y <= 39 else None,
             0, 34, 49, 39)
    # reflected summit, dim
    cv.polygon([(22, 40), (30, 40), (27.5, 47), (24.5, 47)], (96, 116, 170))
    cv.polygon([(24.6, 45), (27.4, 45), (26.6, 48), (25.4, 48)], (150, 168, 206))
    return cv


# ---------------------------------------------------------------- 6: castle

def level6():
    cv = Canvas()
    cv.vgrad(0, 38, [(200, 114, 54), (222, 148, 66), (236, 178, 92),
                     (244, 202, 128)])
    # drifting clouds
    for cx, cy, rx, ry in ((8, 8, 6, 1.6), (42, 5, 5, 1.4), (44, 14, 4, 1.2)):
        cv.ellipse(cx, cy, rx, ry, (242, 190, 112))
    wall, wall_shade = (226, 216, 196), (190, 180, 164)
    roof, roof_hi = (52, 92, 96), (86, 134, 132)
    stone, stone_d = (128, 118, 110), (96, 88, 84)

    # stone base, battered
    cv.polygon([(10, 45), (40, 45), (36, 36), (14, 36)], stone)
    cv.shade(lambda x, y: stone_d if (y % 3 == 0 or
                                      (x + (y // 3) * 3) % 6 == 0) and
             cv.get(x, y) == stone else None, 8, 36, 42, 45)

    def tier(y_wall, h_wall, x0, x1, eave):
        cv.rect(x0, y_wall, x1, y_wall + h_wall - 1, wall)
        cv.rect(x1 - 1, y_wall, x1, y_wall + h_wall - 1, wall_shade)
        # windows
        for x in range(x0 + 2, x1 - 1, 3):
            cv.put(x, y_wall + h_wall // 2, (40, 40, 48))
        # roof: swept eaves
        cv.polygon([(x0 - eave, y_wall), (x1 + 1 + eave, y_wall),
                    (x1 - 1, y_wall - 3), (x0 + 2, y_wall - 3)], roof)
        cv.put(x0 - eave, y_wall - 1, roof)
        cv.put(x1 + eave, y_wall - 1, roof)
        cv.rect(x0 + 2, y_wall - 3, x1 - 1, y_wall - 3, roof_hi)

    tier(31, 5, 15, 34, 3)
    tier(25, 3, 17, 32, 3)
    tier(19, 3, 19, 30, 2)
    tier(13, 3, 21, 28, 2)
    # gable on the middle tier
    cv.polygon([(22, 25), (27, 25), (24.5, 22.5)], roof)
    cv.put(24, 23, wall)
    # golden roof fish
    gold = (250, 200, 60)
    cv.put(22, 9, gold)
    cv.put(21, 8, gold)
    cv.put(27, 9, gold)
    cv.put(28, 8, gold)
    # trees around the base and the moat
    for cx, cy, r in ((4, 42, 5), (46, 41, 5), (9, 44, 3.5), (41, 44, 3.5)):
        cv.disc(cx, cy, r, (54, 100, 56))
        cv.disc(cx - 1, cy - 1, r * 0.5, (80, 130, 66))
    cv.vgrad(46, 49, [(70, 120, 150), (50, 96, 130)])
    cv.shade(lambda x, y: (120, 164, 186)
             if hash2(x // 3, y, 8) % 4 == 0 else None, 0, 46, 49, 49)
    return cv


# ---------------------------------------------------------------- 7: cat

CAT = [
    "...................................",
    "..KK.........................KK....",
    "..KGK.......................KGK....",
    "..KGGK.....................KGGK....",
    "..KGPGK...................KGPGK....",
    "..KGPPGK.................KGPPGK....",
    "..KGPPPGKKKKKKKKKKKKKKKKKGPPPGK....",
    "..KGPPPGGGGGDGGGGDGGGGDGGGPPPGK....",
    "..KGGPGGGGGGDGGGGDGGGGDGGGGPGGK....",
    ".KGGGGGGGGGGGDGGGDGGGDGGGGGGGGGK...",
    ".KGGGGGGGGGGGGGGGGGGGGGGGGGGGGGK...",
    "KGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGK..",
    "KDDGGGGKKKKGGGGGGGGGGGKKKKGGGGDDK..",
    "KGGGGGKYYYYKGGGGGGGGGKYYYYKGGGGGK..",
    "KGGGGKYYKKYYKGGGGGGGKYYKKYYKGGGGK..",
    "KDDGGKYYKKYYKGGGGGGGKYYKKYYKGGDDK..",
    "KGGGGKYWKKYYKGGGGGGGKYWKKYYKGGGGK..",
    "KGGGGGKYYYYKGGGGGGGGGKYYYYKGGGGGK..",
    "KGGGGGGKKKKGGGGGGGGGGGKKKKGGGGGGK..",
    "KGGGGGGGGGGGGGGPPPPGGGGGGGGGGGGGK..",
    ".KGGLLLLLGGGGGGGPPGGGGGGGLLLLLGGK..",
    ".KGGGGGGGGGGGGGGKKGGGGGGGGGGGGGK...",
    ".KGLLLLLLGGGGGKKGGKKGGGGGLLLLLLGK..",
    "..KGGGGGGGGGGGGGGGGGGGGGGGGGGGK....",
    "...KKGGGGGGGGGGGGGGGGGGGGGGGKK.....",
    ".....KKKGGGGGGGGGGGGGGGGGKKK.......",
    "........KKKKKKKKKKKKKKKKK..........",
]


def level7():
    cv = Canvas()
    red, red_d = (168, 38, 58), (140, 28, 48)
    cv.shade(lambda x, y: red_d if ((x // 5) + (y // 5)) % 2 else red)
    # seams of the checked cloth
    cv.shade(lambda x, y: (186, 58, 74) if (x % 10 == 0 or y % 10 == 0) else None)
    colours = {
        "K": (40, 36, 44),
        "G": (150, 150, 160),
        "D": (104, 104, 116),
        "P": (238, 150, 166),
        "Y": (200, 220, 90),
        "W": (246, 246, 236),
        "L": (208, 208, 214),
    }
    cv.sprite(7, 10, CAT, colours)
    # lighter muzzle around the nose
    cv.shade(lambda x, y: (186, 186, 194)
             if cv.get(x, y) == colours["G"] and
             ((x + 0.5 - 24.5) ** 2 / 36 + (y + 0.5 - 31.5) ** 2 / 9) <= 1
             else None, 10, 26, 40, 36)
    # collar and bell
    cv.rect(21, 36, 28, 36, (60, 110, 200))
    cv.disc(24.5, 38.5, 1.8, (250, 200, 60))
    cv.put(24, 38, (255, 240, 160))
    return cv


# ---------------------------------------------------------------- 8: fish

FISH = [
    "...........KKKKK...........",
    ".........KKOOOOOKK.........",
    ".......KKOOOOOOOOOK........",
    "......KYYYBYYYBYYYYK....KK.",
    ".....KYYYYBYYYBYYYYYK..KOOK",
    "....KYYWWYBYYYBYYYYYYKKOOOK",
    "...KYYWKKYBYYYBYYYYYYYKOOK.",
    "..KYYYWKKYBYYYBYYYYYYYYOOK.",
    "..KYYYYYYYBYYYBYYYYYYYYOOK.",
    "..KRYYYYYYBYYYBYYYYYYYKOOK.",
    "...KYYYYYYBYYYBYYYYYYKKOOOK",
    "....KYYYYYBYYYBYYYYYK..KOOK",
    ".....KKYYYBYYYBYYYKK....KK.",
    ".......KKOOOKKKOOKK........",
    ".........KKK...KK..........",
]


def level8():
    cv = Canvas()
    cv.vgrad(0, 49, [(36, 150, 170), (28, 124, 156), (22, 98, 136),
                     (16, 72, 112), (12, 52, 90)])
    # sun rays slanting down through the water
    for i, x0 in enumerate((4, 16, 30, 42)):
        for y in range(0, 44):
            x = x0 + y // 3
            if hash2(x, y, 13 + i) % 5:
                c = cv.get(x, y) if 0 <= x < 50 else None
                if c:
                    cv.put(x, y, mix(c, (120, 210, 210), 0.22))
    # sand and seaweed
    cv.shade(lambda x, y: ((200, 178, 120) if hash2(x, y, 2) % 5 else
                           (170, 148, 100))
             if y >= 46 + math.sin(x / 4.0) else None, 0, 42, 49, 49)
    for sx, h, ph in ((5, 16, 0.0), (9, 11, 1.3), (40, 18, 2.1), (45, 12, 0.7)):
        for j in range(h):
            x = sx + int(round(1.3 * math.sin(j / 2.2 + ph)))
            c = (40, 140, 70) if j % 4 else (30, 110, 56)
            cv.put(x, 47 - j, c)
            cv.put(x + 1, 47 - j, c)
    # coral
    coral = (232, 96, 110)
    for x0, y0, x1, y1 in ((30, 47, 30, 42), (30, 44, 28, 42), (30, 44, 33, 41),
                           (33, 41, 33, 39), (28, 42, 27, 40)):
        cv.line(x0, y0, x1, y1, coral)
    # fish
    colours = {
        "K": (30, 40, 70),
        "Y": (250, 206, 56),
        "B": (48, 88, 196),
        "O": (244, 140, 44),
        "W": (250, 250, 240),
        "R": (220, 80, 60),
    }
    cv.sprite(11, 17, FISH, colours)
    cv.put(15, 22, (250, 226, 120))
    # bubbles rising from the mouth
    for bx, by, r in ((11, 15, 1.4), (9, 10, 1.8), (12, 5, 1.2), (7, 3, 1.0)):
        inside = mix(cv.get(int(bx), int(by)), (140, 214, 220), 0.3)
        cv.disc(bx, by, r, (140, 214, 220))
        if r > 1.2:
            cv.disc(bx, by, r - 0.8, inside)
    # small fish in the distance
    for fx, fy in ((38, 8), (43, 11)):
        cv.rect(fx, fy, fx + 2, fy, (200, 120, 60))
        cv.put(fx + 3, fy - 1, (200, 120, 60))
        cv.put(fx + 3, fy + 1, (200, 120, 60))
    return cv


# ---------------------------------------------------------------- 9: rocket

ROCKET = [
    "....RR....",
    "...RRRR...",
    "..RRRRRR..",
    "..WWWWWL..",
    ".WWWWWWLL.",
    ".WWKKKWLL.",
    ".WKBBBKLL.",
    ".WKBCBKLL.",
    ".WKBBBKLL.",
    ".WWKKKWLL.",
    ".WWWWWWLL.",
    ".WWWWWWLL.",
    ".RRRRRRRR.",
    ".WWWWWWLL.",
    ".WWWWWWLL.",
    ".WWWWWWLL.",
    "RWWWWWWLLR",
    "RRWWWWWLRR",
    "RRRWWWWRRR",
    "RRR.DD.RRR",
    "RR......RR",
]


def level9():
    cv = Canvas()
    cv.vgrad(0, 49, [(34, 14, 62), (52, 20, 86), (78, 28, 110), (110, 40, 128),
                     (140, 54, 132)])

    def star(x, y):
        h = hash2(x, y, 31)
        if h % 47 == 0:
            return (236, 220, 250)
        if h % 41 == 0:
            return (150, 110, 190)
        return None
    cv.shade(star)
    # ringed planet at lower left
    ring = (230, 180, 110)
    cv.ellipse(9, 40, 11, 2.6, ring)
    cv.ellipse(9, 40, 9, 1.6, (78, 30, 110))
    cv.disc(9, 40, 6.5, (226, 122, 64))
    cv.shade(lambda x, y: (196, 92, 52) if y in (38, 42) else None, 3, 36, 15, 44)
    cv.shade(lambda x, y: ring
             if abs((x + 0.5 - 9) / 11) ** 2 + ((y + 0.5 - 40) / 2.6) ** 2 <= 1
             and not abs((x + 0.5 - 9) / 9) ** 2 + ((y + 0.5 - 40) / 1.6) ** 2 <= 1
             and y >= 40 else None, 0, 38, 21, 44)
    # small moon
    cv.disc(42, 8, 3, (170, 160, 200))
    cv.put(41, 7, (140, 130, 176))
    cv.put(43, 9, (140, 130, 176))
    # flame and smoke
    for y in range(31, 46):
        t = (y - 31) / 14
        half = 2.4 - 1.8 * t + 0.6 * math.sin(y * 1.3)
        for x in range(int(30 - half), int(30 + half) + 1):
            d = abs(x + 0.5 - 30) / max(half, 0.5)
            if d < 0.45 and t < 0.6:
                c = (255, 236, 150)
            elif d < 0.8:
                c = (252, 180, 60)
            else:
                c = (236, 96, 40)
            cv.put(x, y, c)
    for cx, cy, r in ((27, 45, 2.6), (33, 46, 2.4), (30, 48, 2.8), (24, 48, 2),
                      (36, 48, 2)):
        cv.disc(cx, cy, r, (168, 140, 176))
    colours = {
        "R": (214, 48, 56),
        "W": (222, 224, 236),
        "L": (170, 172, 192),
        "K": (70, 70, 90),
        "B": (70, 150, 220),
        "C": (190, 230, 250),
        "D": (90, 90, 110),
    }
    cv.sprite(25, 10, ROCKET, colours)
    return cv


# ---------------------------------------------------------------- 10: fireworks

def burst(cv, cx, cy, radius, rays, inner, outer, seed):
    for k in range(rays):
        a = 2 * math.pi * k / rays + seed * 0.37
        steps = int(radius)
        for s in range(2, steps + 1):
            if (s + k) % 2 and s < steps - 1:
                continue
            x = int(round(cx + math.cos(a) * s))
            y = int(round(cy + math.sin(a) * s * 0.95))
            cv.put(x, y, inner if s < radius * 0.6 else outer)
    for k in range(rays):
        a = 2 * math.pi * (k + 0.5) / rays + seed * 0.37
        x = int(round(cx + math.cos(a) * (radius + 1.5)))
        y = int(round(cy + math.sin(a) * (radius + 1.5) * 0.95))
        if hash2(x, y, seed) % 2:
            cv.put(x, y, outer)
    cv.put(int(cx), int(cy), inner)


def level10():
    cv = Canvas()
    cv.vgrad(0, 42, [(8, 6, 22), (14, 10, 34), (26, 16, 50), (56, 28, 66),
                     (88, 40, 72)])
    cv.shade(lambda x, y: (60, 50, 90) if hash2(x, y, 41) % 37 == 0 else None,
             0, 0, 49, 38)
    burst(cv, 24, 14, 11, 20, (255, 226, 120), (238, 70, 60), 1)
    burst(cv, 9, 26, 7, 14, (190, 250, 150), (60, 200, 100), 2)
    burst(cv, 41, 27, 7.5, 16, (230, 180, 250), (170, 80, 230), 3)
    burst(cv, 40, 7, 4, 10, (255, 200, 120), (240, 140, 40), 4)
    # trails of rising shells
    for y in range(30, 39, 2):
        cv.put(24, y, (150, 120, 80))
    # river bank skyline
    sky = (12, 10, 20)
    heights = (4, 6, 5, 8, 6, 3, 7, 9, 5, 4, 6, 5, 8, 4, 5, 7, 3)
    x = 0
    for i, h in enumerate(heights):
        w = 2 + i % 3
        cv.rect(x, 42 - h, x + w - 1, 42, sky)
        if h > 4:
            for wy in range(42 - h + 2, 42, 2):
                if hash2(x, wy, i) % 3 == 0:
                    cv.put(x + 1, wy, (240, 200, 90))
        x += w + (1 if i % 4 == 3 else 0)
    cv.rect(0, 43, 49, 49, (16, 14, 36))
    # reflections in the river
    def reflect(x, y):
        src = 42 - (y - 43) * 3 - 4
        if src < 0:
            return None
        c = cv.get(x, max(src, 0))
        if c[0] + c[1] + c[2] > 300 and hash2(x, y, 43) % 3:
            return mix(c, (16, 14, 36), 0.55)
        return (26, 22, 52) if hash2(x // 3, y, 47) % 5 == 0 else None
    cv.shade(reflect, 0, 44, 49, 49)
    return cv


PICTURES = [
    ("title", title),
    ("1", level1), ("2", level2), ("3", level3), ("4", level4),
    ("5", level5), ("6", level6), ("7", level7), ("8", level8),
    ("9", level9), ("10", level10),
]


def bmp_bytes(cv):
    row_size = (SIZE * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):   # bottom-up
        row = bytearray()
        for r, g, b in cv.px[y]:
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        pixels += row
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0,
                       len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def render(make):
    cv = make()
    cv.blank_outside_view()
    for row in cv.px:
        for c in row:
            if c is None or len(c) != 3 or not all(0 <= v <= 255 for v in c):
                raise ValueError("bad colour %r" % (c,))
    return cv


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "cg")
    os.makedirs(out, exist_ok=True)
    for name, make in PICTURES:
        path = os.path.join(out, name + ".bmp")
        with open(path, "wb") as f:
            f.write(bmp_bytes(render(make)))
        print(path)


if __name__ == "__main__":
    main(sys.argv)
