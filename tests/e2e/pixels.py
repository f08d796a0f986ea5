# Reads the screen as the X server holds it now, cheaply enough to look many times a second.
# Regions are in WINDOW's client area; without X Y W H, the whole of it.
#   pixels.py at WINDOW X Y [X Y]...: the colour at each X, Y, as RRGGBB, one a line.
#   pixels.py caret WINDOW X Y W H SECONDS: looks at that region every 50 ms for SECONDS and
#     prints one character a look: "y" where a pixel of another colour than the field's
#     green (a caret) shows in it, "n" where none does.
#   pixels.py contrast WINDOW X Y W H MIN: the contrast ratio between the region's most common
#     colour and the colour that stands out most from it, then "yes" where it is at least MIN,
#     else "no (RATIO)". Inside a button that is its caption against its face, whichever of
#     the two covers more.
#   pixels.py face WINDOW [X Y W H] MAX: the relative luminance of the region's most common
#     colour, then "yes" where it is below MAX, else "no (LUMINANCE)".
import collections
import sys
import time

from Xlib import X, display

screen = display.Display()
root = screen.screen().root
window = screen.create_resource_object("window", int(sys.argv[2], 0))


def region(x, y, w, h):
    """The pixels of the region of the window's client area, as 0xRRGGBB values."""
    origin = root.translate_coords(window, 0, 0)
    image = root.get_image(origin.x + x, origin.y + y, w, h, X.ZPixmap, 0xFFFFFFFF)
    data = image.data
    return [int.from_bytes(data[i:i + 3], "little") for i in range(0, len(data), 4)]


def luminance(rgb):
    """Relative luminance of an sRGB colour, as the accessibility guidelines define it."""
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF)


def ratio(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def area(args):
    """X Y W H from ARGS, or the whole client area where ARGS holds none."""
    if args:
        return tuple(int(v) for v in args)
    geometry = window.get_geometry()
    return 0, 0, geometry.width, geometry.height


command, args = sys.argv[1], sys.argv[3:]
if command == "at":
    for i in range(0, len(args), 2):
        print("%06X" % region(int(args[i]), int(args[i + 1]), 1, 1)[0])
elif command == "caret":
    x, y, w, h = area(args[:4])
    end = time.monotonic() + float(args[4])
    looks = ""
    while time.monotonic() < end:
        looks += "y" if any(p != 0x00FF00 for p in region(x, y, w, h)) else "n"
        time.sleep(0.05)
    print(looks)
elif command in ("contrast", "face"):
    counts = collections.Counter(region(*area(args[:-1])))
    face = luminance(counts.most_common(1)[0][0])
    limit = float(args[-1])
    if command == "face":
        print(f"{face:.3f}\n{'yes' if face < limit else f'no ({face:.3f})'}")
    else:
        top = max(ratio(luminance(c), face) for c in counts)
        print(f"{top:.2f}\n{'yes' if top >= limit else f'no ({top:.2f})'}")
else:
    print(f"pixels.py: unknown command {command}", file=sys.stderr)
    sys.exit(2)
