"""What the screen shows, through ImageMagick: screenshots, a window's image until it is
drawn, and two images compared as alike but for a blinking caret."""
import os
import re
from .waits import bounded, wait_for

BOUND = 30  # seconds: import waits without end for a server that does not answer
CARET = 200  # pixels: what a blinking caret, shown in one image and not in the other, takes


def run(*argv):
    return bounded(argv, BOUND, text=True)


def grab(path, window="root", crop=None):
    """The image of WINDOW ("root" for the whole screen) into PATH; of CROP (X, Y, W, H) of it
    only, where given. Whether it was written."""
    argv = ["import", "-window", str(window)]
    if crop:
        x, y, w, h = crop
        argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    return run(*argv, path).returncode == 0


def shot(name):
    """A screenshot of the whole screen into $E2E_SCREENSHOTS/desktop-NAME.png, where that
    folder is set."""
    folder = os.environ.get("E2E_SCREENSHOTS")
    if folder:
        grab(os.path.join(folder, f"desktop-{name}.png"))


def colours(path):
    printed = run("convert", path, "-format", "%k", "info:").stdout.strip()
    return int(printed) if printed.isdigit() else 0


def drawn(window, folder, timeout=10.0):
    """Waits until WINDOW shows more than a background: text and controls drawn give it many
    colours, a window not drawn yet has one."""
    path = os.path.join(folder, "drawn.png")

    def seen():
        return colours(path) if grab(path, f"0x{window:x}" if isinstance(window, int) else window) else 0
    wait_for(f"window {window} to be drawn (more than 8 colours)", seen, lambda n: n > 8, timeout)


def alike(a, b):
    """"yes" where images A and B differ in no more pixels than the blinking caret takes, else
    "no: COUNT pixels differ". The count leads what ImageMagick prints (7 adds their share)."""
    printed = run("compare", "-metric", "AE", "-fuzz", "10%", a, b, "null:").stderr.strip()
    differing = re.match(r"[0-9]+", printed)
    return "yes" if differing and int(differing.group()) <= CARET else f"no: {printed} pixels differ"
