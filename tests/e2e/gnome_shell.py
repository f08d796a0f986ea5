"""What gnome-shell (started with --unsafe-mode, on the caller's session bus) says and does, for
tests/e2e/gnome-shell.sh and bench/gnome-scales.sh. Each call is bounded by the bus timeout
(10 s) and says what failed.

  gnome_shell.py started             "started" once the shell's start-up has completed, its
                                     start-up animation (which opens the overview) included;
                                     fails with "starting" before
  gnome_shell.py monitors            one line per monitor: connector, mode, scale, the scales
                                     the mode supports; then the layout mode
  gnome_shell.py scale S [S...]      makes the monitors' scales (in connector order) the
                                     supported ones nearest to S..., for this session only
                                     (method 1, temporary), side by side; prints them
  gnome_shell.py windows [TITLE]     one JSON line per window (of that title): what the shell
                                     knows of it (see WINDOWS)
  gnome_shell.py activate TITLE      raises and focuses the window of that title
  gnome_shell.py keyboard            plugs in the shell's virtual keyboard; fails until the
                                     seat lists it
  gnome_shell.py keys KEYSYM...      presses and releases each key through a virtual keyboard
                                     of the shell's own, as a user's keyboard would
  gnome_shell.py to-monitor TITLE N  moves the window of that title to monitor N, as the
                                     shell's keyboard shortcut does
  gnome_shell.py screenshot PATH [X Y W H]
                                     a screenshot through the shell's own service, of the
                                     whole stage or of that area (in the stage's pixels), at
                                     the scale of the monitors it shows (the highest of them)
  gnome_shell.py layout              the button layout of the title bars the shell draws
  gnome_shell.py field KEY JSON      the field KEY of a window's JSON line (a list as words)
  gnome_shell.py box JSON            a window's JSON line said as an error box's description
  gnome_shell.py allowed JSON        what the shell allows the window of that JSON line"""
import json
import sys

from gi.repository import Gio, GLib

TIMEOUT = 10000
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(dest, path, interface, method, args, reply=None):
    try:
        return bus.call_sync(dest, path, interface, method, args,
                             GLib.VariantType(reply) if reply else None,
                             Gio.DBusCallFlags.NONE, TIMEOUT, None).unpack()
    except GLib.Error as failure:
        sys.exit(f"{interface}.{method} failed: {failure.message}")


def display_config(method, args=None):
    return call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                "org.gnome.Mutter.DisplayConfig", method, args)


def evaluate(script):
    done, result = call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                        GLib.Variant("(s)", (script,)))
    if not done:
        sys.exit(f"the shell's Eval failed (is it in unsafe mode?): {result}")
    return json.loads(result) if result else None


def current_state():
    serial, monitors, logical, properties = display_config("GetCurrentState")
    return serial, monitors, logical, properties


def current_mode(monitor):
    (connector, *_), modes, _ = monitor
    for mode in modes:
        if mode[6].get("is-current"):
            return mode
    sys.exit(f"monitor {connector} has no current mode")


def monitors():
    _, monitors, logical, properties = current_state()
    scales = {}
    for _, _, scale, _, _, owned, _ in logical:
        for connector, *_ in owned:
            scales[connector] = scale
    for monitor in monitors:
        connector = monitor[0][0]
        mode_id, width, height, rate, _, supported, _ = current_mode(monitor)
        print(connector, f"{width}x{height}", f"scale={scales.get(connector, 0):g}",
              "supported=" + ",".join(f"{s:g}" for s in supported))
    layout = {1: "logical", 2: "physical"}.get(properties.get("layout-mode"), "unknown")
    print(f"layout={layout}")


