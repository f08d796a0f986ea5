# Frame extents that come after the window has shown, each case on an X server of its own:
# - published late: a window manager that frames nothing publishes the extents only once the
#   window shows and has drawn itself;
# - changed later: openbox takes the window's decorations off and puts them back.
# Each time the program fits its client area again, so that the outer frame stays at 89,200
# and 492 x 326. Usage: late_extents.py PROGRAM. Exit code 0 when it does, 1 when not, 77 when
# a case cannot run here (no Xvfb, no openbox).
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, Xatom, display as xdisplay
from Xlib.ext import xtest

OUTER = (89, 200, 492, 326)
START = 20  # seconds for the program to show its window, under a sanitizer on a busy machine
SETTLE = 5  # seconds for it to fit its client area again, which takes well under one

# openbox, with one key of its own: Ctrl+Alt+D takes the focused window's decorations off or
# puts them back.
OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="C-A-d"><action name="ToggleDecorations"/></keybind></keyboard>
</openbox_config>
"""


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def start_server():
    if shutil.which("Xvfb") is None:
        raise Skip("no Xvfb here")
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-dpi", "96", "-nolisten", "tcp", "-br"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise Failure("Xvfb named no display")
    return server, ":" + number


def until(condition, seconds, waiting_for):
    """Waits until condition() gives something true and returns it; fails after `seconds`
    with the line waiting_for() gives: what it waited for and what it saw."""
    deadline = time.monotonic() + seconds
    while True:
        seen = condition()
        if seen:
            return seen
        if time.monotonic() > deadline:
            raise Failure("no %s within %d seconds" % (waiting_for(), seconds))
        time.sleep(0.02)


def client_geometry(window):
    geometry = window.get_geometry()
    place = window.translate_coords(window.query_tree().root, 0, 0)
    return (-place.x, -place.y, geometry.width, geometry.height)


def extents_of(d, window):
    value = window.get_full_property(d.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
    return tuple(value.value) if value is not None and len(value.value) == 4 else None


def outer_of(d, window):
    """The outer frame: the client's place with the extents its window manager published."""
    left, right, top, bottom = extents_of(d, window) or (0, 0, 0, 0)
    x, y, width, height = client_geometry(window)
    return (x - left, y - top, width + left + right, height + top + bottom)


class Session:
    """An X server of its own, with the program on it once start_program is called."""

    def __init__(self):
        self.scratch = tempfile.mkdtemp()
        # A home and the desktop's folders of the session's own, for openbox and the program:
        # nothing of theirs goes into the user's.
        self.home = {name: os.path.join(self.scratch, folder) for name, folder in
                     (("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                      ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state"), ("TMPDIR", "tmp"))}
        for folder in self.home.values():
            os.mkdir(folder)
        self.server, self.name = start_server()
        self.display = xdisplay.Display(self.name)
        self.helpers = []
        self.program = None

    def environment(self):
        environment = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.scratch,
                           DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.scratch, "no-bus"), **self.home)
        environment.pop("WAYLAND_DISPLAY", None)
        return environment

    def start_helper(self, command):
        self.helpers.append(subprocess.Popen(command, env=self.environment(), stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL))

    def start_program(self, path):
        self.log = os.path.join(self.scratch, "program.log")
        with open(self.log, "w") as log:
            self.program = subprocess.Popen([path], env=self.environment(), stdout=log, stderr=log)

    def top_level(self):
        """The program's main window once it is viewable (managed, where a manager runs)."""
        if self.program.poll() is not None:
            raise Failure("the program ended with code %d before its window showed" % self.program.returncode)

        def search(window):
            try:
                attributes = window.get_attributes()
                if attributes.map_state == X.IsViewable and window.get_wm_name() == "ZIZOVUZAZAR":
                    return window
                for child in window.query_tree().children:
                    found = search(child)
                    if found:
                        return found
            except Exception:  # a window that went meanwhile
                pass
            return None
        return search(self.display.screen().root)

    def end(self):
        """Ends the program with SIGTERM, which it takes with exit code 0."""
        if self.program.poll() is not None:
            raise Failure("the program ended by itself with code %d" % self.program.returncode)
        self.program.terminate()
        code = self.program.wait(SETTLE)
        self.program = None
        if code != 0:
            raise Failure("the program ended on SIGTERM with code %d" % code)

    def close(self):
        if self.program is not None:
            self.program.kill()
            self.program.wait()
            with open(self.log) as log:
                sys.stdout.write(log.read())
        for helper in self.helpers:
            helper.kill()
            helper.wait()
        self.server.kill()
        self.server.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)


