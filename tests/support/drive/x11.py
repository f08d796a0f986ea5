"""An X server of the driver's own, a window manager on it, and the one reader of what the
window manager does to a window, as the X server reports it."""
import os
import struct
import threading
import time

from Xlib import X, Xatom, Xutil, display, error, protocol
from Xlib.ext import randr
from Xlib.protocol import rq

from .processes import read_line
from .waits import GaveUp, until, wait_for

STEADY = 0.6  # seconds a frame must stay put: longer than the program takes to fit a new frame
USER_TIME_WINDOW = "Qt NET_WM User Time Window"


# RandR's SetMonitor with the monitor's fields in line: the library's own request cannot pack them.
class _SetMonitor(rq.Request):
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
        rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.LengthOf("outputs", 2),
        rq.Int16("x"), rq.Int16("y"), rq.Card16("width"), rq.Card16("height"),
        rq.Card32("width_in_millimeters"), rq.Card32("height_in_millimeters"), rq.List("outputs", rq.Card32Obj))


class XServer:
    """Xvfb at 96 pixels per inch on a display it chose itself (-displayfd), which counts as
    its own only while the sockets listening for it are the server's."""

    def __init__(self, processes, size="1024x768"):
        self.processes = processes
        read, write = os.pipe()
        self.process = processes.start("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                                                "-dpi", "96", "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        number = read_line(read, 30, f"Xvfb (PID {self.process.pid}) to write its display number")
        if not number.isdigit():
            raise GaveUp(f"Xvfb (PID {self.process.pid}) to write its display number", 30, number or "it ended")
        self.display = f":{number}"
        wait_for(f"Xvfb (PID {self.process.pid}) to answer on {self.display}", self.owned, lambda seen: seen == "ours",
                 30)

    def owned(self):
        """"ours" where the server runs and every socket listening for its display is its own."""
        if self.process.poll() is not None:
            return "the server ended"
        path = f"/tmp/.X11-unix/X{self.display[1:]}"
        with open("/proc/net/unix") as table:
            inodes = {f[6] for f in (line.split() for line in table) if len(f) > 7 and f[7] in (path, "@" + path)}
        if not inodes:
            return f"no socket listens for {self.display}"
        held = set()
        for fd in os.listdir(f"/proc/{self.process.pid}/fd"):
            try:
                held.add(os.readlink(f"/proc/{self.process.pid}/fd/{fd}"))
            except OSError:
                pass
        if not all(f"socket:[{inode}]" in held for inode in inodes):
            return f"a socket for {self.display} that is not the server's"
        return "ours"

    def stop(self):
        self.processes.end(self.process)


def window_id(window):
    """The id of WINDOW, given as a number, a string ("0x1a00003") or an Xlib window."""
    if hasattr(window, "id"):
        return window.id
    return window if isinstance(window, int) else int(window, 0)


def connect(display_name, timeout):
    """A connection to the X server on DISPLAY_NAME. A server that takes the connection and
    never answers it (one whose window manager has not taken it on yet holds its clients) would
    keep Xlib waiting for ever: the connection is made aside, and given up after TIMEOUT."""
    made = []

    def make():
        try:
            made.append(display.Display(display_name))
        except Exception as failure:  # said by the caller
            made.append(failure)
    maker = threading.Thread(target=make, daemon=True)
    maker.start()
    maker.join(timeout)
    name = display_name or os.environ.get("DISPLAY")
    if not made:
        raise GaveUp(f"the X server on {name} to answer a connection", timeout, "no answer")
    if isinstance(made[0], Exception):
        raise GaveUp(f"the X server on {name} to take a connection", 0, made[0])
    return made[0]


class X11View:
    """The window manager's view of the windows, read from the X server on DISPLAY: each wait
    wakes on the server's events for the windows it watches, or every tenth of a second."""

    def __init__(self, display_name=None, timeout=15.0):
        self.screen = connect(display_name, timeout)
        self.root = self.screen.screen().root

    def atom(self, name):
        return self.screen.intern_atom(name)

    def window(self, window):
        return self.screen.create_resource_object("window", window_id(window))

    def watch(self, window):
        """Asks for the events that tell of a change to WINDOW's properties, size and place."""
        self.window(window).change_attributes(event_mask=X.PropertyChangeMask | X.StructureNotifyMask,
                                              onerror=error.CatchError())
        self.screen.sync()

    def wake(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.screen.pending_events():
                self.screen.next_event()
                return
            time.sleep(0.01)

    def wait(self, what, probe, done=bool, timeout=20.0):
        return wait_for(what, probe, done, timeout, self.wake)

    def until(self, what, probe, done=bool, timeout=10.0):
        """waits.until, woken by the server's events."""
        return until(what, probe, done, timeout, self.wake)

    # What the server says of a window now.
    def atom_name(self, atom):
        try:
            return self.screen.get_atom_name(atom)
        except error.XError:
            return str(atom)

    def state(self, window):
        """_NET_WM_STATE's atoms by name, or None where the window is gone."""
        try:
            state = self.window(window).get_full_property(self.atom("_NET_WM_STATE"), Xatom.ATOM)
        except error.XError:
            return None
        return {self.atom_name(a) for a in state.value} if state else set()

    def atoms(self, window, name):
        """The atoms of property NAME by name (a window type, the allowed actions)."""
        try:
            value = self.window(window).get_full_property(self.atom(name), Xatom.ATOM)
        except error.XError:
            return None
        return [self.atom_name(a) for a in value.value] if value else []

    def transient_for(self, window):
        try:
            value = self.window(window).get_full_property(Xatom.WM_TRANSIENT_FOR, Xatom.WINDOW)
        except error.XError:
            return None
        return value.value[0] if value and len(value.value) else None

    def has_property(self, window, name):
        try:
            return bool(self.window(window).get_full_property(self.atom(name), X.AnyPropertyType))
        except error.XError:
            return False

    def outer(self, window):
        """The outer frame "X Y W H": the window's place and size with the frame extents its
        window manager gave it; "window gone" where it is."""
        win = self.window(window)
        try:
            geometry = win.get_geometry()
            place = win.translate_coords(self.root, 0, 0)
            extents = win.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        except error.XError:
            return "window gone"
        left, right, top, bottom = extents.value if extents and len(extents.value) == 4 else (0, 0, 0, 0)
        border = geometry.border_width
        # translate_coords gives where the root's origin lies in the window: the window lies at minus that.
        return (f"{-place.x - border - left} {-place.y - border - top} "
                f"{geometry.width + left + right} {geometry.height + top + bottom}")

    def client_area(self, window):
        """(X, Y, W, H) of WINDOW's own area on the screen, or None where it is gone."""
        win = self.window(window)
        try:
            geometry = win.get_geometry()
            place = win.translate_coords(self.root, 0, 0)
        except error.XError:
            return None
        return -place.x, -place.y, geometry.width, geometry.height

    def viewable(self, window):
        try:
            return self.window(window).get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def mark(self):
        """The window the running window manager names on the root window, where it exists:
        "0xN", "0xN (gone)" or "none"."""
        check = self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW)
        if not check or not check.value:
            return "none"
        try:
            self.window(check.value[0]).get_geometry()
        except error.XError:
            return f"0x{check.value[0]:x} (gone)"
        return f"0x{check.value[0]:x}"

    def managed(self):
        return self.mark() not in ("none",) and not self.mark().endswith("(gone)")

    def frame_of(self, window):
        """The top-level window that holds WINDOW: its frame, or itself where it has none."""
        win = self.window(window)
        try:
            while True:
                parent = win.query_tree().parent
                if parent.id == self.root.id:
                    return f"0x{win.id:x}"
                win = parent
        except error.XError:
            return "window gone"

    def title(self, window):
        win = self.window(window)
        try:
            name = win.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            if name:
                return name.value.decode(errors="replace")
            return win.get_wm_name()
        except error.XError:
            return None

    def shown_titled(self, title):
        """The viewable windows titled TITLE; where a window manager runs, only those it manages
        (with a WM_STATE): a frame the manager draws by a client of its own bears the title too."""
        return [window for window, shown in self.shown() if shown == title]

    def shown(self):
        """(id, title) of each viewable window; where a window manager runs, of those it manages."""
        managed = self.managed()
        wm_state = self.atom("WM_STATE")
        found = []

        def walk(win):
            try:
                children = win.query_tree().children
            except error.XError:
                return
            for child in children:
                try:
                    if (child.get_attributes().map_state == X.IsViewable
                            and (not managed or child.get_full_property(wm_state, X.AnyPropertyType))):
                        found.append((child.id, self.title(child)))
                except error.XError:
                    continue
                walk(child)
        walk(self.root)
        return found

    # Waits on what the window manager does.
    def window_titled(self, title, timeout=30.0):
        """Waits for a window of exactly TITLE to be shown; its id. Giving up, it names the
        windows shown."""
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        what = f'a window titled "{title}" to be shown'
        try:
            found = self.wait(what, lambda: self.shown_titled(title), timeout=timeout)
        except GaveUp:
            raise GaveUp(what, timeout, "windows shown: " + (" | ".join(
                repr(shown) for _, shown in self.shown()) or "none")) from None
        return found[0]

    def settled_outer(self, window, expected=None, timeout=20.0):
        """The outer frame once it is EXPECTED ("X Y W H", or any for None) and has stayed so
        STEADY seconds: a window manager places a window in steps."""
        self.watch(window)
        since = [None, 0.0]

        def seen():
            now = self.outer(window)
            if now != since[0]:
                since[:] = [now, time.monotonic()]
            return now

        def done(now):
            return (expected is None or now == expected) and now != "window gone" \
                and time.monotonic() - since[1] >= STEADY
        what = f"the outer frame of 0x{window_id(window):x} to stay " + (f"at {expected}" if expected else "put")
        try:
            return self.wait(what, seen, done, timeout)
        except GaveUp:
            if expected is None:
                raise
            return since[0]  # the caller's check says what it was

    def state_is(self, window, wanted=(), unwanted=(), timeout=20.0):
        self.watch(window)
        return self.wait(f"_NET_WM_STATE of 0x{window_id(window):x} with {' '.join(wanted)} and without "
                         f"{' '.join(unwanted)}", lambda: self.state(window),
                         lambda s: s is not None and set(wanted) <= s and not set(unwanted) & s, timeout)

    def property_there(self, window, name, timeout=20.0):
        self.watch(window)
        return self.wait(f"0x{window_id(window):x} to have {name}", lambda: self.has_property(window, name),
                         timeout=timeout)

    def gone(self, window, timeout=20.0):
        self.watch(window)
        return self.wait(f"0x{window_id(window):x} to be no longer viewable", lambda: not self.viewable(window),
                         timeout=timeout)

    def new_manager(self, previous, timeout=20.0):
        """Waits until a window manager has taken the screen: its mark names a window that
        exists, and is not PREVIOUS (that of the one it replaces)."""
        self.root.change_attributes(event_mask=X.PropertyChangeMask)
        return self.wait(f"a window manager to take the screen (its mark not {previous})", self.mark,
                         lambda m: m not in ("none", previous) and not m.endswith("(gone)"), timeout)

    def framed_anew(self, window, old_frame, timeout=20.0):
        self.watch(window)
        return self.wait(f"0x{window_id(window):x} to be framed anew (not in {old_frame})",
                         lambda: self.frame_of(window),
                         lambda f: f not in ("window gone", old_frame, f"0x{window_id(window):x}"), timeout)

    # What the server holds of a window beyond the window manager's view: its look and its hints.
    def focused(self):
        """The window that has the keyboard focus now (its id), or None."""
        focus = self.screen.get_input_focus().focus
        return getattr(focus, "id", None)

    def has_focus(self, window, timeout=10.0):
        """Waits until WINDOW has the keyboard focus: keys go where the focus is, and a window
        manager may announce an activation before it moves the focus."""
        wanted = window_id(window)
        return self.wait(f"0x{wanted:x} to have the keyboard focus", self.focused, lambda now: now == wanted,
                         timeout)

    def region(self, window, x, y, w, h):
        """The pixels of the region X Y W H of WINDOW's client area as the screen shows them now,
        row by row, as 0xRRGGBB values; cheap enough to look many times a second."""
        origin = self.root.translate_coords(self.window(window), 0, 0)
        data = self.root.get_image(origin.x + x, origin.y + y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        return [int.from_bytes(data[i:i + 3], "little") for i in range(0, len(data), 4)]

    def colour_at(self, window, x, y):
        """The colour at X, Y of WINDOW's client area, as "RRGGBB"."""
        return "%06X" % self.region(window, x, y, 1, 1)[0]

    def icons(self, window):
        """The images of WINDOW's _NET_WM_ICON in their order: (width, height, ARGB values) each."""
        try:
            prop = self.window(window).get_full_property(self.atom("_NET_WM_ICON"), Xatom.CARDINAL)
        except error.XError:
            return []
        values = list(prop.value) if prop else []
        images, i = [], 0
        while i + 1 < len(values):
            w, h = values[i], values[i + 1]
            images.append((w, h, values[i + 2:i + 2 + w * h]))
            i += 2 + w * h
        return images

    def pointer_image(self):
        """The pointer image the server shows now: (width, height, hot x, hot y, ARGB values)."""
        self.screen.xfixes_query_version()  # the server answers cursor requests only after this
        image = self.screen.xfixes_get_cursor_image(None)
        return image.width, image.height, image.xhot, image.yhot, list(image.cursor_image)

    def motif_hints(self, window):
        """_MOTIF_WM_HINTS' flags, functions and decorations (zeros where it has none)."""
        try:
            motif = self.window(window).get_full_property(self.atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        except error.XError:
            motif = None
        return tuple((list(motif.value) + [0, 0, 0])[:3]) if motif else (0, 0, 0)

    def size_hints(self, window):
        """The minimum and maximum size WM_NORMAL_HINTS give, (W, H) or None each."""
        try:
            hints = self.window(window).get_wm_normal_hints()
        except error.XError:
            hints = None
        low = (hints.min_width, hints.min_height) if hints and hints.flags & Xutil.PMinSize else None
        high = (hints.max_width, hints.max_height) if hints and hints.flags & Xutil.PMaxSize else None
        return low, high

    def wm_class(self, window):
        """WM_CLASS as (instance, class), or None."""
        try:
            return self.window(window).get_wm_class()
        except error.XError:
            return None

    def text_property(self, window, name):
        """The text property NAME of WINDOW as xprop shows it: 'NAME(TYPE) = "TEXT"', or
        'NAME: not found.'."""
        try:
            value = self.window(window).get_full_property(self.atom(name), X.AnyPropertyType)
        except error.XError:
            value = None
        if not value:
            return f"{name}: not found."
        text = value.value.decode(errors="replace") if isinstance(value.value, bytes) else str(value.value)
        return f'{name}({self.atom_name(value.property_type)}) = "{text}"'


    # What the window carries, and the toolkit's windows beside it.
    def icon_sizes(self, window):
        """The sizes of the window's icon images in their order: "32x32 64x64"."""
        return " ".join(f"{w}x{h}" for w, h, _ in self.icons(window))

    def leftovers(self, window, box=None):
        """The X windows of the client that made WINDOW which are neither WINDOW, nor BOX, nor
        one of the toolkit's own unmapped helpers (its client leader and selection owner at the
        root, the user-time window in each top-level window), one line each with where it lies.
        A native window made inside the main window or the box, or a helper shown, is such a
        leftover. A window is the client's when its id has the client's resource base: the
        server gives each client a range of ids of its own."""
        main_id = window_id(window)
        box_id = window_id(box) if box is not None else None
        base_bits = ~self.screen.display.info.resource_id_mask
        base = main_id & base_bits
        found = []

        def under(win):
            try:
                children = win.query_tree().children
            except error.XError:
                return  # gone meanwhile
            for child in children:
                yield child, win
                yield from under(child)
        for win, parent in under(self.root):
            if win.id & base_bits != base or win.id in (main_id, box_id):
                continue
            try:
                shown = win.get_attributes().map_state
                title = self.title(win)
                geometry = win.get_geometry()
            except error.XError:
                continue  # gone meanwhile: nothing is left of it
            # The toolkit gives each top-level window a child that names the time of its
            # user's last input, where the window manager asks for one.
            if shown == X.IsUnmapped and (parent.id == self.root.id or title == USER_TIME_WINDOW):
                continue
            state = {X.IsViewable: "viewable", X.IsUnviewable: "mapped"}.get(shown, "unmapped")
            where = "at the root" if parent.id == self.root.id else f"inside 0x{parent.id:x}"
            found.append(f"0x{win.id:x} {state} {geometry.width}x{geometry.height} {where} titled {title!r}")
        return found

    # Requests a user's desktop makes of the window manager and the server.
    def maximise(self, window, on=True):
        """Asks the window manager to maximise WINDOW (or to restore it), as its title bar's
        button does."""
        request = protocol.event.ClientMessage(
            window=self.window(window), client_type=self.atom("_NET_WM_STATE"),
            data=(32, [1 if on else 0, self.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                       self.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]))
        self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.screen.sync()

    def monitors(self):
        """The server's RandR monitors: "NAME X,Y WxH" each, on one line."""
        return " ".join(f"{self.atom_name(m.name)} {m.x},{m.y} {m.width_in_pixels}x{m.height_in_pixels}"
                        for m in self.root.xrandr_get_monitors().monitors)

    def split_monitors(self, names):
        """Splits the screen into monitors side by side, as a desktop with several displays on
        one screen has them: each of NAMES an equal part of the width from the left, the first
        primary and holding the screen's output, at 96 pixels per inch as the screen. The
        monitors the server then has."""
        width = self.screen.screen().width_in_pixels // len(names)
        height = self.screen.screen().height_in_pixels
        output = randr.get_screen_resources(self.root).outputs[0]
        for i, name in enumerate(names):
            _SetMonitor(display=self.screen.display, opcode=self.screen.display.get_extension_major(randr.extname),
                        window=self.root, name=self.atom(name), primary=i == 0, automatic=False, x=i * width, y=0,
                        width=width, height=height, width_in_millimeters=round(width * 25.4 / 96),
                        height_in_millimeters=round(height * 25.4 / 96), outputs=[output] if i == 0 else [])
        self.screen.sync()
        return self.monitors()

    def published_dpi(self):
        """The Xft/DPI a settings daemon publishes (XSETTINGS), in dots per inch, or None."""
        owner = self.screen.get_selection_owner(self.atom("_XSETTINGS_S0"))
        try:
            data = owner.get_full_property(self.atom("_XSETTINGS_SETTINGS"), X.AnyPropertyType) if owner else None
        except error.XError:
            return None
        blob = bytes(data.value) if data else b""
        # The one integer setting that follows the name (little-endian, as xsettingsd writes).
        at = blob.find(b"Xft/DPI")
        return struct.unpack_from("<i", blob, at + 8 + 4)[0] // 1024 if at >= 0 else None


class WindowManager:
    """A window manager on VIEW's display, started once the one before it (if any) has left
    its mark; taken as running once it has left its own."""

    def __init__(self, processes, view, argv, name=None):
        self.processes, self.view = processes, view
        before = view.mark()
        self.process = processes.start(name or os.path.basename(argv[0]), argv)
        view.new_manager(before)

    def stop(self):
        self.processes.end(self.process)
        self.view.root.change_attributes(event_mask=X.PropertyChangeMask)
        self.view.wait("the window manager's mark to leave the root window", lambda: not self.view.managed(),
                       timeout=10)
