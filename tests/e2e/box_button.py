# Finds the error box of the running program and its OK button through the accessibility
# interface, as an assistive technology does, and prints their extents on the screen:
# "box X Y W H" and "ok X Y W H". Given the box's X window, also where the OK button lies in
# the X server's pixels: "ok-on-screen X Y W H". Usage: box_button.py APPLICATION [WINDOW].
import sys
import time

import pyatspi


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


# Roles by their constants: the names they are spelt with differ between releases of the
# accessibility stack ("push button" became "button").
BOXES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def find():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != sys.argv[1]:
            continue
        for node in walk(app):
            if node.getRole() in BOXES:
                for child in walk(node):
                    if child.getRole() == pyatspi.ROLE_PUSH_BUTTON and child.name == "OK":
                        return node, child
    return None


def on_screen(window, box, ok):
    """OK's extents in the X server's pixels: the interface may give device-independent ones,
    so they are scaled by the box's size in each against the box's client area."""
    from Xlib import display

    screen = display.Display()
    win = screen.create_resource_object("window", window)
    geometry = win.get_geometry()
    origin = win.translate_coords(screen.screen().root, 0, 0)
    x, y, w, h = -origin.x, -origin.y, geometry.width, geometry.height
    return (x + (ok.x - box.x) * w // box.width, y + (ok.y - box.y) * h // box.height,
            ok.width * w // box.width, ok.height * h // box.height)


end = time.time() + 20
while time.time() < end:
    found = find()
    if found is not None:
        box, ok = (node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for node in found)
        for name, e in (("box", box), ("ok", ok)):
            print(name, e.x, e.y, e.width, e.height, flush=True)
        if len(sys.argv) > 2 and box.width > 0 and box.height > 0:
            print("ok-on-screen", *on_screen(int(sys.argv[2], 0), box, ok), flush=True)
        sys.exit(0)
    time.sleep(0.2)
print("missing: error box with its OK button", flush=True)
sys.exit(1)
