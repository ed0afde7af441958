#!/usr/bin/env python3
"""Writes the command pictures (resources/images/commands/*.svg) from a few
shared shapes, so that every picture has the same grid, outline and palette.
Each picture is drawn on a 24-unit grid and reads at 16 and 24 pixels; fills
are mid-tone with an outline in a darker shade of the same colour, which keeps
them legible on light and dark themes alike. Run it after changing a shape:
    python3 scripts/make-command-icons.py
"""
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "images", "commands")

BLUE, BLUE_D = "#4C8ED9", "#1F5A9E"
PURPLE, PURPLE_D = "#9B6CD6", "#5E3A94"
YELLOW, YELLOW_D = "#F2C14E", "#A3780F"
GREEN, GREEN_D = "#46B050", "#22702A"
RED, RED_D = "#E0524A", "#97231D"
GREY, GREY_D = "#C9CDD2", "#6B7178"
PAPER, PAPER_D = "#F4F6F8", "#6B7178"
TEAL, TEAL_D = "#35A8A0", "#1A6B66"
ORANGE, ORANGE_D = "#F08C3A", "#9E4E0E"
INK = "#3A4048"


def folder(fill, dark):
    return (f'<path d="M2.5 6.5h7l2 2h10v11.5h-19z" fill="{fill}" stroke="{dark}" stroke-linejoin="round"/>'
            f'<path d="M2.5 10.5h19" stroke="{dark}" stroke-opacity=".5"/>')


def open_folder(fill, dark):
    return (f'<path d="M2.5 5.5h7l2 2h8v3" fill="{fill}" stroke="{dark}" stroke-linejoin="round"/>'
            f'<path d="M2.5 5.5v14h17l3-9h-17l-3 9" fill="{fill}" stroke="{dark}" stroke-linejoin="round"/>')


def sheet(lines=True):
    body = f'<path d="M5.5 2.5h9l4 4v15h-13z" fill="{PAPER}" stroke="{PAPER_D}" stroke-linejoin="round"/>' \
           f'<path d="M14.5 2.5v4h4" fill="none" stroke="{PAPER_D}" stroke-linejoin="round"/>'
    if lines:
        body += f'<path d="M8 10.5h8M8 13.5h8M8 16.5h5" stroke="{GREY_D}"/>'
    return body


def label(fill=YELLOW, dark=YELLOW_D):
    return (f'<g><path d="M3.5 5.5h10l6.5 6.5-6.5 6.5h-10z" fill="{fill}" '
            f'stroke="{dark}" stroke-linejoin="round"/><circle cx="7.5" cy="12" r="1.6" fill="#fff" '
            f'stroke="{dark}"/></g>')


def star(fill, dark, cx=12, cy=12, r=10):
    import math
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{dark}" stroke-linejoin="round"/>'


def ribbon(fill=RED, dark=RED_D):
    return f'<path d="M6.5 2.5h11v19l-5.5-5-5.5 5z" fill="{fill}" stroke="{dark}" stroke-linejoin="round"/>'


def badge(kind):
    """A small sign in the lower right corner: plus, minus, cross, pencil, arrows."""
    if kind == "plus":
        return (f'<circle cx="17.5" cy="17.5" r="5.5" fill="{GREEN}" stroke="{GREEN_D}"/>'
                '<path d="M17.5 14.5v6M14.5 17.5h6" stroke="#fff" stroke-width="2"/>')
    if kind == "minus":
        return (f'<circle cx="17.5" cy="17.5" r="5.5" fill="{RED}" stroke="{RED_D}"/>'
                '<path d="M14.5 17.5h6" stroke="#fff" stroke-width="2"/>')
    if kind == "cross":
        return (f'<circle cx="17.5" cy="17.5" r="5.5" fill="{RED}" stroke="{RED_D}"/>'
                '<path d="M15.3 15.3l4.4 4.4M19.7 15.3l-4.4 4.4" stroke="#fff" stroke-width="2"/>')
    if kind == "pencil":
        return (f'<path d="M12.5 22.5l1-4 8-8 3 3-8 8z" fill="{ORANGE}" stroke="{ORANGE_D}" '
                'stroke-linejoin="round"/><path d="M12.5 22.5l1-4 3 3z" fill="#3A4048"/>')
    if kind == "rescan":
        return (f'<circle cx="17.5" cy="17.5" r="5.5" fill="{GREEN}" stroke="{GREEN_D}"/>'
                '<path d="M20.3 16.3a3 3 0 1 0 0 2.4" fill="none" stroke="#fff" stroke-width="1.6"/>'
                '<path d="M21.3 13.8v3h-3" fill="none" stroke="#fff" stroke-width="1.6"/>')
    raise ValueError(kind)


