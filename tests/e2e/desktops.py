"""The real program under the window managers of the desktops people use on X11 (openbox,
xfwm4, KWin, mutter, metacity), each a row of a table, in an Xvfb of the test's own with a
private session bus: the outer frame at its place and size, the error box a modal dialog over
the main window with no entry of its own in the task bar and no window left behind, the window
maximised and restored. Then a window manager replaced while the program runs, scales at which
the designed place would run off the screen (to the last device pixel), a resolution that
changes while it runs, and two monitors of one scale and of a scale each.

  desktops.py PROGRAM

The program's controls are found by their accessible names; the window manager's view is read
from the X server. Screenshots go to the folder $E2E_SCREENSHOTS, when it is set."""
import contextlib
import os
import shutil
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive import accessible, form, images, x11, x11input  # noqa: E402
from drive.processes import start_bus  # noqa: E402
from drive.session import run as driver_run  # noqa: E402
from drive.tally import yes  # noqa: E402
from drive.waits import GaveUp, bounded, wait_for  # noqa: E402
from drive.x11program import Program  # noqa: E402
from drive.xsettings import XSettings  # noqa: E402

PLACE = "89 200 492 326"  # the designed outer frame, in logical pixels
ICON_SIZES = "32x32 64x64 128x128 256x256"


def not_installed(argv):
    return None if shutil.which(argv[0]) else "which is not installed"


def without_x11_session(argv):
    """mutter's X11 session is gone from unstable's: it offers no --x11 any more."""
    if not shutil.which(argv[0]):
        return "which is not installed"
    try:
        usage = bounded([argv[0], "--help"], 15, text=True).stdout
    except GaveUp:
        return "whose --help did not answer"
    return None if "--x11" in usage else "which has no X11 session here"


# NAME, command, whether it takes the box's hints against minimising (openbox keeps minimise
# on every dialog; KWin lets any dialog be minimised, with its main window), and why it cannot
# run here (None where it can).
MANAGERS = [
    ("openbox", ["openbox"], False, not_installed),
    ("xfwm4", ["xfwm4"], True, not_installed),
    ("kwin_x11", ["kwin_x11"], False, not_installed),
    ("mutter", ["mutter", "--x11", "--replace"], True, without_x11_session),
    ("metacity", ["metacity"], True, not_installed),
]

# Scales at which the designed place, 89,200 and 492 x 326 logical pixels, runs off the screen
# or reaches its edge. SCREEN, scale, whether the frame comes in to the right edge, to the
# bottom edge.
SCALES = [
    ("1366x768", 1.25, False, False),
    ("1366x768", 1.5, False, True),
    ("1366x768", 1.75, False, True),
    ("1024x768", 2, True, True),
]


def numbers(outer):
    """The four numbers of an outer frame "X Y W H"; GaveUp where the window is gone."""
    try:
        return [int(v) for v in outer.split()]
    except ValueError:
        raise GaveUp("the outer frame of a window that is there", 0, outer) from None


def holds(atom, atoms):
    """"yes" where ATOMS (a window's state or type) hold ATOM, else "no" with what they hold."""
    return yes(atom in (atoms or ()), " ".join(sorted(atoms)) if atoms is not None else "window gone")


def on_monitor(frame, left):
    """"yes" where the frame lies whole on the monitor of 1024 x 768 at LEFT,0."""
    x, y, w, h = frame
    return yes(x >= left and y >= 0 and x + w <= left + 1024 and y + h <= 768, f"{x},{y} {w}x{h}")


