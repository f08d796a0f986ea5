"""A Wayland compositor of the driver's own, each a row of COMPOSITORS (how it is started, how
its socket and its Xwayland display are found, why it cannot run here), the one reader of its
view of the windows per compositor, and the program's own Wayland trace (WAYLAND_DEBUG=1) read
back: what the program asked of the compositor and what it was told."""
import json
import os
import re
import shutil
import sys
import time
from dataclasses import dataclass, field

from .processes import display_locked_by, said_itself
from .waits import GaveUp, bounded, wait_for

BOUND = 15  # seconds: a tool that talks to the compositor waits without end where it hangs


def tool(*argv, env=None, cwd=None):
    """Runs a compositor's tool (swaymsg, dbus-send, grim) for at most BOUND seconds; its output."""
    return bounded(argv, BOUND, env=env, cwd=cwd).stdout.decode(errors="replace")


# The program's trace. libwayland writes each message on a line of its own: a time stamp in
# seconds, or a time of day in later releases, in brackets; the name of the queue an event came
# on ("{Default Queue}") where it gives one; "->" before a request (an event has none); then
# the object, as interface@id up to 1.22 and interface#id from 1.23, a dot, the message and its
# arguments, objects among them written the same way.
MESSAGE = re.compile(r"^\[[ 0-9.:]*\] +(?:\{[^}]*\} +)?(-> +)?([A-Za-z_0-9]+)[@#]([0-9]+)\.([A-Za-z_0-9]+)\((.*)\)\s*$")


def object_id(text, interface):
    """The id of the first object of INTERFACE named in TEXT, or None."""
    found = re.search(rf"{interface}[@#]([0-9]+)", text)
    return int(found.group(1)) if found else None


def text_argument(arguments):
    """The first string argument's text, as the trace quotes it."""
    found = re.search(r'"((?:[^"\\]|\\.)*)"', arguments)
    return found.group(1) if found else None


@dataclass
class Message:
    line: int  # its line in the trace, from 1
    request: bool
    interface: str
    id: int
    name: str
    arguments: str


@dataclass
class Toplevel:
    """A window the program made (an xdg_toplevel), as its trace tells of it."""
    id: int
    role: int  # its xdg_surface
    surface: int  # its wl_surface
    title: str = None
    app_id: str = None
    geometry: tuple = None  # the last window geometry asked for: X, Y, W, H
    configured: int = 0


