"""GNOME Shell for the drivers and benchmarks: a session of their own (gnome-shell as a headless
compositor with virtual monitors, on a session bus and a system bus of its own), and the one
reader of the shell's view, asked over D-Bus: its Eval (the shell runs in unsafe mode), its
window list, its monitors and scales, a keyboard of its own and its screenshots.

As a command (for bench/gnome-scales.sh), with tests/support on PYTHONPATH:

  python3 -m drive.gnome session FOLDER FEATURES MONITOR...
                                    a session in FOLDER, with mutter's experimental FEATURES
                                    (a GVariant string array) and a virtual monitor of each
                                    size, ready once the start-up has completed and the
                                    overview is left; writes FOLDER/environment (lines
                                    NAME=VALUE for the programs of the session) and keeps it
                                    until SIGTERM, when it ends all it started
  python3 -m drive.gnome monitors            one line per monitor: connector, mode, scale, the
                                             supported scales; then the layout mode
  python3 -m drive.gnome scale S...          makes the monitors' scales (in connector order)
                                             the supported ones nearest to S..., for this
                                             session only, and waits until the shell has them;
                                             prints them
  python3 -m drive.gnome windows [TITLE]     one JSON line per window (of that title)
  python3 -m drive.gnome steady SECONDS TITLE [CLIENT]
                                             waits for the window of that title (and client
                                             type, x11 or wayland) to show and stay put; its
                                             JSON line
  python3 -m drive.gnome focused TITLE [CLIENT]   waits for that window to have the focus
  python3 -m drive.gnome activate TITLE      raises and focuses the window of that title
  python3 -m drive.gnome keys KEYSYM...      presses and releases each key on the shell's own
                                             keyboard (plugged in first)
  python3 -m drive.gnome to-monitor TITLE N  moves the window to monitor N
  python3 -m drive.gnome screenshot PATH [X Y W H]   the whole stage, or that area
  python3 -m drive.gnome layout              the button layout of the shell's title bars
  python3 -m drive.gnome field KEY JSON      the field KEY of a window's JSON line
  python3 -m drive.gnome box JSON            a window's JSON line said as an error box's
                                             description
  python3 -m drive.gnome allowed JSON        what the shell allows that window

Each call is bounded (the bus's timeout is 10 s) and says what failed."""
import glob
import json
import os
import shlex
import signal
import subprocess
import sys
import time

from .processes import Processes, display_locked_by, release_runtime, start_bus
from .waits import GaveUp, wait_for

TIMEOUT = 10000  # milliseconds, for each call on the bus
STEADY = 0.6  # seconds a window must stay put: the shell places and sizes it in steps


class ShellError(Exception):
    """A call to the shell that failed, said with the call."""


def _gio():
    from gi.repository import Gio, GLib
    return Gio, GLib


