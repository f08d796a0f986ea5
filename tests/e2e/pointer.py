# Prints the pointer image that the X server shows now, as the server itself reports it:
# "WIDTHxHEIGHT hot X,Y" and then its middle row, a character a pixel: t transparent,
# w white, k black, ? anything else.
from Xlib import display
from Xlib.ext import xfixes  # noqa: F401  (registers the extension's requests)

screen = display.Display()
screen.xfixes_query_version()  # the server answers cursor requests only after this
image = screen.xfixes_get_cursor_image(None)
width, height = image.width, image.height
print(f"{width}x{height} hot {image.xhot},{image.yhot}")


def pixel(argb):
    if (argb >> 24) & 0xFF == 0:
        return "t"
    return {0xFF000000: "k", 0xFFFFFFFF: "w"}.get(argb & 0xFFFFFFFF, "?")


print("".join(pixel(image.cursor_image[(height // 2) * width + x]) for x in range(width)))