class Trace:
    """The program's Wayland trace in PATH, read anew on each question (the program goes on
    writing it); only whole lines count."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, errors="replace") as file:
                text = file.read()
        except OSError:
            return []
        return text.split("\n")[:-1]

    def mark(self):
        """The number of lines so far: a later question may ask only of those after it."""
        return len(self.lines())

    def messages(self, since=0):
        found = []
        for number, line in enumerate(self.lines(), 1):
            if number <= since:
                continue
            parsed = MESSAGE.match(line)
            if parsed:
                request, interface, ident, name, arguments = parsed.groups()
                found.append(Message(number, bool(request), interface, int(ident), name, arguments))
        return found

    def requests(self, interface, name, since=0):
        return [m for m in self.messages(since) if m.request and m.interface == interface and m.name == name]

    def events(self, interface, name, since=0):
        return [m for m in self.messages(since) if not m.request and m.interface == interface and m.name == name]

    def others(self):
        """The program's lines that are not the trace's: what it said itself."""
        return [line for line in said_itself(self.lines()) if line.strip() and not line.startswith("[")]

    def toplevels(self):
        """Every window the program made, in order; an id the trace reuses after a window went
        begins a new one."""
        surfaces, windows, by_id, by_role = {}, [], {}, {}
        for m in self.messages():
            if m.request and m.interface == "xdg_wm_base" and m.name == "get_xdg_surface":
                surfaces[object_id(m.arguments, "xdg_surface")] = object_id(m.arguments, "wl_surface")
            elif m.request and m.interface == "xdg_surface" and m.name == "get_toplevel":
                window = Toplevel(object_id(m.arguments, "xdg_toplevel"), m.id, surfaces.get(m.id))
                windows.append(window)
                by_id[window.id] = by_role[m.id] = window
            elif m.request and m.interface == "xdg_surface" and m.name == "set_window_geometry" and m.id in by_role:
                by_role[m.id].geometry = tuple(int(n) for n in m.arguments.split(","))
            elif m.interface == "xdg_toplevel" and m.id in by_id:
                window = by_id[m.id]
                if m.request and m.name == "set_title":
                    window.title = text_argument(m.arguments)
                elif m.request and m.name == "set_app_id":
                    window.app_id = text_argument(m.arguments)
                elif not m.request and m.name == "configure":
                    window.configured += 1
        return windows

    def main_window(self):
        """The main window: the first window the program made."""
        windows = self.toplevels()
        return windows[0] if windows else None

    def subsurfaces(self):
        return len(self.requests("wl_subcompositor", "get_subsurface"))

    def drawn(self):
        """Whether the program has drawn into a window (attached a buffer) since the compositor
        first configured one."""
        configured = self.events("xdg_toplevel", "configure")
        return bool(configured) and any(m.name == "attach" and m.request and object_id(m.arguments, "wl_buffer")
                                        for m in self.messages(configured[0].line - 1) if m.interface == "wl_surface")

    def buffers(self, surface, since=0):
        """(scale, W, H) of each buffer SURFACE showed from a commit after the trace's line SINCE:
        a buffer, a scale and a viewport asked for take effect together, on the surface's next
        commit. SCALE is the buffer's pixels to each of the surface's: its buffer scale, or,
        where a viewport gives the surface its size (fractional scaling, from Qt 6.8 on), the
        buffer's width over that size's; W x H is what of the buffer shows, the viewport's
        source where it crops one."""
        sizes, shown, viewports = {}, [], set()
        state = {"scale": 1, "destination": None, "source": None}
        pending, changes = None, {}
        for m in self.messages():
            if m.request and m.name == "create_buffer":
                numbers = re.search(r"wl_buffer[@#]([0-9]+), *(-?[0-9]+), *([0-9]+), *([0-9]+)", m.arguments)
                if numbers:
                    sizes[int(numbers.group(1))] = (int(numbers.group(3)), int(numbers.group(4)))
            elif m.request and m.interface == "wp_viewporter" and m.name == "get_viewport" \
                    and object_id(m.arguments, "wl_surface") == surface:
                viewports.add(object_id(m.arguments, "wp_viewport"))
            elif m.request and m.interface == "wp_viewport" and m.id in viewports:
                if m.name == "destroy":
                    changes.update(destination=None, source=None)
                    viewports.discard(m.id)
                else:  # set_destination(W, H), set_source(X, Y, W, H); -1 unsets either
                    numbers = tuple(float(n) for n in m.arguments.split(","))
                    changes["destination" if m.name == "set_destination" else "source"] = \
                        numbers if numbers[0] >= 0 else None
            if not m.request or m.interface != "wl_surface" or m.id != surface:
                continue
            if m.name == "attach":
                buffer = object_id(m.arguments, "wl_buffer")
                pending = sizes.get(buffer, (None, None)) if buffer is not None else None
            elif m.name == "set_buffer_scale":
                changes["scale"] = int(m.arguments)
            elif m.name == "commit":
                state.update(changes)
                changes = {}
                if pending is not None and m.line > since:
                    shown.append(self.shown(pending, state))
                pending = None
        return shown

    @staticmethod
    def shown(size, state):
        """(scale, W, H) of a buffer of SIZE under the surface's STATE as committed."""
        width, height = size
        if width is None:
            return (state["scale"], None, None)
        if state["source"]:  # in the surface's coordinates before the destination: buffer scale applies
            width, height = (round(n * state["scale"]) for n in state["source"][2:4])
        if state["destination"]:
            scale = round(width / state["destination"][0], 3)
            return (int(scale) if scale == int(scale) else scale, width, height)
        return (state["scale"], width, height)

    def title_bar_drawn(self):
        """Whether a window's opaque region begins below its top: the toolkit's title bar, drawn
        above the client area, is not part of it."""
        return any(re.match(r"\s*[0-9]+, *[1-9][0-9]*, ", m.arguments) for m in self.requests("wl_region", "add"))


