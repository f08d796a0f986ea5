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
import time

from Xlib import X, Xatom, display, error

TIMEOUT = float(os.environ.get("XWAIT_SECONDS", "20"))
STEADY = 0.6  # seconds the frame must stay where it is, over the program's settling time
screen = display.Display()
root = screen.screen().root


def atom_name(atom):
    try:
        return screen.get_atom_name(atom)
    except error.XError:
        return str(atom)


def window(number):
    return screen.create_resource_object("window", int(number, 0))


def watch(win):
    """Asks for the events that tell of a change to WIN: its properties, its size and place."""
    # A window that is gone shows in what the wait sees, not as an error message.
    win.change_attributes(event_mask=X.PropertyChangeMask | X.StructureNotifyMask, onerror=error.CatchError())


def wait(what, seen, done):
    """Calls seen() at each event, or every 0.1 s, until done(value) holds; gives up after
    TIMEOUT seconds, saying WHAT it waited for and what it saw last."""
    end = time.monotonic() + TIMEOUT
    while True:
        value = seen()
        if done(value):
            return value
        if time.monotonic() >= end:
            print(f"gave up after {TIMEOUT:g} s waiting for {what}; saw: {value}", file=sys.stderr, flush=True)
            return None
        deadline = time.monotonic() + 0.1
        while time.monotonic() < deadline:
            if screen.pending_events():
                screen.next_event()
                break
            time.sleep(0.01)


def net_wm_state(win):
    try:
        state = win.get_full_property(screen.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    except error.XError:
        return "window gone"
    return " ".join(atom_name(a) for a in state.value) if state else "(none)"


def outer(win):
    try:
        geometry = win.get_geometry()
        place = win.translate_coords(root, 0, 0)
        extents = win.get_full_property(screen.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
    except error.XError:
        return "window gone"
    left, right, top, bottom = extents.value if extents and len(extents.value) == 4 else (0, 0, 0, 0)
    border = geometry.border_width
    # translate_coords gives where root's origin lies in the window: the window lies at minus that.
    return f"{-place.x - border - left} {-place.y - border - top} {geometry.width + left + right} {geometry.height + top + bottom}"


def mark():
    """The window the running window manager names on the root window, if it exists."""
    check = root.get_full_property(screen.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
    if not check or not check.value:
        return "none"
    named = screen.create_resource_object("window", check.value[0])
    try:
        named.get_geometry()
    except error.XError:
        return f"0x{check.value[0]:x} (gone)"
    return f"0x{check.value[0]:x}"


def frame_of(win):
    """The top-level window that holds WIN: its frame, or WIN itself where it has none."""
    try:
        while True:
            parent = win.query_tree().parent
            if parent.id == root.id:
                return f"0x{win.id:x}"
            win = parent
    except error.XError:
        return "window gone"


def steady_outer(win, expected):
    """The outer frame once it is EXPECTED (or anything, for None) and has stayed so STEADY
    seconds; None when the wait gives up."""
    since = [None, 0.0]  # the value seen, and since when

    def seen():
        now = outer(win)
        if now != since[0]:
            since[:] = [now, time.monotonic()]
        return now

    def done(now):
        return (expected is None or now == expected) and now != "window gone" \
            and time.monotonic() - since[1] >= STEADY

    what = f"the outer frame of 0x{win.id:x} to stay at {expected}" if expected else \
        f"the outer frame of 0x{win.id:x} to stay where it is"
    found = wait(what, seen, done)
    return found if found is not None else since[0]


def main(command, *args):
    if command not in ("manager", "mark") and not (args and args[0]):
        print(f"xwait.py {command}: no window to wait on", file=sys.stderr)
        return 1
    if command == "state":
        win = window(args[0])
        watch(win)
        wanted = [a[1:] for a in args[1:] if a[0] == "+"]
        unwanted = [a[1:] for a in args[1:] if a[0] == "-"]
        found = wait(f"_NET_WM_STATE of 0x{win.id:x} with {' '.join(args[1:])}", lambda: net_wm_state(win),
                     lambda s: s != "window gone" and all(a in s.split() for a in wanted)
                     and not any(a in s.split() for a in unwanted))
        return 0 if found is not None else 1
    if command == "outer":
        win = window(args[0])
        watch(win)
        expected = " ".join(args[1:5]) if len(args) > 1 else None
        found = steady_outer(win, expected)
        print(found)
        return 0 if expected is None or found == expected else 1
    if command == "property":
        win = window(args[0])
        watch(win)
        name = screen.intern_atom(args[1])

        def present():
            try:
                return "present" if win.get_full_property(name, X.AnyPropertyType) else "absent"
            except error.XError:
                return "window gone"
        return 0 if wait(f"0x{win.id:x} to have {args[1]}", present, lambda p: p == "present") else 1
    if command == "manager":
        root.change_attributes(event_mask=X.PropertyChangeMask)
        previous = args[0] if args else "none"
        found = wait(f"a window manager to take the screen (its mark not {previous})", mark,
                     lambda m: m not in ("none", previous) and not m.endswith("(gone)"))
        if found is None:
            return 1
        print(found)
        return 0
    if command == "mark":
        print(mark())
        return 0
    if command == "frame":
        print(frame_of(window(args[0])))
        return 0
    if command == "framed":
        win = window(args[0])
        watch(win)
        found = wait(f"0x{win.id:x} to be framed anew (not in {args[1]})", lambda: frame_of(win),
                     lambda f: f not in ("window gone", args[1], f"0x{win.id:x}"))
        if found is None:
            return 1
        print(found)
        return 0
    if command == "gone":
        win = window(args[0])
        watch(win)

        def mapped():
            try:
                return "viewable" if win.get_attributes().map_state == X.IsViewable else "not viewable"
            except error.XError:
                return "gone"
        return 0 if wait(f"0x{win.id:x} to be no longer viewable", mapped, lambda m: m != "viewable") else 1
    print(f"xwait.py: unknown command {command}", file=sys.stderr)
    return 2


sys.exit(main(*sys.argv[1:]))
