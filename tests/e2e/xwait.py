"""Waits for what a window manager does to a window, as the X server reports it, for the
desktop tests. Each wait is bounded: when it gives up it says in one line (on standard error)
what it waited for and what it saw, and ends with status 1.

  xwait.py state WINDOW +ATOM|-ATOM...  _NET_WM_STATE has each +ATOM and no -ATOM
  xwait.py outer WINDOW [X Y W H]       the outer frame at X Y W H, or at any place, and still
                                        there a while later; prints it
  xwait.py property WINDOW NAME         WINDOW has the property NAME
  xwait.py manager [MARK]               a window manager has taken the screen: its mark on the
                                        root window names a window that exists, and not MARK
                                        (the one it replaces); prints the new mark
  xwait.py mark                         prints that mark ("none" where there is none)
  xwait.py frame WINDOW                 prints the top-level window that holds WINDOW
  xwait.py framed WINDOW FRAME          WINDOW is in a frame, and not in FRAME (that of the window
                                        manager it replaces); prints the frame
  xwait.py gone WINDOW                  WINDOW is no longer viewable

The outer frame is the window's place and size with the frame extents its window manager
gave it. "A while" is longer than a program takes to fit its client area to a frame whose
extents changed: a place that is still to change is not taken as the one it settled at.
$XWAIT_SECONDS bounds each wait (20 seconds unless set)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive.waits import GaveUp  # noqa: E402
from drive.x11 import X11View  # noqa: E402

TIMEOUT = float(os.environ.get("XWAIT_SECONDS", "20"))


def main(command, *args):
    if command not in ("manager", "mark") and not (args and args[0]):
        print(f"xwait.py {command}: no window to wait on", file=sys.stderr)
        return 1
    view = X11View()
    if command == "state":
        view.state_is(args[0], [a[1:] for a in args[1:] if a[0] == "+"], [a[1:] for a in args[1:] if a[0] == "-"],
                      TIMEOUT)
    elif command == "outer":
        expected = " ".join(args[1:5]) if len(args) > 1 else None
        found = view.settled_outer(args[0], expected, TIMEOUT)
        print(found)
        if expected is not None and found != expected:
            print(f"gave up after {TIMEOUT:g} s waiting for the outer frame of {args[0]} to stay at {expected}; "
                  f"saw: {found}", file=sys.stderr, flush=True)
            return 1
        return 0
    elif command == "property":
        view.property_there(args[0], args[1], TIMEOUT)
    elif command == "manager":
        print(view.new_manager(args[0] if args else "none", TIMEOUT))
    elif command == "mark":
        print(view.mark())
    elif command == "frame":
        print(view.frame_of(args[0]))
    elif command == "framed":
        print(view.framed_anew(args[0], args[1], TIMEOUT))
    elif command == "gone":
        view.gone(args[0], TIMEOUT)
    else:
        print(f"xwait.py: unknown command {command}", file=sys.stderr)
        return 2
    return 0


try:
    sys.exit(main(*sys.argv[1:]))
except GaveUp as gave_up:
    print(gave_up, file=sys.stderr, flush=True)
    sys.exit(1)
