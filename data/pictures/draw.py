#!/usr/bin/env python3
"""Draws the pictures of Meloran's own skins and About logos from shapes, gradients and strokes.

    draw.py PROGRAM_DIR

writes PROGRAM_DIR/skins/default (the main skin's pictures), PROGRAM_DIR/skins/settings (the
dialogs skin's) and PROGRAM_DIR/fun (the About form's logos), as they lie in the program's folder. Each skin picture comes at scale 1 and, as NAME_x2, at scale
2, drawn afresh at twice the size rather than stretched. A picture with rounded or soft edges has
an alpha mask NAME_8 beside it (grey, white opaque), since the player blends only through such
masks. Files are 8-bit RGB or grey PNG, what the player's own decoder reads. Only the standard
library is used, so any Python 3 draws the same bytes.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # per axis: every pixel is covered by 4 x 4 samples, so edges come out smooth


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Image:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]
        self.alpha = [1.0] * (width * height)

    def blend(self, x, y, colour, cover):
        if cover <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.pixels[y * self.width + x]
        for i in range(3):
            p[i] += (colour[i] - p[i]) * cover

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y * self.width + x] = list(colour)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        span = max(1, y1 - y0 - 1)
        for y in range(max(0, y0), min(self.height, y1)):
            self.fill(x0, y, x1, y + 1, mix(top, bottom, (y - y0) / span))

    def hgradient(self, x0, y0, x1, y1, left, right):
        span = max(1, x1 - x0 - 1)
        for x in range(max(0, x0), min(self.width, x1)):
            self.fill(x, y0, x + 1, y1, mix(left, right, (x - x0) / span))

    def shape(self, inside, box, colour, into_alpha=False):
        """Paints the points for which inside(x, y) holds, with the share of samples as coverage."""
        x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])),
                          int(math.ceil(box[2])), int(math.ceil(box[3])))
        step = 1.0 / SAMPLES
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                cover = hits / (SAMPLES * SAMPLES)
                if into_alpha:
                    i = y * self.width + x
                    self.alpha[i] = max(self.alpha[i], cover) if colour else min(self.alpha[i], 1 - cover)
                else:
                    self.blend(x, y, colour, cover)

    def gradient_shape(self, inside, top, bottom):
        """Paints the points for which inside(x, y) holds with a top-to-bottom gradient."""
        face = Image(self.width, self.height)
        face.vgradient(0, 0, self.width, self.height, top, bottom)
        step = 1.0 / SAMPLES
        for y in range(self.height):
            for x in range(self.width):
                hits = sum(inside(x + (i + 0.5) * step, y + (j + 0.5) * step)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                self.blend(x, y, face.pixels[y * self.width + x], hits / SAMPLES ** 2)

    def save(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(max(0, min(255, int(round(c)))) for c in self.pixels[y * self.width + x])
        write_png(path, self.width, self.height, 2, bytes(rows))

    def save_alpha(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            rows.extend(max(0, min(255, int(round(a * 255)))) for a in self.alpha[y * self.width:(y + 1) * self.width])
        write_png(path, self.width, self.height, 0, bytes(rows))


def write_png(path, width, height, colour_type, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def in_round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x >= x1 or y < y0 or y >= y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def in_polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def in_stroke(segments, width):
    """Inside a polyline of the given pen width, with round ends."""
    half = width / 2

    def inside(x, y):
        for (ax, ay), (bx, by) in segments:
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = 0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half:
                return True
        return False
    return inside


def in_ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def bounds(points, pad=0):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


# The palette: a dark blue-grey ground, a blue accent, a teal display.
GROUND_TOP = rgb("#1c2535")
GROUND_BOTTOM = rgb("#0f141d")
PANEL = rgb("#121924")
BOX = rgb("#1b2433")
BOX_EDGE = rgb("#2e3b52")
FOCUS_EDGE = rgb("#5aa8ff")
ACCENT_TOP = rgb("#4a8fe0")
ACCENT_BOTTOM = rgb("#2a63b2")
LIGHT = rgb("#e9eef6")
LCD = rgb("#0c2528")
LCD_EDGE = rgb("#2f7074")
LIST = rgb("#131a25")
LIST_LINE = rgb("#1d2635")


# Each drawing takes the scale s and returns the Image, its size being the design size times s.

def solid(colour, size=3):
    return lambda s: Image(size * s, size * s, colour)


def ground(s):
    image = Image(8 * s, 64 * s)
    image.vgradient(0, 0, 8 * s, 64 * s, GROUND_TOP, GROUND_BOTTOM)
    return image


def caption(s):
    image = Image(8 * s, 22 * s)
    image.vgradient(0, 0, 8 * s, 21 * s, rgb("#35619c"), rgb("#213f6b"))
    image.fill(0, 21 * s, 8 * s, 22 * s, rgb("#5b8ccc"))
    return image


def status(s):
    image = Image(8 * s, 20 * s)
    image.vgradient(0, 0, 8 * s, 20 * s, rgb("#222c3c"), rgb("#161d29"))
    image.fill(0, 0, 8 * s, 1 * s, rgb("#34425a"))
    return image


def row(s):
    image = Image(8 * s, 20 * s, LIST)
    image.fill(0, 19 * s, 8 * s, 20 * s, LIST_LINE)
    return image


def bar(top, bottom):
    def draw(s):
        image = Image(8 * s, 20 * s)
        image.vgradient(0, 0, 8 * s, 20 * s, top, bottom)
        return image
    return draw


def rounded_box(fill, edge, edge_width=1, radius=4, size=9):
    """A nine-part box: rounded corners of the given radius, one design pixel of middle."""
    def draw(s):
        image = Image(size * s, size * s, fill)
        image.alpha = [0.0] * (image.width * image.height)
        outer = in_round_rect(0, 0, size * s, size * s, radius * s)
        inner = in_round_rect(edge_width * s, edge_width * s, (size - edge_width) * s, (size - edge_width) * s,
                              max(0.5, (radius - edge_width) * s))
        image.pixels = [list(edge) for _ in image.pixels]
        image.shape(inner, (0, 0, size * s, size * s), fill)
        image.shape(outer, (0, 0, size * s, size * s), True, into_alpha=True)
        return image
    return draw


def icon_up(s):
    image = Image(16 * s, 16 * s, LIGHT)
    image.alpha = [0.0] * (image.width * image.height)
    w = 2.0 * s
    bend = [((12 * s, 13 * s), (12 * s, 7 * s)), ((12 * s, 7 * s), (5 * s, 7 * s))]
    head = [(2 * s, 7 * s), (7 * s, 2.5 * s), (7 * s, 11.5 * s)]
    image.shape(in_stroke(bend, w), (0, 0, 16 * s, 16 * s), True, into_alpha=True)
    image.shape(in_polygon(head), bounds(head, 1), True, into_alpha=True)
    return image


def icon_folder(s):
    image = Image(16 * s, 16 * s, rgb("#f2c14e"))
    image.alpha = [0.0] * (image.width * image.height)
    tab = in_round_rect(1 * s, 2.5 * s, 7 * s, 6 * s, 1 * s)
    body = in_round_rect(1 * s, 4 * s, 15 * s, 14 * s, 1.2 * s)
    front = in_round_rect(1 * s, 6 * s, 15 * s, 14 * s, 1.2 * s)
    full = (0, 0, 16 * s, 16 * s)
    image.shape(tab, full, rgb("#c9952a"))
    image.shape(body, full, rgb("#c9952a"))
    image.shape(front, full, rgb("#f5c95a"))
    for inside in (tab, body):
        image.shape(inside, full, True, into_alpha=True)
    return image


def icon_audio(s):
    image = Image(16 * s, 16 * s, rgb("#a8d8ff"))
    image.alpha = [0.0] * (image.width * image.height)
    full = (0, 0, 16 * s, 16 * s)
    heads = [in_ellipse(4.5 * s, 12 * s, 2.6 * s, 2.0 * s), in_ellipse(11.5 * s, 10.5 * s, 2.6 * s, 2.0 * s)]
    stems = in_stroke([((6.6 * s, 12 * s), (6.6 * s, 3.5 * s)), ((13.6 * s, 10.5 * s), (13.6 * s, 2 * s))], 1.4 * s)
    beam = in_polygon([(5.9 * s, 3 * s), (14.3 * s, 1.2 * s), (14.3 * s, 3.6 * s), (5.9 * s, 5.4 * s)])
    for inside in heads + [stems, beam]:
        image.shape(inside, full, True, into_alpha=True)
    return image


def meter(top, bottom, height=6):
    def draw(s):
        image = Image(8 * s, height * s)
        image.vgradient(0, 0, 8 * s, height * s, top, bottom)
        return image
    return draw


def thumb(s):
    """The thumb of the volume and position bars: a light rounded bead, 8 x 14."""
    image = Image(8 * s, 14 * s, LIGHT)
    image.alpha = [0.0] * (image.width * image.height)
    full = (0, 0, 8 * s, 14 * s)
    image.shape(in_round_rect(0.5 * s, 0.5 * s, 7.5 * s, 13.5 * s, 3 * s), full, rgb("#9fb6d6"))
    image.shape(in_round_rect(1.5 * s, 1.5 * s, 6.5 * s, 12.5 * s, 2 * s), full, LIGHT)
    image.shape(in_round_rect(0.5 * s, 0.5 * s, 7.5 * s, 13.5 * s, 3 * s), full, True, into_alpha=True)
    return image


def arrow_button(direction, pressed):
    """The seek buttons, 24 x 20: a rounded key with a double triangle pointing left or right."""
    def draw(s):
        w, h = 24 * s, 20 * s
        image = Image(w, h, PANEL)
        image.alpha = [0.0] * (w * h)
        key = in_round_rect(0.5 * s, 0.5 * s, w - 0.5 * s, h - 0.5 * s, 4 * s)
        face = in_round_rect(1.5 * s, 1.5 * s, w - 1.5 * s, h - 1.5 * s, 3 * s)
        image.shape(key, (0, 0, w, h), BOX_EDGE if not pressed else FOCUS_EDGE)
        top, bottom = (rgb("#2b3950"), rgb("#1a2332")) if not pressed else (rgb("#2a5a9a"), rgb("#1e4272"))
        image.gradient_shape(face, top, bottom)
        sign = -1 if direction == "left" else 1
        for dx in (-3.5, 3.5):
            cx = 12 * s + dx * s
            tri = [(cx - sign * 3.5 * s, 5.5 * s), (cx + sign * 3.5 * s, 10 * s), (cx - sign * 3.5 * s, 14.5 * s)]
            image.shape(in_polygon(tri), bounds(tri, 1), LIGHT)
        image.shape(key, (0, 0, w, h), True, into_alpha=True)
        return image
    return draw


def speaker(on):
    """The volume indicator, 14 x 14: a speaker, with sound waves while the volume is above 0."""
    def draw(s):
        image = Image(14 * s, 14 * s, rgb("#9fe870") if on else rgb("#6b7a90"))
        image.alpha = [0.0] * (image.width * image.height)
        full = (0, 0, 14 * s, 14 * s)
        body = [(1 * s, 5 * s), (4 * s, 5 * s), (8 * s, 1.5 * s), (8 * s, 12.5 * s), (4 * s, 9 * s), (1 * s, 9 * s)]
        image.shape(in_polygon(body), full, True, into_alpha=True)
        if on:
            for r in (2.5, 5.0):
                arc = []
                for k in range(9):
                    a = math.radians(-50 + k * 12.5)
                    arc.append((8.5 * s + r * s * math.cos(a), 7 * s + r * s * math.sin(a)))
                image.shape(in_stroke(list(zip(arc, arc[1:])), 1.3 * s), full, True, into_alpha=True)
        else:
            cross = [((9.5 * s, 5 * s), (13 * s, 9 * s)), ((13 * s, 5 * s), (9.5 * s, 9 * s))]
            image.shape(in_stroke(cross, 1.3 * s), full, True, into_alpha=True)
        return image
    return draw


def button(top, bottom, edge):
    """A nine-part push button of the dialogs: rounded, 4 design pixels of border."""
    def draw(s):
        size = 9 * s
        image = Image(size, size, edge)
        image.alpha = [0.0] * (size * size)
        outer = in_round_rect(0, 0, size, size, 4 * s)
        inner = in_round_rect(1 * s, 1 * s, size - 1 * s, size - 1 * s, 3 * s)
        image.gradient_shape(inner, top, bottom)
        image.shape(outer, (0, 0, size, size), True, into_alpha=True)
        return image
    return draw


def emblem(s):
    """The player's emblem on the About form, 48 x 48: a note on a blue disc."""
    n = 48 * s
    image = Image(n, n)
    image.vgradient(0, 0, n, n, ACCENT_TOP, ACCENT_BOTTOM)
    image.alpha = [0.0] * (n * n)
    disc = in_ellipse(24 * s, 24 * s, 23 * s, 23 * s)
    image.shape(disc, (0, 0, n, n), True, into_alpha=True)
    full = (0, 0, n, n)
    image.shape(in_ellipse(17 * s, 33 * s, 6 * s, 4.6 * s), full, LIGHT)
    image.shape(in_stroke([((22.2 * s, 33 * s), (22.2 * s, 11 * s))], 3 * s), full, LIGHT)
    image.shape(in_polygon([(21 * s, 10 * s), (34 * s, 15 * s), (34 * s, 20 * s), (21 * s, 16 * s)]), full, LIGHT)
    return image