class Shell:
    """What the shell on the session bus in the environment says and does. The bus is taken on
    first use: a driver makes this before its own bus may be up."""

    def __init__(self):
        self._bus = None

    @property
    def bus(self):
        if self._bus is None:
            Gio, _ = _gio()
            self._bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        return self._bus

    def call(self, dest, path, interface, method, args, reply=None):
        Gio, GLib = _gio()
        try:
            return self.bus.call_sync(dest, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                                      Gio.DBusCallFlags.NONE, TIMEOUT, None).unpack()
        except GLib.Error as failure:
            raise ShellError(f"{interface}.{method} failed: {failure.message}") from None

    def eval(self, script):
        """What SCRIPT (the shell's JavaScript) gives, as JSON."""
        _, GLib = _gio()
        done, result = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                                 GLib.Variant("(s)", (script,)))
        if not done:
            raise ShellError(f"the shell's Eval failed (is it in unsafe mode?): {result}")
        return json.loads(result) if result else None

    def display_config(self, method, args=None):
        return self.call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.gnome.Mutter.DisplayConfig", method, args)

    # The session's start.
    def started(self):
        """Whether the start-up has completed: the layout's "startup-complete" comes once, the
        flag it clears says so afterwards too."""
        return not self.eval("Main.layoutManager._startingUp")

    def overview(self):
        """True or False, or what the shell answered instead."""
        try:
            return self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                             _gio()[1].Variant("(ss)", ("org.gnome.Shell", "OverviewActive")))[0]
        except ShellError as failure:
            return str(failure)

    def leave_overview(self, timeout=90.0):
        """A session begins in the overview, which the shell opens in its start-up animation;
        the user leaves it to use a program. The shell starts that animation only once its loop
        is idle (late on a busy machine), says the overview is active from the animation's first
        frame on, and may hide it at its end (where it cannot take the input): so the session is
        ready once the start-up has completed, and only then is the overview left."""
        def started():
            try:
                return "started" if self.started() else "starting"
            except ShellError as failure:
                return str(failure)
        wait_for("the shell to complete its start-up", started, lambda s: s == "started", timeout)
        if self.overview() is not False:
            _, GLib = _gio()
            try:
                self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
                          GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive", GLib.Variant("b", False))))
            except ShellError as failure:
                print(failure, flush=True)
        wait_for("the overview to close", lambda: f"overview {self.overview()}", lambda s: s == "overview False", 20)

    # Monitors and their scales.
    def _state(self):
        serial, monitors, logical, properties = self.display_config("GetCurrentState")
        return serial, monitors, logical, properties

    @staticmethod
    def _current_mode(monitor):
        (connector, *_), modes, _ = monitor
        for mode in modes:
            if mode[6].get("is-current"):
                return mode
        raise ShellError(f"monitor {connector} has no current mode")

    def monitors(self):
        """One dict per monitor, in connector order: connector, width, height, scale, supported."""
        _, monitors, logical, _ = self._state()
        scales = {connector: scale for _, _, scale, _, _, owned, _ in logical for connector, *_ in owned}
        found = []
        for monitor in sorted(monitors, key=lambda m: m[0][0]):
            _, width, height, _, _, supported, _ = self._current_mode(monitor)
            connector = monitor[0][0]
            found.append(dict(connector=connector, width=width, height=height, scale=scales.get(connector, 0),
                              supported=list(supported)))
        return found

    def layout_mode(self):
        return {1: "logical", 2: "physical"}.get(self._state()[3].get("layout-mode"), "unknown")

    def scales(self):
        """The monitors' scales, as "1 1.5", in connector order."""
        return " ".join(f"{m['scale']:g}" for m in self.monitors())

    def set_scales(self, *wanted, timeout=10.0):
        """Each monitor's scale (in connector order) the supported one nearest to WANTED, for
        this session only (method 1, temporary), side by side; waits until the shell has them.
        The scales set, as "1 1.5"."""
        _, GLib = _gio()
        serial, monitors, _, properties = self._state()
        if len(wanted) != len(monitors):
            raise ShellError(f"{len(monitors)} monitors, {len(wanted)} scales asked for")
        logical_layout = properties.get("layout-mode") == 1
        configs, applied, x = [], [], 0
        for monitor, want in zip(sorted(monitors, key=lambda m: m[0][0]), wanted):
            mode_id, width, _, _, _, supported, _ = self._current_mode(monitor)
            chosen = min(supported, key=lambda s: abs(s - float(want)))
            configs.append((x, 0, chosen, 0, not configs, [(monitor[0][0], mode_id, {})]))
            applied.append(f"{chosen:g}")
            # Side by side, each as wide as the layout counts it.
            x += round(width / chosen) if logical_layout else width
        self.display_config("ApplyMonitorsConfig",
                            GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, configs, {})))
        applied = " ".join(applied)
        wait_for(f"the monitors to take the scales {applied}", lambda: f"scales {self.scales()}",
                 lambda s: s == f"scales {applied}", timeout)
        return applied

    # Windows.
    def windows(self, title=None):
        """What the shell knows of each window (of TITLE): a dict each (see WINDOWS)."""
        return self.eval(WINDOWS % (f"w.get_title() == {json.dumps(title)}" if title else "true"))

    def window(self, title, client=None):
        """The window of TITLE (and CLIENT type), or what the shell shows instead, as text."""
        for window in self.windows(title):
            if client in (None, window["client"]):
                return window
        shown = ", ".join(f"{w['title']!r} ({w['client']})" for w in self.windows()) or "none"
        return f"no window titled {title!r}{f' of {client}' if client else ''}; windows: {shown}"

    def settled(self, title, client=None):
        """The window of TITLE (and CLIENT type) where it stays put, its size too, STEADY
        seconds; else what the shell shows instead, as text."""
        try:
            before = self.window(title, client)
            if not isinstance(before, dict):
                return before
            time.sleep(STEADY)
            after = self.window(title, client)
        except ShellError as failure:
            return str(failure)
        if not isinstance(after, dict):
            return after
        if [before[k] for k in ("frame", "buffer", "client_rect")] != \
                [after[k] for k in ("frame", "buffer", "client_rect")]:
            return f"moving: {after['frame']}"
        return after

    def steady(self, title, client=None, timeout=30.0, what=None):
        """Waits for the window of TITLE to show and stay put; its dict."""
        return wait_for(what or f"the window {title!r} to show and settle", lambda: self.settled(title, client),
                        lambda w: isinstance(w, dict), timeout)

    def frame_after(self, title, width, height, timeout=10.0):
        """The window's steady frame as "frame W x H", once it is WIDTH x HEIGHT or at the end
        of TIMEOUT, or what came instead: for a check to compare."""
        def probe():
            now = self.settled(title)
            return f"frame {now['frame'][2]} x {now['frame'][3]}" if isinstance(now, dict) else now
        seen = [None]

        def done(now):
            seen[0] = now
            return now == f"frame {width} x {height}"
        try:
            return wait_for(f"the window {title!r} to be {width} x {height}", probe, done, timeout)
        except GaveUp:
            return seen[0]

    def focused(self, title, client=None, timeout=10.0):
        def probe():
            now = self.window(title, client)
            return now if not isinstance(now, dict) else "focused" if now["focus"] else "not focused"
        return wait_for(f"the window {title!r} to have the focus", probe, lambda s: s == "focused", timeout)

    def gone(self, title, timeout=10.0):
        return wait_for(f"the window {title!r} to close", lambda: "still shown" if self.windows(title) else "gone",
                        lambda s: s == "gone", timeout)

    def activate(self, title):
        self.eval(f"""
const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() == {json.dumps(title)});
if (!w) throw new Error("no window titled " + {json.dumps(title)});
w.activate(global.get_current_time());
null
""")

    def to_monitor(self, title, number):
        self.eval(f"""
const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() == {json.dumps(title)});
if (!w) throw new Error("no window titled " + {json.dumps(title)});
w.move_to_monitor({int(number)});
null
""")

    # Input.
    def keyboard(self, timeout=10.0):
        """Plugs in the shell's own virtual keyboard, made once and kept in the shell as a
        device stays plugged in, and waits until the seat lists it."""
        wait_for("the shell's virtual keyboard to be plugged in",
                 lambda: "plugged in" if self.eval(KEYBOARD) else "not plugged in yet",
                 lambda s: s == "plugged in", timeout)

    def keys(self, *names):
        """Presses and releases each key (by its keysym's name) as a user's keyboard would."""
        self.eval(KEYS % json.dumps(names))

    # Pictures.
    def screenshot(self, path, area=None):
        """A screenshot through the shell's own service, of the whole stage or of AREA (X, Y, W,
        H in the stage's pixels), at the scale of the monitors it shows (the highest of them)."""
        _, GLib = _gio()
        # The shell grants its screenshots to its own screenshot tool alone, whose name on the
        # bus the caller takes first.
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                  GLib.Variant("(su)", ("org.gnome.Screenshot", 4)))
        service = ("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot")
        if area:
            done, _ = self.call(*service, "ScreenshotArea", GLib.Variant("(iiiibs)", (*map(int, area), False, path)))
        else:
            done, _ = self.call(*service, "Screenshot", GLib.Variant("(bbs)", (False, False, path)))
        if not done:
            raise ShellError("the shell took no screenshot")
        return path

    def button_layout(self):
        return self.eval("""
const Gio = imports.gi.Gio;
new Gio.Settings({schema_id: "org.gnome.desktop.wm.preferences"}).get_string("button-layout")
""")