@dataclass
class Window:
    """A window as the compositor's reader gives it: its title, app id and what else the
    compositor says of it in FACTS."""
    title: str
    app_id: str
    facts: dict = field(default_factory=dict)


NO_WINDOW = Window(None, None, {})  # where the compositor showed none: every check on it fails


def titled(windows, title, kind=None):
    """The first of WINDOWS titled TITLE (and of KIND, where the reader gives kinds), or
    NO_WINDOW."""
    return next((w for w in windows if w.title == title and (kind is None or w.facts.get("kind") == kind)),
                NO_WINDOW)




def wayland_sockets(runtime):
    return sorted(n for n in os.listdir(runtime) if re.fullmatch(r"wayland-[0-9]+", n)
                  and os.path.exists(os.path.join(runtime, n)))


# The readers of each compositor's view.
class TraceView:
    """weston tells its clients nothing of other windows: its view of the program's windows
    is what the program's trace says the two told each other."""

    def __init__(self, compositor, trace):
        self.trace = trace

    def windows(self):
        return [Window(w.title, w.app_id, {"geometry": w.geometry, "configured": w.configured, "surface": w.surface})
                for w in self.trace.toplevels()]


# Prints each window KWin manages, one line each after a marker of the reader's own; then the
# marker and "end". The script's file says what it prints.
KWIN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kwin_window_list.js")


class KWinView:
    """KWin's view, through its scripting interface on the session bus: a script of the
    reader's own lists the windows into KWin's log."""

    def __init__(self, compositor, trace=None):
        self.compositor = compositor
        self.scripts = 0

    def windows(self):
        self.scripts += 1
        marker = f"windows-{os.getpid()}-{self.scripts}"
        script = os.path.join(self.compositor.folder, f"{marker}.js")
        with open(KWIN_SCRIPT) as source, open(script, "w") as copy:
            copy.write(source.read().replace("MARKER", marker))
        for call in (["org.kde.kwin.Scripting.loadScript", f"string:{script}", f"string:{marker}"],
                     ["org.kde.kwin.Scripting.start"]):
            tool("dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting", *call)

        def listed():
            with open(self.compositor.process.log, errors="replace") as log:
                return [line.split(f"{marker}|", 1)[1].rstrip("\n") for line in log if f"{marker}|" in line]
        lines = wait_for("KWin's script to list its windows", listed, lambda seen: "end" in seen, 10)
        found = []
        for line in lines[:lines.index("end")]:
            caption, resource_class, frame, client, kinds = line.split("|", 4)
            facts = dict(kind.split("=", 1) for kind in kinds.split())
            facts.update(frame=frame, client=client)
            found.append(Window(caption, resource_class, facts))
        return found

    def screenshot(self, path):
        """The whole screen, through KWin's own screenshot service, as a PNG at PATH. The service
        writes raw pixels into a pipe whose writing end goes with the call."""
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reading, writing = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(writing)
        os.close(writing)
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
            GLib.Variant("(iiuua{sv}h)", (0, 0, 1024, 768, {}, index)), GLib.VariantType("(a{sv})"),
            Gio.DBusCallFlags.NONE, BOUND * 1000, fds, None)
        for fd in fds.steal_fds():  # the list's own copy of the writing end, or the pipe never ends
            os.close(fd)
        shape = reply.unpack()[0]
        pixels = bytearray()
        while chunk := os.read(reading, 1 << 20):
            pixels += chunk
        os.close(reading)
        # Premultiplied ARGB words in the machine's order: B, G, R, A bytes on little-endian;
        # rows of `stride` bytes.
        width, height, stride = shape["width"], shape["height"], shape["stride"]
        rows = b"".join(pixels[y * stride:y * stride + width * 4] for y in range(height))
        bounded(["convert", "-size", f"{width}x{height}", "-depth", "8",
                 "bgra:-" if sys.byteorder == "little" else "argb:-", path], BOUND, input=rows, check=True)