# Letters as strokes on a grid 4 wide and 6 high, for the logos.
LETTERS = {
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.7, 4), (3.3, 4)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 4), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 3), (4, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
}


def lettering(image, text, x, y, unit, pen, colour):
    segments = []
    for k, letter in enumerate(text):
        ox = x + k * 6 * unit
        for line in LETTERS[letter]:
            points = [(ox + px * unit, y + py * unit) for px, py in line]
            segments.extend(zip(points, points[1:]))
    image.shape(in_stroke(segments, pen), (x - pen, y - pen, x + len(text) * 6 * unit + pen, y + 6 * unit + pen), colour)


def logo(width, height, with_name):
    """A distributor logo: the maker's name on a blue plate, with the product's name below on the
    medium one."""
    def draw(s):
        image = Image(width, height, rgb("#ffffff"))
        image.vgradient(0, 0, width, height, ACCENT_TOP, ACCENT_BOTTOM)
        unit = min(height / (14 if with_name else 9), width / 26)
        text_width = 4 * 6 * unit - 2 * unit
        lettering(image, "ZARN", (width - text_width) / 2, unit * 1.5, unit, unit * 1.1, LIGHT)
        if with_name:
            small = unit * 0.55
            name_width = 7 * 6 * small - 2 * small
            lettering(image, "MELORAN", (width - name_width) / 2, unit * 10, small, small * 0.9, rgb("#cfe2ff"))
        return image
    return draw