# What the shell knows of each window, in its own terms: rectangles in the stage's pixels.
WINDOWS = """
const Meta = imports.gi.Meta;
const rect = r => [r.x, r.y, r.width, r.height];
global.get_window_actors().map(a => a.meta_window)
  .filter(w => %s)
  .map(w => ({
    title: w.get_title(),
    client: w.get_client_type() == Meta.WindowClientType.X11 ? "x11" : "wayland",
    xid: w.get_client_type() == Meta.WindowClientType.X11 ? w.get_description().split(" ")[0] : "",
    type: Object.keys(Meta.WindowType).find(k => Meta.WindowType[k] == w.get_window_type()),
    frame: rect(w.get_frame_rect()),
    buffer: rect(w.get_buffer_rect()),
    client_rect: rect(w.frame_rect_to_client_rect(w.get_frame_rect())),
    decorated: w.decorated,
    server_decorated: w.get_client_type() == Meta.WindowClientType.X11 && w.decorated,
    transient_for: w.get_transient_for() ? w.get_transient_for().get_title() : null,
    attached: w.is_attached_dialog(),
    modal: w.get_window_type() == Meta.WindowType.MODAL_DIALOG,
    skip_taskbar: w.is_skip_taskbar(),
    minimize: w.can_minimize(), maximize: w.can_maximize(), close: w.can_close(),
    resize: w.resizeable,
    monitor: w.get_monitor(),
    monitor_rect: rect(global.display.get_monitor_geometry(w.get_monitor())),
    scale: global.display.get_monitor_scale(w.get_monitor()),
    focus: w.has_focus(),
  }))
"""
KEYBOARD = """
const Clutter = imports.gi.Clutter;
// GNOME 49 took the default backend away: the stage's context has it.
const backend = Clutter.get_default_backend ? Clutter.get_default_backend() : global.stage.context.get_backend();
const seat = backend.get_default_seat();
if (!globalThis.zizKeyboard)
  globalThis.zizKeyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
seat.list_devices().some(d => d.get_device_type() == Clutter.InputDeviceType.KEYBOARD_DEVICE)
"""
KEYS = """
const Clutter = imports.gi.Clutter;
const GLib = imports.gi.GLib;
for (const name of %s) {
  const keyval = Clutter[`KEY_${name}`];
  if (keyval === undefined) throw new Error("no key " + name);
  zizKeyboard.notify_keyval(GLib.get_monotonic_time(), keyval, Clutter.KeyState.PRESSED);
  zizKeyboard.notify_keyval(GLib.get_monotonic_time(), keyval, Clutter.KeyState.RELEASED);
}
null
"""