def magnifier(cx=10, cy=10, r=6, fill="#DDEBFA"):
    return (f'<path d="M{cx + r * 0.7:.1f} {cy + r * 0.7:.1f}l{r * 0.95:.1f} {r * 0.95:.1f}" '
            f'stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{BLUE_D}" stroke-width="1.6"/>')


def wave(y=12, x0=4, x1=20, amp=5, colour=BLUE_D, width=1.6):
    step = (x1 - x0) / 8
    d = f"M{x0} {y}"
    heights = [0, -amp, amp * 0.8, -amp * 0.6, amp, -amp * 0.4, amp * 0.5, -amp * 0.2, 0]
    for i, h in enumerate(heights[1:], 1):
        d += f" L{x0 + i * step:.1f} {y + h:.1f}"
    return f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" stroke-linejoin="round"/>'


def arrow(direction):
    paths = {"left": "M20 12H5M11 5.5L4.5 12l6.5 6.5", "right": "M4 12h15M13 5.5l6.5 6.5-6.5 6.5",
             "up": "M12 20V5M5.5 11L12 4.5l6.5 6.5"}
    return (f'<path d="{paths[direction]}" fill="none" stroke="{BLUE_D}" stroke-width="3.2" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{paths[direction]}" fill="none" stroke="{BLUE}" stroke-width="1.6" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


def circle_sign(fill, dark, text):
    return (f'<circle cx="12" cy="12" r="9.5" fill="{fill}" stroke="{dark}"/>'
            f'<text x="12" y="16.6" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="13" '
            f'text-anchor="middle" fill="#fff">{text}</text>')


def gear():
    import math
    pts = []
    for i in range(16):
        r = 10 if i % 2 == 0 else 7.6
        a = i * math.pi / 8 + math.pi / 16
        pts.append(f"{12 + r * math.cos(a):.2f},{12 + r * math.sin(a):.2f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{GREY}" stroke="{GREY_D}" stroke-linejoin="round"/>'
            f'<circle cx="12" cy="12" r="3.2" fill="#fff" stroke="{GREY_D}"/>')


def loop_arrows():
    return (f'<path d="M5 13a7 7 0 0 1 12-5.5M19 11a7 7 0 0 1-12 5.5" fill="none" stroke="{TEAL_D}" '
            'stroke-width="3.4" stroke-linecap="round"/>'
            f'<path d="M5 13a7 7 0 0 1 12-5.5M19 11a7 7 0 0 1-12 5.5" fill="none" stroke="{TEAL}" '
            'stroke-width="1.8" stroke-linecap="round"/>'
            f'<path d="M18.5 3.5v5h-5zM5.5 20.5v-5h5z" fill="{TEAL}" stroke="{TEAL_D}" stroke-linejoin="round"/>')


def play(dx=0, scale=1.0):
    return (f'<path transform="translate({dx} 0) scale({scale})" d="M6.5 3.5l13 8.5-13 8.5z" fill="{GREEN}" '
            f'stroke="{GREEN_D}" stroke-linejoin="round"/>')


PICTURES = {
    "new-group": folder(BLUE, BLUE_D) + badge("plus"),
    "edit-group": folder(BLUE, BLUE_D) + badge("pencil"),
    "delete-group": folder(BLUE, BLUE_D) + badge("cross"),
    "remove-from-group": folder(BLUE, BLUE_D) + badge("minus"),
    "new-smart-group": folder(PURPLE, PURPLE_D) + '<path d="M8 13.5l2 2 4-4" fill="none" stroke="#fff" '
                       'stroke-width="1.8"/>' + badge("plus"),
    "edit-smart-group": folder(PURPLE, PURPLE_D) + badge("pencil"),
    "delete-smart-group": folder(PURPLE, PURPLE_D) + badge("cross"),
    "scan": wave(y=19, x0=2, x1=22, amp=2.5, colour=GREY_D, width=1.2) + magnifier(10, 9.5, 6.5)
            + wave(y=9.5, x0=5.5, x1=14.5, amp=3, colour=BLUE_D, width=1.3),
    "rescan": folder(YELLOW, YELLOW_D) + badge("rescan"),
    "purge": (f'<path d="M5.5 7.5h13l-1.2 14h-10.6z" fill="{GREY}" stroke="{GREY_D}" stroke-linejoin="round"/>'
              f'<path d="M3.5 5.5h17v2h-17zM9.5 3.5h5v2h-5z" fill="{GREY}" stroke="{GREY_D}" '
              f'stroke-linejoin="round"/><path d="M9.5 10.5v8M12 10.5v8M14.5 10.5v8" stroke="{GREY_D}"/>'),
    "locate": (f'<circle cx="12" cy="12" r="8" fill="#fff" stroke="{RED_D}" stroke-width="1.6"/>'
               f'<circle cx="12" cy="12" r="4" fill="{RED}" stroke="{RED_D}"/>'
               f'<path d="M12 1.5v5M12 17.5v5M1.5 12h5M17.5 12h5" stroke="{INK}" stroke-width="1.6"/>'),
    "show-in-file-manager": open_folder(YELLOW, YELLOW_D)
                            + f'<path d="M14 3.5h6.5V10M20.5 3.5l-7 7" fill="none" stroke="{BLUE_D}" '
                              'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
    "copy-path": (f'<path d="M3.5 2.5h10v13h-10z" fill="{PAPER}" stroke="{PAPER_D}"/>'
                  f'<path d="M9.5 8.5h11v13h-11z" fill="{PAPER}" stroke="{PAPER_D}"/>'
                  f'<path d="M12 12.5h6M12 15.5h6M12 18.5h4" stroke="{BLUE_D}"/>'),
    "launch-editor": sheet(False) + wave(y=12, x0=7, x1=17, amp=4, colour=BLUE_D, width=1.4) + badge("pencil"),
    "properties": sheet() + f'<circle cx="17.5" cy="17.5" r="5.5" fill="{BLUE}" stroke="{BLUE_D}"/>'
                  '<path d="M17.5 16.5v4" stroke="#fff" stroke-width="2"/><circle cx="17.5" cy="14.3" r="1.1" '
                  'fill="#fff"/>',
    "exit": (f'<path d="M3.5 2.5h11v19h-11z" fill="{ORANGE}" stroke="{ORANGE_D}" stroke-linejoin="round"/>'
             f'<circle cx="11.5" cy="12" r="1.2" fill="{ORANGE_D}"/>'
             f'<path d="M13 12h9M18.5 8.5L22 12l-3.5 3.5" fill="none" stroke="{INK}" stroke-width="2" '
             'stroke-linecap="round" stroke-linejoin="round"/>'),
    "set-tags": label(),
    "new-tag": label() + badge("plus"),
    "rename-tag": label() + badge("pencil"),
    "delete-tag": label() + badge("cross"),
    "new-tag-category": folder(YELLOW, YELLOW_D) + '<path d="M6 12.5h6l3 3-3 3h-6z" fill="#fff" stroke="#A3780F"/>' + badge("plus"),
    "rename-tag-category": folder(YELLOW, YELLOW_D) + '<path d="M6 12.5h6l3 3-3 3h-6z" fill="#fff" '
                           'stroke="#A3780F"/>' + badge("pencil"),
    "delete-tag-category": folder(YELLOW, YELLOW_D) + '<path d="M6 12.5h6l3 3-3 3h-6z" fill="#fff" '
                           'stroke="#A3780F"/>' + badge("cross"),
    "export": sheet() + f'<path d="M12 17.5h10M18.5 14l3.5 3.5-3.5 3.5" fill="none" stroke="{GREEN_D}" '
              'stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>',
    "bookmark": ribbon(),
    "add-bookmark": ribbon() + badge("plus"),
    "edit-bookmarks": ribbon() + badge("pencil"),
    "folders": (f'<path d="M2.5 3.5h19v17h-19z" fill="#fff" stroke="{GREY_D}"/>'
                f'<path d="M2.5 3.5h7v17h-7z" fill="{BLUE}" stroke="{BLUE_D}"/>'
                '<path d="M4.5 7.5h3M5.5 10.5h2M5.5 13.5h2M5.5 16.5h2" stroke="#fff"/>'),
    "waveform": (f'<path d="M2.5 4.5h19v15h-19z" fill="#fff" stroke="{GREY_D}"/>'
                 + wave(y=12, x0=4, x1=20, amp=5.5, colour=BLUE_D, width=1.6)),
    "mini-mode": (f'<path d="M2.5 4.5h13v15h-13z" fill="#fff" stroke="{GREY_D}"/>'
                  f'<path d="M2.5 4.5h13v2.5h-13z" fill="{GREY}" stroke="{GREY_D}"/>'
                  f'<path d="M16.5 2.5h5v19h-5z" fill="{BLUE}" stroke="{BLUE_D}"/>'),
    "play": play(),
    "stop": f'<path d="M5.5 5.5h13v13h-13z" fill="{BLUE}" stroke="{BLUE_D}" stroke-linejoin="round"/>',
    "loop": loop_arrows(),
    "auto-preview": play(-1.5) + f'<path d="M16 2.5l-3 7h3l-2 6 6-8h-3.2l2.2-5z" fill="{YELLOW}" '
                    f'stroke="{YELLOW_D}" stroke-linejoin="round"/>',
    "options": gear(),
    "file-types": sheet(False) + f'<path d="M10.5 17.5v-8l5-1.5v8" fill="none" stroke="{PURPLE_D}" '
                  f'stroke-width="1.6"/><circle cx="9.3" cy="17.5" r="1.8" fill="{PURPLE}" stroke="{PURPLE_D}"/>'
                  f'<circle cx="14.3" cy="16" r="1.8" fill="{PURPLE}" stroke="{PURPLE_D}"/>',
    "help": circle_sign(BLUE, BLUE_D, "?"),
    "about": circle_sign(TEAL, TEAL_D, "i"),
    "web-site": (f'<circle cx="12" cy="12" r="9.5" fill="#DDEBFA" stroke="{BLUE_D}"/>'
                 f'<path d="M2.5 12h19M12 2.5c-5 5-5 14 0 19M12 2.5c5 5 5 14 0 19M4.5 7h15M4.5 17h15" '
                 f'fill="none" stroke="{BLUE_D}"/>'),
    "back": arrow("left"),
    "forward": arrow("right"),
    "up": arrow("up"),
    "find": magnifier(10, 10, 6.5),
    # Fitting the preview to the song: a metronome, level bars, a note moved up or down.
    "sync-tempo": (f'<path d="M8 21.5l3-18h2l3 18z" fill="{ORANGE}" stroke="{ORANGE_D}" stroke-linejoin="round"/>'
                   f'<path d="M12 17L18.5 5" stroke="{INK}" stroke-width="1.6" stroke-linecap="round"/>'
                   f'<circle cx="16.8" cy="8.2" r="1.6" fill="{GREY}" stroke="{INK}"/>'),
    # Following a Link session: this program joined to two peers.
    "follow-link": (f'<path d="M7.5 10.8L16.5 6.5M7.5 13.2L16.5 17.5" stroke="{INK}" stroke-width="1.6" '
                    f'stroke-linecap="round"/><circle cx="5.5" cy="12" r="3" fill="{ORANGE}" stroke="{ORANGE_D}"/>'
                    f'<circle cx="18.5" cy="5.5" r="2.5" fill="{BLUE}" stroke="{BLUE_D}"/>'
                    f'<circle cx="18.5" cy="18.5" r="2.5" fill="{BLUE}" stroke="{BLUE_D}"/>'),
    "match-loudness": (f'<path d="M3.5 9.5h4v11h-4zM10 9.5h4v11h-4zM16.5 9.5h4v11h-4z" fill="{GREEN}" '
                       f'stroke="{GREEN_D}"/><path d="M2 6.5h20" stroke="{INK}" stroke-width="1.6" '
                       'stroke-dasharray="2 1.5"/>'),
    "only-turn-down": (f'<path d="M3.5 13.5h6v7h-6z" fill="{GREEN}" stroke="{GREEN_D}"/>'
                       f'<path d="M16.5 3.5v14M12 13l4.5 4.5 4.5-4.5" fill="none" stroke="{RED_D}" '
                       'stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>'),
    "transpose-up": (f'<circle cx="7.5" cy="17.5" r="3" fill="{PURPLE}" stroke="{PURPLE_D}"/>'
                     f'<path d="M10.5 17.5v-12" stroke="{PURPLE_D}" stroke-width="1.6"/>'
                     f'<path d="M18 19V5.5M14.5 9l3.5-3.5L21.5 9" fill="none" stroke="{BLUE_D}" '
                     'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'),
    "transpose-down": (f'<circle cx="7.5" cy="17.5" r="3" fill="{PURPLE}" stroke="{PURPLE_D}"/>'
                       f'<path d="M10.5 17.5v-12" stroke="{PURPLE_D}" stroke-width="1.6"/>'
                       f'<path d="M18 5v13.5M14.5 15l3.5 3.5 3.5-3.5" fill="none" stroke="{BLUE_D}" '
                       'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'),
    "screen-size": (f'<path d="M2.5 4.5h19v13h-19z" fill="#DDEBFA" stroke="{GREY_D}"/>'
                    f'<path d="M9 21.5h6M12 17.5v4" stroke="{GREY_D}" stroke-width="1.6"/>'),
}

for n in range(6):
    pic = star(GREY, GREY_D) if n == 0 else star(YELLOW, YELLOW_D)
    if n:
        pic += (f'<text x="12" y="15.6" font-family="DejaVu Sans, sans-serif" font-weight="bold" font-size="8.5" '
                f'text-anchor="middle" fill="{INK}">{n}</text>')
    PICTURES[f"rating{n}"] = pic
PICTURES["set-rating"] = star(YELLOW, YELLOW_D)

os.makedirs(OUT, exist_ok=True)
for name, body in sorted(PICTURES.items()):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" '
                f'fill="none" stroke-width="1">{body}</svg>\n')
print(len(PICTURES), "pictures in", os.path.normpath(OUT))