DEFAULT_SKIN = {
    "ground": ground,
    "caption": caption,
    "status": status,
    "list": solid(LIST),
    "list_off": solid(rgb("#10151e")),
    "row": row,
    "row_selected": bar(ACCENT_TOP, ACCENT_BOTTOM),
    "row_pressed": bar(rgb("#6aa8f0"), rgb("#3b78c8")),
    "icon_up": icon_up,
    "icon_folder": icon_folder,
    "icon_audio": icon_audio,
    "panel": solid(PANEL),
    "display": rounded_box(LCD, LCD_EDGE),
    "display_focus": rounded_box(LCD, FOCUS_EDGE, edge_width=2),
    "box": rounded_box(BOX, BOX_EDGE),
    "box_focus": rounded_box(BOX, FOCUS_EDGE, edge_width=2),
    "clock_pressed": rounded_box(rgb("#15403f"), LCD_EDGE, radius=3),
    "meter_back": solid(rgb("#0a0e15")),
    "meter": meter(rgb("#8ef07a"), rgb("#2f9a3a")),
    "track_back": rounded_box(rgb("#0a0e15"), BOX_EDGE, radius=2, size=5),
    "track": rounded_box(ACCENT_TOP, ACCENT_BOTTOM, radius=2, size=5),
    "thumb": thumb,
    "seek_left": arrow_button("left", False),
    "seek_left_pressed": arrow_button("left", True),
    "seek_right": arrow_button("right", False),
    "seek_right_pressed": arrow_button("right", True),
    "speaker_on": speaker(True),
    "speaker_off": speaker(False),
    "scroll_space": solid(rgb("#0d121a")),
    "scroll_thumb": rounded_box(rgb("#3a4a64"), rgb("#4d6080"), radius=2, size=5),
    "scroll_thumb_pressed": rounded_box(rgb("#4a8fe0"), rgb("#6aa8f0"), radius=2, size=5),
}

