"""What a window looks like and asks for on X11, judged from what the X server holds (read
through x11.X11View): its icon, the pointer over it, the hints of its size and buttons, and
its pixels: colours, the contrast of a caption, the blinking caret, whether it is drawn."""
import collections
import time

from .waits import bounded


def icon_first_is(view, window, image):
    """"same" where WINDOW's first icon image is IMAGE (any file ImageMagick reads) pixel for
    pixel, else where and how it differs."""
    raw = bounded(["convert", image, "-depth", "8", "rgba:-"], 30, check=True).stdout
    size = bounded(["identify", "-format", "%w %h", image], 30, check=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    wanted = [raw[j + 3] << 24 | raw[j] << 16 | raw[j + 1] << 8 | raw[j + 2] for j in range(0, len(raw), 4)]
    images = view.icons(window)
    if not images:
        return "no icon"
    if images[0][:2] != (w, h):
        return f"first image {images[0][0]}x{images[0][1]}, not {w}x{h}"
    diff = [j for j in range(w * h) if images[0][2][j] != wanted[j]]
    if not diff:
        return "same"
    return (f"{len(diff)} pixels differ, the first at {diff[0] % w},{diff[0] // w}: "
            f"{images[0][2][diff[0]]:08X}, not {wanted[diff[0]]:08X}")


def pointer(view):
    """The pointer the server shows now: ("WIDTHxHEIGHT hot X,Y", its middle row a character a
    pixel: t transparent, w white, k black, ? anything else)."""
    width, height, xhot, yhot, pixels = view.pointer_image()

    def pixel(argb):
        if (argb >> 24) & 0xFF == 0:
            return "t"
        return {0xFF000000: "k", 0xFFFFFFFF: "w"}.get(argb & 0xFFFFFFFF, "?")
    return (f"{width}x{height} hot {xhot},{yhot}",
            "".join(pixel(pixels[(height // 2) * width + x]) for x in range(width)))


def asked_buttons(view, window):
    """The minimise and maximise functions and buttons WINDOW asks for in _MOTIF_WM_HINTS, as
    "function minimise button maximise" ..., or "none"."""
    _, functions, decorations = view.motif_hints(window)
    asked = [name for name, on in (("function minimise", functions & 8), ("function maximise", functions & 16),
                                   ("button minimise", decorations & 32), ("button maximise", decorations & 64)) if on]
    return " ".join(asked) or "none"


def size_asked(view, window):
    """"fixed" where WM_NORMAL_HINTS give WINDOW a minimum size equal to its maximum, else both."""
    low, high = view.size_hints(window)
    return "fixed" if low is not None and low == high else f"minimum {low}, maximum {high}"


def luminance(rgb):
    """Relative luminance of an sRGB colour, as the accessibility guidelines define it."""
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF)


def whole(view, window):
    """X Y W H of WINDOW's whole client area, in its own coordinates."""
    _, _, w, h = view.client_area(window)
    return 0, 0, w, h


def face(view, window, area=None):
    """The relative luminance of the most common colour of AREA (X Y W H; the whole client
    area for None)."""
    counts = collections.Counter(view.region(window, *(area or whole(view, window))))
    return luminance(counts.most_common(1)[0][0])


def contrast(view, window, area):
    """The contrast ratio between AREA's most common colour and the colour that stands out most
    from it: inside a button, its caption against its face, whichever of the two covers more."""
    counts = collections.Counter(view.region(window, *area))
    common = luminance(counts.most_common(1)[0][0])
    return max((max(a, common) + 0.05) / (min(a, common) + 0.05) for a in map(luminance, counts))


def caret_looks(view, window, area, seconds, field=0x00FF00):
    """Looks at AREA every 50 ms for SECONDS: "y" for each look where a pixel of another colour
    than the field's (a caret) shows in it, "n" where none does."""
    end = time.monotonic() + seconds
    looks = ""
    while time.monotonic() < end:
        looks += "y" if any(p != field for p in view.region(window, *area)) else "n"
        time.sleep(0.05)
    return looks


def colours(view, window):
    """How many colours WINDOW's client area shows: text and controls drawn give it many, a
    window not drawn yet has one."""
    return len(set(view.region(window, *whole(view, window))))
