"""Finds the error box of the running program and its OK button through the accessibility
interface, as an assistive technology does, and prints their extents on the screen:
"box X Y W H" and "ok X Y W H". Given the box's X window, also where the OK button lies in
the X server's pixels: "ok-on-screen X Y W H". Usage: box_button.py APPLICATION [WINDOW]."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from drive import accessible, x11  # noqa: E402
from drive.waits import GaveUp, wait_for  # noqa: E402


def box_with_ok(app):
    """The first box of the program that holds an OK button, and that button; or None."""
    for node in accessible.walk(app.node):
        if node.getRole() in accessible.roles("box"):
            ok = app.control("button", "OK", within=node)
            if ok is not None:
                return node, ok
    return None


def on_screen(window, box, ok):
    """OK's extents in the X server's pixels: the interface may give device-independent ones,
    so they are scaled by the box's size in each against the box's client area."""
    area = x11.X11View().client_area(window)
    if area is None:
        raise GaveUp(f"the box's window {window}", 0, "it is gone")
    x, y, w, h = area
    bx, by, bw, bh = box
    ox, oy, ow, oh = ok
    return x + (ox - bx) * w // bw, y + (oy - by) * h // bh, ow * w // bw, oh * h // bh


def main(application, window=None):
    try:
        app = accessible.Application(application)
        found = wait_for("an error box with its OK button", lambda: box_with_ok(app), timeout=20)
    except GaveUp as gave_up:
        print(f"missing: error box with its OK button ({gave_up})", flush=True)
        return 1
    box, ok = (accessible.extents(node) for node in found)
    for name, extents in (("box", box), ("ok", ok)):
        print(name, *extents, flush=True)
    if window is not None and box[2] > 0 and box[3] > 0:
        try:
            print("ok-on-screen", *on_screen(window, box, ok), flush=True)
        except GaveUp as gave_up:
            print(f"missing: {gave_up}", flush=True)
            return 1
    return 0


sys.exit(main(*sys.argv[1:]))