SETTINGS_SKIN = {
    "ground": ground,
    "caption": caption,
    "button": button(rgb("#34445e"), rgb("#222d3f"), rgb("#4d6080")),
    "button_pressed": button(ACCENT_TOP, ACCENT_BOTTOM, rgb("#6aa8f0")),
    "emblem": emblem,
}

# The logos are shown as they are, at one size: their names are language texts.
LOGOS = {
    "zarn_small": logo(72, 30, False),
    "zarn_medium": logo(150, 72, True),
}


def draw_skin(pictures, folder):
    os.makedirs(folder, exist_ok=True)
    for name, draw in pictures.items():
        for scale, suffix in ((1, ""), (2, "_x2")):
            image = draw(scale)
            image.save(os.path.join(folder, name + suffix + ".png"))
            if min(image.alpha) < 1.0:
                image.save_alpha(os.path.join(folder, name + suffix + "_8.png"))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw.py PROGRAM_DIR")
    out = sys.argv[1]
    draw_skin(DEFAULT_SKIN, os.path.join(out, "skins", "default"))
    draw_skin(SETTINGS_SKIN, os.path.join(out, "skins", "settings"))
    fun = os.path.join(out, "fun")
    os.makedirs(fun, exist_ok=True)
    for name, draw in LOGOS.items():
        draw(1).save(os.path.join(fun, name + ".png"))


if __name__ == "__main__":
    main()
