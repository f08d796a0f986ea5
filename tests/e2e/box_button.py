# Finds the error box of the running program and its OK button through the accessibility
# interface, as an assistive technology does, and prints their extents on the screen:
# "box X Y W H" and "ok X Y W H". Usage: box_button.py APPLICATION.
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


end = time.time() + 20
while time.time() < end:
    found = find()
    if found is not None:
        for name, node in zip(("box", "ok"), found):
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(name, e.x, e.y, e.width, e.height, flush=True)
        sys.exit(0)
    time.sleep(0.2)
print("missing: error box with its OK button", flush=True)
sys.exit(1)
