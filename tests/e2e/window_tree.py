"""The X windows of the program that made WINDOW which are neither WINDOW, nor BOX, nor one of
the toolkit's own unmapped helpers (its client leader and selection owner at the root, the
user-time window in each top-level window), one a line, with where each lies; nothing where
there is none. A native window made inside the main window or the box, or a helper shown,
is such a leftover.

  window_tree.py WINDOW [BOX]

A window is the program's when its id has the program's resource base: the X server gives
each client a range of ids of its own."""
import sys

from Xlib import X, display, error

screen = display.Display()
root = screen.screen().root
USER_TIME_WINDOW = "Qt NET_WM User Time Window"


def windows_under(window):
    """Every window under WINDOW, each with its parent, depth first."""
    try:
        children = window.query_tree().children
    except error.XError:
        return  # gone meanwhile
    for child in children:
        yield child, window
        yield from windows_under(child)


def name_of(window):
    """The window's title as a task bar reads it: _NET_WM_NAME, else WM_NAME."""
    net = window.get_full_property(screen.intern_atom("_NET_WM_NAME"), screen.intern_atom("UTF8_STRING"))
    if net:
        return bytes(net.value).decode("utf-8", "replace")
    return window.get_wm_name()


def describe(window, parent):
    try:
        attributes = window.get_attributes()
        geometry = window.get_geometry()
        title = name_of(window)
    except error.XError:
        return None  # gone meanwhile: nothing is left of it
    shown = "viewable" if attributes.map_state == X.IsViewable else \
        "mapped" if attributes.map_state == X.IsUnviewable else "unmapped"
    where = "at the root" if parent.id == root.id else f"inside 0x{parent.id:x}"
    return f"0x{window.id:x} {shown} {geometry.width}x{geometry.height} {where} titled {title!r}"


def main(main_window, box=None):
    main_id = int(main_window, 0)
    box_id = int(box, 0) if box else None
    # Mask with the bits the server leaves the client: the rest is its base.
    base_bits = ~screen.display.info.resource_id_mask
    base = main_id & base_bits
    for window, parent in windows_under(root):
        if window.id & base_bits != base or window.id in (main_id, box_id):
            continue
        try:
            unmapped = window.get_attributes().map_state == X.IsUnmapped
            # The toolkit gives each top-level window a child of its own that names the time of
            # its user's last input, where the window manager asks for one.
            helper = unmapped and (parent.id == root.id or name_of(window) == USER_TIME_WINDOW)
        except error.XError:
            continue
        if helper:
            continue
        line = describe(window, parent)
        if line:
            print(line)
    return 0


sys.exit(main(*sys.argv[1:]))
