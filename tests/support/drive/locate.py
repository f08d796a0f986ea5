"""For the shell drivers on X11: where the form's controls lie. Usage:
  locate.py WINDOW [APPLICATION]  found by their accessible names, once the program shows all
                                  of them on the accessibility bus;
  locate.py --points WINDOW       at form.POINTS in WINDOW's client area, where no
                                  accessibility reaches (Wine).
Prints "INPUT X Y", "COUNT X Y", "RESULT X Y" and "EXIT X Y", the middle of each in the X
server's pixels. When a control does not come within 20 seconds it prints the others, says
on standard error which one is missing and what the program shows of that kind instead,
and ends with status 1."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from drive import accessible, form, x11, x11input  # noqa: E402
from drive.waits import GaveUp, wait_for  # noqa: E402

NAMES = ("INPUT", "COUNT", "RESULT", "EXIT")


class Missing(Exception):
    """Controls the program does not show, each named with what it shows of that kind."""


def by_names(view, window, application="Zizovuzazar"):
    app = accessible.Application(application)
    wanted = {name: getattr(form, name) for name in NAMES}

    # One walk of the program's tree for all of them: each call of the interface is a round trip
    # to the program, a slow one under emulation.
    def found():
        nodes = {}
        for node in accessible.walk(app.node):
            role, label = node.getRole(), node.name
            for name, (kind, control_name) in wanted.items():
                if name not in nodes and label == control_name and role in accessible.roles(kind):
                    nodes[name] = node
        return nodes
    missing = None
    try:
        nodes = wait_for("the form's controls on the accessibility bus", found, lambda n: len(n) == len(wanted), 20)
    except GaveUp:
        nodes = found()
        missing = Missing("; ".join(
            f"no {kind} named {control_name!r} ({name}) in {application} within 20 s; the {kind}s it shows: "
            f"{', '.join(repr(n) for n in app.names(kind)) or 'none'}"
            for name, (kind, control_name) in wanted.items() if name not in nodes))
    return [(name, *x11input.on_screen(view, window, app, nodes[name])) for name in NAMES if name in nodes], missing


def by_points(view, window):
    return [(name, *x11input.at_point(view, window, getattr(form, name))) for name in NAMES], None


def main(*arguments):
    view = x11.X11View()
    try:
        if arguments[0] == "--points":
            found, missing = by_points(view, arguments[1])
        else:
            found, missing = by_names(view, *arguments)
    except GaveUp as error:
        found, missing = [], error
    # Those found are printed even where others are missing: each click at one of them works.
    for line in found:
        print(*line, flush=True)
    if missing:
        print(f"locate.py: {missing}", file=sys.stderr, flush=True)
        return 1
    return 0


sys.exit(main(*sys.argv[1:]))