def allowed(window):
    """What the shell allows WINDOW (a dict of Shell.windows): "minimise+maximise+close"."""
    return "+".join(name for name, key in (("minimise", "minimize"), ("maximise", "maximize"), ("close", "close"))
                    if window[key]) or "nothing"


def box(window, parent="ZIZOVUZAZAR"):
    """WINDOW said as an error box's description: its type, its parent, its entry, its buttons."""
    return ", ".join([
        window["type"].lower() + (" of the main window" if window["transient_for"] == parent else ", no parent"),
        "attached" if window["attached"] else "not attached",
        "no entry of its own" if window["skip_taskbar"] else "an entry of its own",
        "buttons allowed: " + allowed(window),
    ])


def inside(inner, outer):
    """Whether the rectangle INNER (X, Y, W, H) lies within OUTER."""
    x, y, w, h = outer
    bx, by, bw, bh = inner
    return bx >= x and by >= y and bx + bw <= x + w and by + bh <= y + h








class Session:
    """gnome-shell on buses of the session's own, as a headless compositor with a virtual monitor
    of each size in MONITORS, its files in FOLDER; the environment (the caller's own home) gets
    its displays once it offers them (GaveUp where it does not). Mutter's experimental FEATURES
    (a GVariant string array) go into the keyfile of settings the session reads, where given
    (a caller's own keyfile is kept)."""

    def __init__(self, processes, folder, monitors=("1024x768",), features=None):
        self.processes, self.folder = processes, folder
        if features is not None:
            settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "glib-2.0", "settings")
            os.makedirs(settings, exist_ok=True)
            keyfile = os.path.join(settings, "keyfile")
            if not os.path.exists(keyfile):
                with open(keyfile, "w") as file:
                    file.write(f"[org/gnome/mutter]\nexperimental-features={features}\n")
            os.environ["GSETTINGS_BACKEND"] = "keyfile"
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
            os.environ.pop(name, None)
        # The shell wants a system bus (for the services it asks after, all of which may be missing).
        start_bus(processes, folder, "system")
        start_bus(processes, folder, "session")
        # Its Xwayland needs the folder of X sockets as a system makes it at boot, open to all;
        # a minimal system without an X server yet lacks it, and the shell would make it wrongly.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
        self.socket = f"wayland-ziz-{os.getpid()}-{os.path.basename(folder)}"
        desktop = dict(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        self.process = processes.start(
            "gnome-shell", ["gnome-shell", "--unsafe-mode", "--wayland", "--headless",
                            *[a for m in monitors for a in ("--virtual-monitor", m)],
                            f"--wayland-display={self.socket}"], env={**os.environ, **desktop})
        what = "gnome-shell's Wayland socket and X display"
        self.display = wait_for(what, self.offers_displays, lambda seen: seen.startswith((":", "gnome-shell ended")), 40)
        if not self.display.startswith(":"):
            raise GaveUp(what, 0, self.display)  # it will offer none now
        auth = sorted(glob.glob(os.path.join(os.environ["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*")))
        os.environ["DISPLAY"] = self.display
        if auth:
            os.environ["XAUTHORITY"] = auth[0]
        # A client of an X server that does not answer waits for ever: the tools' own
        # connections are made once it does.
        wait_for(f"Xwayland to answer on {self.display}", self.x_answers, lambda seen: seen == "answers", 30)
        # As a session does: the services the bus starts on demand (the desktop's settings
        # portal, whose button layout the toolkit's own title bar follows) reach its displays.
        names = ["DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "GSETTINGS_BACKEND", "XDG_CONFIG_HOME"]
        subprocess.run(["dbus-update-activation-environment", f"WAYLAND_DISPLAY={self.socket}",
                        "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME",
                        *[n for n in names if n in os.environ]], capture_output=True, timeout=15)
        # GNOME's settings service publishes the desktop's settings to X clients (the title-bar
        # buttons GNOME 44 and later draw on X windows, the scale as Xft/DPI), as a session starts it.
        if os.access("/usr/libexec/gsd-xsettings", os.X_OK):
            processes.start("gsd-xsettings", ["/usr/libexec/gsd-xsettings"], env={**os.environ, "GDK_BACKEND": "x11"})
        self.shell = Shell()

    def ready(self):
        """Waits until the session is ready for the user (see Shell.leave_overview)."""
        self.shell.leave_overview()

    def offers_displays(self):
        """The shell's X display, once it offers that and its Wayland socket, else what it offers."""
        if self.process.poll() is not None:
            return f"gnome-shell ended with status {self.process.returncode}"
        display = display_locked_by(self.process.pid)
        socket = os.path.exists(os.path.join(os.environ["XDG_RUNTIME_DIR"], self.socket))
        if display and socket:
            return display
        return f"X display {display or 'none'}, Wayland socket {'there' if socket else 'not there'}"

    def x_answers(self):
        try:
            done = subprocess.run(["xdpyinfo"], capture_output=True, text=True, timeout=5)
        except subprocess.TimeoutExpired:
            return "no answer within 5 s"
        return "answers" if done.returncode == 0 else done.stderr.strip()[-200:] or f"status {done.returncode}"

    def environment(self, **extra):
        """The environment of a program the desktop starts: its displays and its name."""
        return {**os.environ, "WAYLAND_DISPLAY": self.socket, "XDG_SESSION_TYPE": "wayland",
                "XDG_CURRENT_DESKTOP": "GNOME", **extra}


def field(window, key):
    value = window[key]
    if isinstance(value, list):
        return " ".join(str(v) for v in value)
    return value if isinstance(value, str) else json.dumps(value)


def _session(folder, features, *monitors):
    """A session for a benchmark's shell, kept until SIGTERM."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with Processes(folder) as processes:
        session = Session(processes, folder, monitors, features)
        session.ready()
        names = ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS")
        with open(os.path.join(folder, "environment.new"), "w") as file:
            for name in names:
                file.write(f"{name}={shlex.quote(os.environ.get(name, ''))}\n")
            file.write(f"WAYLAND_DISPLAY={shlex.quote(session.socket)}\n")
        os.rename(os.path.join(folder, "environment.new"), os.path.join(folder, "environment"))
        try:
            while session.process.poll() is None:
                time.sleep(0.5)
            print(f"gnome-shell ended with status {session.process.returncode}", flush=True)
        finally:
            release_runtime()


def main(command, *args):
    shell = Shell()
    if command == "session":
        _session(*args)
    elif command == "monitors":
        for m in shell.monitors():
            print(m["connector"], f"{m['width']}x{m['height']}", f"scale={m['scale']:g}",
                  "supported=" + ",".join(f"{s:g}" for s in m["supported"]))
        print(f"layout={shell.layout_mode()}")
    elif command == "scale":
        print(shell.set_scales(*args))
    elif command == "windows":
        for window in shell.windows(*args[:1]):
            print(json.dumps(window))
    elif command == "steady":
        print(json.dumps(shell.steady(args[1], *args[2:3], timeout=float(args[0]))))
    elif command == "focused":
        shell.focused(*args)
    elif command == "activate":
        shell.activate(args[0])
    elif command == "keys":
        shell.keyboard()
        shell.keys(*args)
    elif command == "to-monitor":
        shell.to_monitor(args[0], int(args[1]))
    elif command == "screenshot":
        shell.screenshot(args[0], [int(a) for a in args[1:5]] or None)
    elif command == "layout":
        print(shell.button_layout())
    elif command == "field":
        print(field(json.loads(args[1]), args[0]))
    elif command == "box":
        print(box(json.loads(args[0])))
    elif command == "allowed":
        print(allowed(json.loads(args[0])))
    else:
        raise ShellError(f"unknown command {command}")


if __name__ == "__main__":
    try:
        main(*sys.argv[1:])
    except (ShellError, GaveUp) as failure:
        sys.exit(f"drive.gnome {sys.argv[1]}: {failure}")