class Desktops:
    """The parts of the driver, on the test's own processes and tally; the program running
    now, with its window and its controls."""

    def __init__(self, program, work, processes, tally):
        self.program, self.work, self.processes, self.tally = program, work, processes, tally
        # The program serves the accessibility bus; the window managers do not: a GTK one
        # (xfwm4, mutter, metacity) would take NO_AT_BRIDGE, a Qt one (KWin) the toolkit's switch.
        self.program_env = dict(os.environ)
        self.program_env.pop("NO_AT_BRIDGE", None)
        os.environ.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        os.environ["NO_AT_BRIDGE"] = "1"

    # The program, started as a user starts it, and ended by its PID.
    def start(self, view, **env):
        self.running = Program(self.processes, view, [self.program],
                               env=dict(self.program_env, DISPLAY=os.environ["DISPLAY"], **env))
        return self.running.window

    def count(self, text):
        self.running.count(text)

    def result(self):
        return self.running.result()

    def close_box(self, box):
        """Presses the box's OK, found by its name, and waits for the box to go."""
        x11input.click(self.running.view, box, self.running.app, form.OK)
        self.running.view.gone(box)

    def end(self):
        """Ends the program, and one whose window never came."""
        for process in [p for p in self.processes.running if p.name == "program"]:
            self.processes.end(process)

    def manage_with(self, view, argv, name=None):
        """Starts a window manager and waits until it has taken the screen; None where it did
        not, the check saying so (and the manager ended)."""
        try:
            return x11.WindowManager(self.processes, view, argv, name)
        except GaveUp as gave_up:
            self.taken = f"no: {gave_up}"
            for process in [p for p in self.processes.running if p.args == argv]:
                if process.poll() is not None:
                    self.taken += f"; {' '.join(argv)} ended with status {process.returncode}"
                self.tally.show_on_failure(process.log)
                self.processes.end(process)
            return None

    @contextlib.contextmanager
    def display(self, size):
        """An X server of SIZE of its own, as DISPLAY for what starts meanwhile; its view."""
        server = x11.XServer(self.processes, size)
        outer = os.environ["DISPLAY"]
        os.environ["DISPLAY"] = server.display
        view = x11.X11View(server.display)
        try:
            yield view
        finally:
            view.screen.close()
            server.stop()
            os.environ["DISPLAY"] = outer

    # The parts.
    def without_manager(self, view):
        # Without a window manager the client area is the whole outer frame.
        window = self.start(view)
        self.tally.check("no window manager: outer geometry", PLACE, view.settled_outer(window, PLACE))
        self.end()

    def under(self, view, name, argv, minimise_hint):
        t = self.tally
        # A log of the row's own: the same window manager runs again in the other parts.
        manager = self.manage_with(view, argv, f"{name}-row")
        t.check(f"{name}: manages the screen", "yes", "yes" if manager else self.taken)
        if not manager:
            return
        try:
            self.box_and_frame(view, name, minimise_hint)
        finally:
            self.end()
            manager.stop()

    def box_and_frame(self, view, name, minimise_hint):
        t = self.tally
        window = self.start(view)
        t.check(f"{name}: outer geometry", PLACE, view.settled_outer(window, PLACE))
        # The larger icons follow the first frame, as a change of the icon the manager takes.
        t.check(f"{name}: icon at every size", ICON_SIZES, view.until("the window's icon at four sizes",
                                                                       lambda: view.icon_sizes(window),
                                                                       lambda now: now == ICON_SIZES))
        self.count("x")
        box = view.window_titled("Zizovuzazar")
        # Managed once the window manager has said what it allows the box, and placed where it stays.
        view.property_there(box, "_NET_WM_ALLOWED_ACTIONS")
        bx, by, bw, bh = numbers(view.settled_outer(box))
        images.shot(name)
        t.check(f"{name}: box is a dialog", "yes", holds("_NET_WM_WINDOW_TYPE_DIALOG",
                                                         view.atoms(box, "_NET_WM_WINDOW_TYPE")))
        t.check(f"{name}: box is modal", "yes", holds("_NET_WM_STATE_MODAL", view.state(box)))
        t.check(f"{name}: box belongs to the main window", f"0x{window:x}", f"0x{view.transient_for(box) or 0:x}")
        t.check(f"{name}: box has no task-bar entry", "yes", holds("_NET_WM_STATE_SKIP_TASKBAR", view.state(box)))
        t.check(f"{name}: box icon at every size", ICON_SIZES, view.icon_sizes(box))
        t.check(f"{name}: box has no place in the pager", "yes", holds("_NET_WM_STATE_SKIP_PAGER", view.state(box)))
        t.check(f"{name}: the program's windows with its box up: only those two and unmapped helpers", "",
                "\n".join(view.leftovers(window, box)))
        allowed = view.atoms(box, "_NET_WM_ALLOWED_ACTIONS") or []
        t.check(f"{name}: box neither resized nor maximised", "",
                " ".join(a for a in allowed
                         if a == "_NET_WM_ACTION_RESIZE" or a.startswith("_NET_WM_ACTION_MAXIMIZE_")))
        if minimise_hint:
            t.check(f"{name}: box not minimised", "", " ".join(a for a in allowed if a == "_NET_WM_ACTION_MINIMIZE"))
        # Over the main window: inside its frame, and its middle within 16 pixels of the
        # window's (335) from side to side.
        middle = 2 * bx + bw - 2 * 335
        t.check(f"{name}: box over the main window", "yes",
                yes(bx >= 89 and by >= 200 and bx + bw <= 581 and by + bh <= 526 and middle * middle <= 32 * 32,
                    f"{bx},{by} {bw}x{bh}"))
        self.close_box(box)
        t.check(f"{name}: after a box, no window left", "", "\n".join(view.leftovers(window)))
        # A second box leaves nothing behind either.
        self.count("y")
        box = view.window_titled("Zizovuzazar")
        view.property_there(box, "_NET_WM_ALLOWED_ACTIONS")
        t.check(f"{name}: a second box has no task-bar entry", "yes",
                holds("_NET_WM_STATE_SKIP_TASKBAR", view.state(box)))
        t.check(f"{name}: with a second box up, only the two windows", "", "\n".join(view.leftovers(window, box)))
        self.close_box(box)
        t.check(f"{name}: after two boxes, no window left", "", "\n".join(view.leftovers(window)))
        self.count("10")
        t.check(f"{name}: count after the box", "9496", self.result())
        # Maximised, the window is the window manager's to size; restored, it is back at its place.
        maximised = ["_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"]
        view.maximise(window, True)
        view.state_is(window, wanted=maximised)
        t.check(f"{name}: maximised, it fills the screen", "0 0 1024 768", view.settled_outer(window, "0 0 1024 768"))
        view.maximise(window, False)
        view.state_is(window, unwanted=maximised)
        t.check(f"{name}: restored, outer geometry", PLACE, view.settled_outer(window, PLACE))

    def replaced(self, view):
        """Replaced while the program runs, by another window manager and then by a new one of
        the same kind: the outer frame stays where it was, and the program goes on."""
        t = self.tally
        manager = x11.WindowManager(self.processes, view, ["openbox"])
        try:
            window = self.start(view)
            view.settled_outer(window, PLACE)
            for argv in (["xfwm4", "--replace"], ["metacity", "--replace"], ["metacity", "--replace"]):
                previous, frame = manager, view.frame_of(window)
                manager = x11.WindowManager(self.processes, view, argv)
                # The one before ends by itself, told to by its successor.
                try:
                    self.processes.ended(previous.process)
                except GaveUp:
                    print(f"the replaced window manager (PID {previous.process.pid}) killed", flush=True)
                    self.processes.end(previous.process, 0, signal.SIGKILL)
                view.framed_anew(window, frame)
                t.check(f"replaced by {argv[0]}: outer geometry", PLACE, view.settled_outer(window, PLACE))
                t.check(f"replaced by {argv[0]}: the program goes on", "yes",
                        yes(self.running.process.poll() is None,
                            f"it ended with {self.running.process.returncode}"))
            self.count("5")
            t.check("count after the window managers were replaced", "26", self.result())
        finally:
            self.end()
            manager.stop()

    def scales(self):
        """The window comes in just far enough to show whole, to the last device pixel. Each
        screen size is an X server of its own, as the scale is the program's."""
        t = self.tally
        for size, scale, right, bottom in SCALES:
            width, height = (int(v) for v in size.split("x"))
            with t.part(f"{size} at {scale}"), self.display(size) as view:
                manager = x11.WindowManager(self.processes, view, ["xfwm4"])
                try:
                    window = self.start(view, QT_SCALE_FACTOR=str(scale))
                    x, y, w, h = numbers(view.settled_outer(window))
                    images.shot(f"scale-{scale}-{size}")
                    t.check(f"{size} at {scale}: whole on the screen", "yes",
                            yes(x >= 0 and y >= 0 and x + w <= width and y + h <= height, f"{x},{y} {w}x{h}"))
                    # Moved in no further than needed: the frame reaches the edge it was moved
                    # from (within the scale's rounding), or stays at its designed place on the
                    # other axis.
                    designed_x, designed_y = int(89 * scale + 0.5), int(200 * scale + 0.5)

                    def near(a, b):
                        return abs(a - b) <= 2
                    t.check(f"{size} at {scale}: moved in no further than needed", "yes",
                            yes((near(x + w, width) if right else near(x, designed_x))
                                and (near(y + h, height) if bottom else near(y, designed_y)), f"{x},{y} {w}x{h}"))
                    print(f"{size} at {scale}: outer frame {x},{y} {w}x{h}", flush=True)
                finally:
                    self.end()
                    manager.stop()

    def resolution_changes(self, view):
        """The desktop's resolution changes while the program runs, as a settings daemon
        publishes it: the window takes the new scale whole, with the outer frame and the image
        of a program started at it, and its logical size and place again when the resolution
        goes back."""
        t, work = self.tally, self.work
        manager = x11.WindowManager(self.processes, view, ["openbox"])
        settings = XSettings(self.processes, view, work)
        try:
            settings.publish(192)
            window = self.start(view)
            images.drawn(window, work)
            at_192 = view.settled_outer(window)
            images.grab(f"{work}/started-at-192.png", crop=numbers(at_192))
            self.end()
            settings.publish(96)
            window = self.start(view)
            t.check("96 dpi: outer geometry", PLACE, view.settled_outer(window, PLACE))
            images.drawn(window, work)
            images.grab(f"{work}/started-at-96.png", crop=numbers(PLACE))
            settings.publish(192)
            t.check("96 to 192 dpi while it runs: the outer frame of a start at 192", at_192,
                    view.settled_outer(window, at_192))
            images.drawn(window, work)
            images.grab(f"{work}/changed-to-192.png", crop=numbers(at_192))
            images.shot("dpi-192")
            t.check("96 to 192 dpi while it runs: drawn as a start at 192", "yes",
                    images.alike(f"{work}/started-at-192.png", f"{work}/changed-to-192.png"))
            settings.publish(96)

            def settled_now():
                try:
                    return view.settled_outer(window, None, 2)
                except GaveUp:
                    return view.outer(window)
            x, y, w, h = numbers(wait_for("the outer frame to be 492 x 326 again", settled_now,
                                          lambda outer: outer.split()[2:] == ["492", "326"], 20))
            t.check("192 to 96 dpi while it runs: back at its logical size, whole", "492 326 yes",
                    f"{w} {h} " + yes(x >= 0 and y >= 0 and x + w <= 1024 and y + h <= 768, f"{x},{y}"))
            # It was only moved in for the larger scale: with room again, it goes back to its place.
            t.check("192 to 96 dpi while it runs: back at its place", PLACE, view.settled_outer(window, PLACE))
            images.drawn(window, work)
            images.grab(f"{work}/changed-to-96.png", crop=(x, y, w, h))
            t.check("192 to 96 dpi while it runs: drawn as a start at 96", "yes",
                    images.alike(f"{work}/started-at-96.png", f"{work}/changed-to-96.png"))
        finally:
            self.end()
            settings.stop()
            manager.stop()

    def two_monitors(self):
        """Two monitors side by side on one X screen. One resolution for the whole desktop
        (Xft/DPI) gives every monitor its scale: the window is as large on each. A scale of its
        own for each monitor (QT_SCREEN_SCALE_FACTORS, at 96 dpi) gives the window each one's:
        dragged onto the other, it takes that monitor's scale whole at the place it was dragged
        to, moved in where it would run off, as a program started at that scale."""
        t = self.tally
        with self.display("2048x768") as view:
            t.check("two monitors: split", "LEFT 0,0 1024x768 RIGHT 1024,0 1024x768",
                    view.split_monitors(["LEFT", "RIGHT"]))
            manager = x11.WindowManager(self.processes, view, ["openbox"])
            settings = XSettings(self.processes, view, self.work)
            try:
                settings.publish(192)
                window = self.start(view)
                started = numbers(view.settled_outer(window))
                print(f"two monitors at 192 dpi: started at {' '.join(map(str, started))}", flush=True)
                t.check("two monitors at 192 dpi: started whole on the left one", "yes", on_monitor(started, 0))
                x11input.drag(view, window, 1024, 0)
                dragged = numbers(view.settled_outer(window))
                print(f"two monitors at 192 dpi: dragged onto the right one, at {' '.join(map(str, dragged))}",
                      flush=True)
                t.check("two monitors at 192 dpi: dragged onto the right one, the same size there",
                        f"{started[2]} {started[3]} yes", f"{dragged[2]} {dragged[3]} {on_monitor(dragged, 1024)}")
                self.end()
                settings.stop()
                window = self.start(view, QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2")
                t.check("a scale for each monitor: started on the left one at 1", PLACE,
                        view.settled_outer(window, PLACE))
                x11input.drag(view, window, 1000, -100)
                x, y, w, h = numbers(view.settled_outer(window))
                print(f"a scale for each monitor: dragged onto the right one (2), at {x} {y} {w} {h}", flush=True)
                images.shot("two-monitors-dragged-right")
                # As large as a start at 192 dpi; at the height dragged to, and in from the right
                # edge just far enough (within the scale's rounding).
                t.check("a scale for each monitor: dragged onto the right one, at its scale of 2",
                        f"{started[2]} {started[3]}", f"{w} {h}")
                t.check("a scale for each monitor: dragged onto the right one, whole there where it was dragged",
                        "yes 100 yes", f"{on_monitor((x, y, w, h), 1024)} {y} {yes(x + w >= 2046, x)}")
                x11input.drag(view, window, 200 - x, 100)
                t.check("a scale for each monitor: dragged back onto the left one, at its scale of 1",
                        "200 200 492 326", view.settled_outer(window, "200 200 492 326"))
                self.count("5")
                t.check("a scale for each monitor: a count after the drags", "26", self.result())
            finally:
                self.end()
                settings.stop()
                manager.stop()


def main(program):
    with driver_run("desktops-", ["program.log"]) as (work, processes, tally), \
            tally.part("an X server of the test's own"):
        run(program, work, processes, tally)


def run(program, work, processes, tally):
    server = x11.XServer(processes)
    os.environ["DISPLAY"] = server.display
    view = x11.X11View()
    # A session bus of the test's own, which the desktops' window managers need; the services
    # it starts for them end with it.
    start_bus(processes, work)
    accessible.start_accessibility(processes)
    desktops = Desktops(program, work, processes, tally)
    with tally.part("no window manager"):
        desktops.without_manager(view)
    for name, argv, minimise_hint, unavailable in MANAGERS:
        why = unavailable(argv)
        if why:
            tally.skip(f"{name}, {why}")
            continue
        with tally.part(name):
            desktops.under(view, name, argv, minimise_hint)
    if shutil.which("xfwm4") and shutil.which("metacity"):
        with tally.part("the replacing of window managers"):
            desktops.replaced(view)
    else:
        tally.skip("the replacing of window managers, which needs xfwm4 and metacity")
    if shutil.which("xfwm4"):
        desktops.scales()
    else:
        tally.skip("the scales at which the place runs off, which need xfwm4")
    if shutil.which("xsettingsd"):
        with tally.part("a resolution that changes while the program runs"):
            desktops.resolution_changes(view)
        with tally.part("two monitors"):
            desktops.two_monitors()
    else:
        tally.skip("a resolution that changes while the program runs, which needs xsettingsd")
        tally.skip("two monitors at one resolution and at a scale of each one's own, which need xsettingsd")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: desktops.py PROGRAM")
    main(sys.argv[1])
