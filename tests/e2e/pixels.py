# Reads the screen as the X server holds it now, cheaply enough to look many times a second.
#   pixels.py at WINDOW X Y: the colour at X, Y of WINDOW's client area, as RRGGBB.
#   pixels.py caret WINDOW X Y W H SECONDS: looks at that region every 50 ms for SECONDS and
#     prints one character a look: "y" where a pixel of another colour than the field's
#     green (a caret) shows in it, "n" where none does.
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


if sys.argv[1] == "at":
    print("%06X" % region(int(sys.argv[3]), int(sys.argv[4]), 1, 1)[0])
else:
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    end = time.monotonic() + float(sys.argv[7])
    looks = ""
    while time.monotonic() < end:
        looks += "y" if any(p != 0x00FF00 for p in region(x, y, w, h)) else "n"
        time.sleep(0.05)
    print(looks)