class SwayView:
    """sway's view, through its IPC socket (swaymsg)."""

    def __init__(self, compositor, trace=None):
        self.compositor = compositor

    def ask(self, *argv):
        return tool("swaymsg", *argv, env=self.compositor.environment())

    def windows(self):
        """Each window with its kind ("tiled" or "floating"), shell, border, the rectangle of
        the whole (X, Y, W, H), the client's size (W, H) and its output."""
        found = []

        def walk(node, kind, output):
            if node.get("type") == "output":
                output = node["name"]
            if node.get("app_id") or node.get("shell"):
                r, w = node["rect"], node["window_rect"]
                found.append(Window(node.get("name") or "", node.get("app_id") or "", {
                    "kind": kind, "shell": node.get("shell") or "", "border": node.get("border") or "",
                    "rect": (r["x"], r["y"], r["width"], r["height"]), "client": (w["width"], w["height"]),
                    "output": output}))
            for child in node.get("nodes", []):
                walk(child, "tiled", output)
            for child in node.get("floating_nodes", []):
                walk(child, "floating", output)
        try:
            walk(json.loads(self.ask("-t", "get_tree")), "tiled", "")
        except ValueError:
            pass
        return found

    def outputs(self):
        """"NAME scale X,Y WxH" of each output, in logical pixels."""
        try:
            outputs = json.loads(self.ask("-t", "get_outputs"))
        except ValueError:
            return []
        return [f"{o['name']} {o['scale']:g} {o['rect']['x']},{o['rect']['y']} {o['rect']['width']}x{o['rect']['height']}"
                for o in outputs]

    def screenshot(self, path, output="HEADLESS-1"):
        tool("grim", "-o", output, path, env=self.compositor.environment())


# The rows: how each compositor is started, found and told apart from one that cannot run here.
def weston_argv(folder):
    # --debug offers the screenshot protocol, for a look at what the compositor shows.
    return ["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1024", "--height=768",
            "--idle-time=0", "--no-config", "--debug", "--socket=wayland-weston"]


def kwin_argv(folder):
    # The installed binary carries a file capability (to raise its own limits), which a
    # container may not grant: exec then fails. A copy has none and runs the same.
    copy = os.path.join(folder, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), copy)
    return [copy, "--virtual", "--width", "1024", "--height", "768", "--socket", "wayland-kwin",
            "--xwayland", "--no-lockscreen", "--no-global-shortcuts"]


# sway will not run as root. As root, it runs in a user namespace of its own, as an ordinary
# user who is root outside: the program, as root, is then the session's own user to sway and
# to its Xwayland, as in a user's session.
AS_SWAY_USER = ["unshare", "--user", "--map-user=1000", "--map-group=1000", "--"]


def sway_argv(folder):
    config = os.path.join(folder, "sway.conf")
    with open(config, "w") as file:
        file.write("output HEADLESS-1 mode 1024x768 position 0 0\n"
                   "output HEADLESS-2 mode 1024x768 position 1024 0 scale 2\nxwayland enable\n")
    return (AS_SWAY_USER if os.geteuid() == 0 else []) + ["sway", "--config", config]


def sway_unavailable():
    if os.geteuid() == 0 and bounded(AS_SWAY_USER + ["true"], BOUND).returncode != 0:
        return "sway will not run as root, and this system gives no user namespace to run it in"
    return None


def socket_named(name):
    """The compositor makes its socket under the name its argv gives."""
    return lambda runtime: name if os.path.exists(os.path.join(runtime, name)) else None


def first_socket(runtime):
    """The compositor takes the first free name: in a runtime folder of the driver's own, the
    first there is."""
    sockets = wayland_sockets(runtime)
    return sockets[0] if sockets else None


def sway_ipc(runtime):
    found = sorted(n for n in os.listdir(runtime) if re.fullmatch(r"sway-ipc\..*\.sock", n))
    return {"SWAYSOCK": os.path.join(runtime, found[0])} if found else None


