"""For the shell drivers on X11: where the form's controls lie, found by their accessible
names. Usage: locate.py WINDOW [APPLICATION]. Prints "INPUT X Y", "COUNT X Y", "RESULT X Y"
and "EXIT X Y", in the X server's pixels, once the program shows them on the accessibility
bus; gives up after 20 seconds, saying what it waited for, with status 1."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from drive import accessible, form, x11, x11input  # noqa: E402
from drive.waits import GaveUp  # noqa: E402


def main(window, application="Zizovuzazar"):
    view = x11.X11View()
    try:
        app = accessible.Application(application)
        for name in ("INPUT", "COUNT", "RESULT", "EXIT"):
            x, y = x11input.point(view, window, app, getattr(form, name))
            print(name, x, y, flush=True)
    except GaveUp as gave_up:
        print(f"locate.py: {gave_up}", file=sys.stderr, flush=True)
        return 1
    return 0


sys.exit(main(*sys.argv[1:]))
