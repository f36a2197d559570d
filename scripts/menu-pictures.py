#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the menu pictures into data/Graphics/Images/ with ImageMagick's convert and the DejaVu
fonts, at 16x16 ("Name.png") and again at 1.5 and 2 times for denser screens ("Name@1.5x.png",
"Name@2x.png"), so that no screen shows a blown-up bitmap. Pure black is ink: the program paints
it in the palette's text colour. Run once after a change here; the pictures are kept in the
repository. They are our own drawings; the fonts' licence puts no terms on text rendered with
them."""
import pathlib
import subprocess

FOLDER = pathlib.Path(__file__).resolve().parent.parent / "data" / "Graphics" / "Images"
FONTS = "/usr/share/fonts/truetype/dejavu/"
SANS = FONTS + "DejaVuSans-Bold.ttf"
NARROW = FONTS + "DejaVuSansCondensed-Bold.ttf"
SERIF = FONTS + "DejaVuSerif-Bold.ttf"
ITALIC = FONTS + "DejaVuSerif-BoldItalic.ttf"
INK = "#000000"
# Mid tones that keep 3:1 against a light window and a dark one.
BLUE = "#2b7de9"
RED = "#e04848"
GREEN = "#2e9b4a"
EDGE = "#606a74"
# Each density with the end of its file names.
SUFFIXES = {1: "", 1.5: "@1.5x", 2: "@2x"}
SCALE = 1


def draw(*shapes, fill="none", stroke="none", width=1):
    """ImageMagick options drawing the shapes in one style."""
    options = ["-fill", fill, "-stroke", stroke, "-strokewidth", str(width)]
    for shape in shapes:
        # Coordinates count from pixel edges; ImageMagick's count from pixel centres.
        options += ["-draw", f"affine {SCALE},0,0,{SCALE},-0.5,-0.5 {shape}"]
    return options


def text(font, size, colour, words, x=0, y=0):
    """Text centred on the picture, moved by x and y."""
    return ["-font", font, "-pointsize", str(size * SCALE), "-fill", colour, "-stroke", "none",
            "-gravity", "center", "-annotate", f"{x * SCALE:+}{y * SCALE:+}", words,
            "-gravity", "northwest"]


def picture(name, *options):
    size = round(16 * SCALE)
    subprocess.run(["convert", "-size", f"{size}x{size}", "xc:none", *options, "-strip",
                    f"PNG32:{FOLDER / name}{SUFFIXES[SCALE]}.png"], check=True)


def tag(name, colour, words):
    """A number base: its digits in white on a coloured label."""
    picture(name, *draw("roundrectangle 0,2 15,13 3,3", fill=colour),
            *text(NARROW, 9, "white", words))


def pages(*front):
    """Two sheets, the front one showing the given shapes."""
    return [*draw("rectangle 1.5,1.5 9.5,11.5", "rectangle 5.5,4.5 13.5,14.5", fill="white",
                  stroke=EDGE), *front]


def angle(*label):
    """An angle between two rays, with the unit's sign above it."""
    return [*draw("polyline 14,14.5 1.5,14.5 8,5", stroke="#7d8790", width=1.5),
            *draw("path 'M 6,14.5 A 4.5,4.5 0 0 0 4.5,11'", stroke="#7d8790"), *label]