def scale(wanted):
    serial, monitors, _, properties = current_state()
    if len(wanted) != len(monitors):
        sys.exit(f"{len(monitors)} monitors, {len(wanted)} scales asked for")
    logical_layout = properties.get("layout-mode") == 1
    configs, applied, x = [], [], 0
    for monitor, want in zip(sorted(monitors, key=lambda m: m[0][0]), wanted):
        connector = monitor[0][0]
        mode_id, width, height, _, _, supported, _ = current_mode(monitor)
        chosen = min(supported, key=lambda s: abs(s - want))
        configs.append((x, 0, chosen, 0, len(configs) == 0, [(connector, mode_id, {})]))
        applied.append(f"{chosen:g}")
        # Side by side, each as wide as the layout counts it.
        x += round(width / chosen) if logical_layout else width
    display_config("ApplyMonitorsConfig",
                   GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, configs, {})))
    print(" ".join(applied))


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


def windows(title=None):
    test = f"w.get_title() == {json.dumps(title)}" if title else "true"
    for window in evaluate(WINDOWS % test):
        print(json.dumps(window))


# The layout's start-up ends with its "startup-complete" signal, which comes only once; the
# flag it clears says so afterwards too.
def started():
    done = not evaluate("Main.layoutManager._startingUp")
    print("started" if done else "starting")
    return 0 if done else 1


def activate(title):
    evaluate(f"""
const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() == {json.dumps(title)});
if (!w) throw new Error("no window titled " + {json.dumps(title)});
w.activate(global.get_current_time());
null
""")


# The keyboard is made once and kept in the shell, as a device stays plugged in; the seat lists
# it once it is there.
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


def keyboard():
    plugged = evaluate(KEYBOARD)
    print("plugged in" if plugged else "not plugged in yet")
    return 0 if plugged else 1


def keys(names):
    evaluate(KEYS % json.dumps(names))


def to_monitor(title, number):
    evaluate(f"""
const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_title() == {json.dumps(title)});
if (!w) throw new Error("no window titled " + {json.dumps(title)});
w.move_to_monitor({number});
null
""")


def screenshot(path, area):
    # The shell grants its screenshots to its own screenshot tool alone, whose name on the
    # bus the caller takes first.
    call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
         GLib.Variant("(su)", ("org.gnome.Screenshot", 4)))
    if area:
        done, _ = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                       "ScreenshotArea", GLib.Variant("(iiiibs)", (*area, False, path)))
    else:
        done, _ = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                       "Screenshot", GLib.Variant("(bbs)", (False, False, path)))
    if not done:
        sys.exit("the shell took no screenshot")


def layout():
    print(evaluate("""
const Gio = imports.gi.Gio;
new Gio.Settings({schema_id: "org.gnome.desktop.wm.preferences"}).get_string("button-layout")
"""))


def field(key, line):
    value = json.loads(line)[key]
    if isinstance(value, list):
        return " ".join(str(v) for v in value)
    return json.dumps(value) if not isinstance(value, str) else value


def allowed(window):
    return "+".join(name for name, key in (("minimise", "minimize"), ("maximise", "maximize"), ("close", "close"))
                    if window[key]) or "nothing"


def box(line):
    window = json.loads(line)
    return ", ".join([
        window["type"].lower() + (" of the main window" if window["transient_for"] == "ZIZOVUZAZAR" else ", no parent"),
        "attached" if window["attached"] else "not attached",
        "no entry of its own" if window["skip_taskbar"] else "an entry of its own",
        "buttons allowed: " + allowed(window),
    ])


command, args = sys.argv[1], sys.argv[2:]
if command == "started":
    sys.exit(started())
elif command == "monitors":
    monitors()
elif command == "scale":
    scale([float(a) for a in args])
elif command == "windows":
    windows(args[0] if args else None)
elif command == "activate":
    activate(args[0])
elif command == "keyboard":
    sys.exit(keyboard())
elif command == "keys":
    keys(args)
elif command == "to-monitor":
    to_monitor(args[0], int(args[1]))
elif command == "screenshot":
    screenshot(args[0], [int(a) for a in args[1:5]])
elif command == "layout":
    layout()
elif command == "field":
    print(field(args[0], args[1]))
elif command == "box":
    print(box(args[0]))
elif command == "allowed":
    print(allowed(json.loads(args[0])))
else:
    sys.exit(f"unknown command {command}")