def refitted(session, window, extents):
    """Waits until the window manager has published `extents` and the outer frame is the
    designed one again."""
    d = session.display
    state = {}

    def fitted():
        state["extents"], state["outer"] = extents_of(d, window), outer_of(d, window)
        return state["extents"] == extents and state["outer"] == OUTER

    until(fitted, SETTLE, lambda: "outer frame %s with extents %s (saw %s with %s)" % (
        OUTER, extents, state["outer"], state["extents"]))


def published_late(program):
    session = Session()
    try:
        d = session.display
        root = d.screen().root
        # Marks the root window as a window manager's that publishes _NET_FRAME_EXTENTS.
        mark = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
        check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
        for window in (root, mark):
            window.change_property(check, Xatom.WINDOW, 32, [mark.id])
        mark.change_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"), 8, b"late-extents")
        supported = [d.intern_atom(name) for name in ("_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_FRAME_EXTENTS")]
        root.change_property(d.intern_atom("_NET_SUPPORTED"), Xatom.ATOM, 32, supported)
        d.sync()
        session.start_program(program)
        window = until(session.top_level, START, lambda: "window of the program shown")

        # Drawn: the middle of the window shows something other than the black root behind it.
        def drawn():
            _, _, width, height = client_geometry(window)
            return any(window.get_image(width // 2, height // 2, 1, 1, X.ZPixmap, 0xFFFFFFFF).data[:3])
        until(drawn, START, lambda: "drawing of the window")
        shown = client_geometry(window)
        if shown != OUTER:
            raise Failure("without extents the client is at %s, not %s" % (shown, OUTER))

        extents = (4, 4, 30, 4)  # left, right, top, bottom
        window.change_property(d.intern_atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL, 32, list(extents))
        d.sync()
        refitted(session, window, extents)
        session.end()
    finally:
        session.close()


def changed_later(program):
    if shutil.which("openbox") is None:
        raise Skip("no openbox here")
    session = Session()
    try:
        d = session.display
        config = os.path.join(session.scratch, "rc.xml")
        with open(config, "w") as file:
            file.write(OPENBOX_CONFIG)
        session.start_helper(["openbox", "--config-file", config])
        check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
        until(lambda: d.screen().root.get_full_property(check, Xatom.WINDOW), START, lambda: "openbox running")
        session.start_program(program)
        window = until(session.top_level, START, lambda: "window of the program managed")
        decorated = until(lambda: extents_of(d, window), START, lambda: "frame extents published")
        refitted(session, window, decorated)

        def toggle_decorations():
            keys = [d.keysym_to_keycode(XK.string_to_keysym(name)) for name in ("Control_L", "Alt_L", "d")]
            for key in keys:
                xtest.fake_input(d, X.KeyPress, key)
            for key in reversed(keys):
                xtest.fake_input(d, X.KeyRelease, key)
            d.sync()

        toggle_decorations()  # on the focused window: openbox focuses a new one
        until(lambda: extents_of(d, window) != decorated, SETTLE,
              lambda: "change of the extents %s on Ctrl+Alt+D" % (decorated,))
        refitted(session, window, extents_of(d, window))
        toggle_decorations()
        refitted(session, window, decorated)
        session.end()
    finally:
        session.close()


def main():
    program = sys.argv[1]
    # Stopped from outside (a time limit), each case still ends what it started and removes
    # its folder.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    failed = skipped = False
    for name, case in (("published late", published_late), ("changed later", changed_later)):
        try:
            case(program)
            print("PASS " + name)
        except Skip as why:
            print("SKIP %s: %s" % (name, why))
            skipped = True
        except Failure as why:
            print("FAIL %s: %s" % (name, why))
            failed = True
    return 1 if failed else 77 if skipped else 0


sys.exit(main())
