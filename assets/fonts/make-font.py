#!/usr/bin/env python3
"""Makes the lock screen clock's font: a free ultra-light face renamed to the family the clock asks
for ("Helvetica Neue LT Pro"), so that registering the file supplies that family.

    make-clock-font.py SOURCE.ttf OUTPUT.ttf

SOURCE is DejaVu Sans ExtraLight (Debian's fonts-dejavu-extra). The names change, and the line's
height: the lock screen's clock is an 84-point line in an 85-point label, so the ascender and
descender are set to 0.85 and 0.16 of the em (DejaVu's own line is 1.16 em, which the label would
push down and clip). Outlines, advances, copyright and licence records stay as they are. The output
is the same bytes on every build (the head table's modification time is kept).
"""

import sys

from fontTools.ttLib import TTFont

FAMILY = "Helvetica Neue LT Pro"
STYLE = "UltraLight"
POSTSCRIPT = "HelveticaNeueLTPro-UltLt"

# name ID -> text (IDs 1/2 the style-linked family and style, 16/17 the typographic ones).
NAMES = {
    1: FAMILY,
    2: "Regular",
    3: f"{FAMILY} {STYLE}",
    4: f"{FAMILY} {STYLE}",
    6: POSTSCRIPT,
    16: FAMILY,
    17: STYLE,
}


ASCENDER, DESCENDER = 0.85, 0.16  # of the em


def set_line_height(font):
    em = font["head"].unitsPerEm
    ascender, descender = round(ASCENDER * em), round(DESCENDER * em)
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascender, -descender, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascender, -descender, 0
    os2.usWinAscent, os2.usWinDescent = ascender, descender


def main(argv):
    if len(argv) != 3:
        print("usage: make-clock-font.py SOURCE.ttf OUTPUT.ttf", file=sys.stderr)
        return 2
    source, output = argv[1], argv[2]
    try:
        font = TTFont(source, recalcTimestamp=False)
    except Exception as error:  # noqa: BLE001 - any failure to read is reported the same way
        print(f"make-clock-font: {source}: {error}", file=sys.stderr)
        return 1
    names = font["name"]
    for record in list(names.names):
        if record.nameID in NAMES:
            names.removeNames(nameID=record.nameID)
    for name_id, text in NAMES.items():
        names.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, English (US)
        names.setName(text, name_id, 1, 0, 0)      # Macintosh, Roman, English
    set_line_height(font)
    font.save(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