def main():
    FOLDER.mkdir(parents=True, exist_ok=True)
    arrow = [*draw("path 'M 5,5 L 10,5 A 4,4 0 0 1 10,13 L 5,13'", stroke=BLUE, width=2),
             *draw("polygon 0.5,5 6,0.5 6,9.5", fill=BLUE)]
    picture("Undo", *arrow)
    picture("Redo", *arrow, "-flop")

    picture("AvailableFunctionList",
            *draw("rectangle 0.5,0.5 14.5,15.5", fill="white", stroke=EDGE),
            *draw("line 8,4.5 12,4.5", "line 8,8.5 12,8.5", "line 8,12.5 12,12.5",
                  stroke="#8a939c"),
            "-font", ITALIC, "-pointsize", "13", *draw("text 1,13 'f'", fill=BLUE))
    picture("AddToFavorites",
            *draw("polygon 7.0,1.0 8.6,5.2 13.2,5.5 9.7,8.4 10.8,12.8 7.0,10.3 3.2,12.8 "
                  "4.3,8.4 0.8,5.5 5.4,5.2", fill="#f2c230", stroke="#a07000"),
            *draw("rectangle 12,9 13,15", "rectangle 10,11 15,12", fill=GREEN))
    picture("Copy", *pages(*draw("line 7.5,7.5 11.5,7.5", "line 7.5,9.5 11.5,9.5",
                                 "line 7.5,11.5 10.5,11.5", stroke="#8a939c")))
    picture("CopyResult", *pages(*draw("rectangle 7,7 11,8", "rectangle 7,10 11,11",
                                       fill=BLUE)))
    picture("CopyChart", *pages(*draw("polyline 6.5,12.5 8.5,9.5 10,11 12.5,6.5", stroke=RED,
                                      width=1.5)))
    picture("Paste",
            *draw("roundrectangle 1.5,2.5 11.5,15.5 1,1", fill="#c8924a", stroke="#8a5a22"),
            *draw("rectangle 4.5,1.5 8.5,4.5", fill="#b8bfc6", stroke=EDGE),
            *draw("rectangle 6.5,6.5 14.5,15.5", fill="white", stroke=EDGE),
            *draw("line 8.5,9.5 12.5,9.5", "line 8.5,12.5 12.5,12.5", stroke="#8a939c"))
    picture("SyntaxHighlight", *text(SANS, 8, INK, "abc", 0, -3),
            *draw("polyline 1,12 3,14 5,12 7,14 9,12 11,14 13,12 15,14", stroke=RED,
                  width=1.5))
    picture("HighlightBrackets", *draw("roundrectangle 0.5,1.5 15.5,14.5 2,2", fill="#f7e27a", stroke="#a07000"),
            *text(SANS, 11, "#1f7a38", "( )"))
    picture("ResultToInput",
            *draw("rectangle 0.5,0.5 15.5,5.5", fill="white", stroke=EDGE),
            *draw("rectangle 0.5,10.5 15.5,15.5", fill="#cfe0fa", stroke=BLUE),
            *draw("rectangle 7,5 8,13", "polygon 4,7 7.5,2.5 11,7", fill=GREEN))
    picture("UseWindowsFormat",
            *draw("circle 8,8 8,1.5", fill="#cfe0fa", stroke=BLUE),
            *draw("ellipse 8,8 3,6.5 0,360", "line 1.5,8 14.5,8", "line 3,4.5 13,4.5",
                  "line 3,11.5 13,11.5", stroke=BLUE))
    picture("UseThousandSeparator", *text(NARROW, 8, INK, "1,00"))
    picture("Rad", *angle(*text(ITALIC, 10, BLUE, "π", 3, -3)))
    picture("Grad", *angle(*text(SANS, 9, BLUE, "g", 3, -4)))
    picture("Deg", *angle(*text(SANS, 12, BLUE, "°", 3, -2)))
    picture("Cycle", *draw("path 'M 13.5,8 A 5.5,5.5 0 1 1 8,2.5'", stroke=BLUE, width=2),
            *draw("polygon 7,0 12,2.5 7,5.5", fill=BLUE))

    picture("Normal", *text(SANS, 10, INK, "12"))
    tag("Bin", BLUE, "01")
    tag("Oct", GREEN, "07")
    tag("Dec", "#7a8590", "09")
    tag("Hex", "#a05ad8", "0F")
    tag("Custom", "#b0650f", "0Z")
    picture("Time", *draw("circle 8,8 8,1", stroke=INK, width=1.5),
            *draw("polyline 8,3.5 8,8 11.5,10", stroke=INK, width=1.5))
    picture("RomanNumerals", *text(SERIF, 11, INK, "IV"))
    picture("ext", *text(NARROW, 9, INK, "abc"),
            *draw("line 1,13.5 15,13.5", stroke="#8a939c"))
    picture("ChangePrecision", *text(NARROW, 8, INK, "0.01", 0, -3),
            *draw("line 2,12 14,12", stroke=BLUE, width=1.5),
            *draw("polygon 0,12 4,9 4,15", "polygon 16,12 12,9 12,15", fill=BLUE))
    picture("Exit", *draw("rectangle 1.5,1.5 9.5,14.5", fill="#b07a3c", stroke="#6b4520"),
            *draw("rectangle 8,7 13,8", "polygon 12,4 16,7.5 12,11", fill=RED))


for SCALE in SUFFIXES:
    main()
