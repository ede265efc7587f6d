#!/usr/bin/env python3
"""Makes a face the system asks for by name from a free face: the names change, so that
registering the file supplies the family (and PostScript name) asked for.

    make-font.py SOURCE.ttf OUTPUT.ttf FAMILY STYLE POSTSCRIPT [--full NAME] [--line ASCENDER DESCENDER]

FAMILY and STYLE become the family and style records (the style-linked and the typographic ones),
POSTSCRIPT the PostScript name, and NAME (default "FAMILY STYLE") the full name. --line sets the
line's ascender and descender as fractions of the em (hhea, typo and win metrics alike, no line
gap); without it the source's line stays. Outlines, advances, copyright and licence records stay as
they are. The output is the same bytes on every build (the head table's modification time is kept).

The faces made (see cmake/FontFaces.cmake):
- the lock screen clock's "Helvetica Neue LT Pro" from DejaVu Sans ExtraLight (fonts-dejavu-extra),
  with a line of 0.85 + 0.16 em: the clock is an 84-point line in an 85-point label (DejaVu's own
  line is 1.16 em, which the label would push down and clip);
- the phone's "HelveticaNeue-Light" from Roboto Light (fonts-roboto-unhinted), in a family of its
  own, "Helvetica Neue Light", so that the system font keeps its regular face.
"""

import argparse
import sys

from fontTools.ttLib import TTFont


def names(family, style, postscript, full):
    # name ID -> text (IDs 1/2 the style-linked family and style, 16/17 the typographic ones).
    return {
        1: family,
        2: "Regular",
        3: full,
        4: full,
        6: postscript,
        16: family,
        17: style,
    }


def set_line_height(font, ascender_em, descender_em):
    em = font["head"].unitsPerEm
    ascender, descender = round(ascender_em * em), round(descender_em * em)
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascender, -descender, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascender, -descender, 0
    os2.usWinAscent, os2.usWinDescent = ascender, descender


def main(argv):
    parser = argparse.ArgumentParser(prog="make-font.py")
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("family")
    parser.add_argument("style")
    parser.add_argument("postscript")
    parser.add_argument("--full")
    parser.add_argument("--line", nargs=2, type=float, metavar=("ASCENDER", "DESCENDER"))
    args = parser.parse_args(argv[1:])
    try:
        font = TTFont(args.source, recalcTimestamp=False)
    except Exception as error:  # noqa: BLE001 - any failure to read is reported the same way
        print(f"make-font: {args.source}: {error}", file=sys.stderr)
        return 1
    table = font["name"]
    wanted = names(args.family, args.style, args.postscript, args.full or f"{args.family} {args.style}")
    for record in list(table.names):
        if record.nameID in wanted:
            table.removeNames(nameID=record.nameID)
    for name_id, text in wanted.items():
        table.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, English (US)
        table.setName(text, name_id, 1, 0, 0)      # Macintosh, Roman, English
    if args.line:
        set_line_height(font, *args.line)
    font.save(args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