@dataclass(frozen=True)
class Row:
    name: str  # as the driver says it
    command: str  # the program that must be installed
    argv: object  # argv(folder)
    environment: dict  # for the compositor
    socket: object  # socket(runtime): its Wayland socket's name once it is there, or None
    view: object  # the reader's class
    xwayland: bool = False  # whether it offers an X display for Xwayland (found by its lock file)
    ipc: object = None  # ipc(runtime): the environment its tools need once its IPC socket is there
    unavailable: object = None  # unavailable(): why it cannot run here, or None
    started_in: float = 15.0  # seconds its socket may take


COMPOSITORS = {
    "weston": Row("weston", "weston", weston_argv, {}, socket_named("wayland-weston"), TraceView),
    "kwin": Row("KWin", "kwin_wayland", kwin_argv, {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"},
                socket_named("wayland-kwin"), KWinView, xwayland=True),
    "sway": Row("sway", "sway", sway_argv, {"WLR_BACKENDS": "headless", "WLR_HEADLESS_OUTPUTS": "2",
                                          "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"},
                first_socket, SwayView, xwayland=True, ipc=sway_ipc, unavailable=sway_unavailable),
}

# Variables of the driver's own session that must not lead a compositor or the program to
# another display.
FOREIGN = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "SWAYSOCK")


class Unavailable(Exception):
    """The compositor cannot run here: the reason, for a skip."""


def unavailable(key):
    """Why the compositor KEY cannot run here, or None."""
    row = COMPOSITORS[key]
    if shutil.which(row.command) is None:
        return f"{row.command} is not installed"
    return row.unavailable() if row.unavailable else None


class Compositor:
    """The compositor of row KEY, started by PROCESSES with its log in FOLDER, once its Wayland
    socket (and its IPC socket, where it has one) is in the runtime folder: .wayland_display,
    .display (its Xwayland's, or None), .reader() (its view), .environment() for its clients,
    .stop()."""

    def __init__(self, processes, folder, key):
        reason = unavailable(key)
        if reason:
            raise Unavailable(reason)
        self.row, self.processes, self.folder = COMPOSITORS[key], processes, folder
        self.runtime = os.environ["XDG_RUNTIME_DIR"]
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN}
        env.update(self.row.environment)
        argv = self.row.argv(folder)
        self.process = processes.start(key, argv, env=env)
        self.ipc = {}

        def up():
            if self.process.poll() is not None:
                return f"{self.row.name} ended with status {self.process.returncode}"
            socket = self.row.socket(self.runtime)
            ipc = self.row.ipc(self.runtime) if self.row.ipc else {}
            if socket and ipc is not None:
                self.ipc = ipc
                return socket
            return "no socket yet"
        what, began = f"{self.row.name} (PID {self.process.pid}) to offer Wayland", time.monotonic()
        # A compositor that ended will offer nothing: the wait ends with it.
        seen = wait_for(what, up, lambda seen: seen.startswith("wayland-") or self.process.poll() is not None,
                        self.row.started_in)
        if not seen.startswith("wayland-"):
            raise GaveUp(what, round(time.monotonic() - began, 1), seen)
        self.wayland_display = seen
        self.display = None
        if self.row.xwayland:
            # Without it the program's checks as a native client where Xwayland is there fail.
            try:
                self.display = wait_for(f"{self.row.name} (PID {self.process.pid}) to lock an X display for "
                                        "Xwayland", lambda: display_locked_by(self.process.pid), timeout=10)
            except GaveUp as gave_up:
                print(gave_up, flush=True)

    def environment(self, **extra):
        """The environment of a client of this compositor: the driver's own, without another
        display, with this compositor's, and EXTRA."""
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN}
        env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.display:
            env["DISPLAY"] = self.display
        env.update(self.ipc)
        env.update(extra)
        return env

    def reader(self, trace=None):
        """The one reader of this compositor's view; TRACE is the program's (weston's view)."""
        return self.row.view(self, trace)

    def stop(self):
        """Ends the compositor: its exit status."""
        return self.processes.end(self.process)




def mapped(pid, pattern):
    """The files mapped into process PID whose path matches PATTERN, each once, sorted."""
    try:
        with open(f"/proc/{pid}/maps") as maps:
            paths = {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}
    except OSError:
        return ["(the process is gone)"]
    return sorted(p for p in paths if re.search(pattern, p))

