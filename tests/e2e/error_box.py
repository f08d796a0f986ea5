"""The error box fits the screen it is shown on, with its OK button on the screen, at every
scale and font resolution: the real program in Xvfb (1024 x 768) with openbox, driven by real
key presses; the box measured through the X server and the window manager's frame, its OK
button found through the accessibility interface, as an assistive technology finds it, and
clicked with the mouse. The scrolling box keeps the rest of a box's rules: Ctrl+C copies its
whole text, Escape closes it. Usage: error_box.py PROGRAM [SCREENSHOT_FOLDER]."""
import os
import re
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive import accessible, form, session, x11input  # noqa: E402
from drive.processes import release_runtime, start_bus  # noqa: E402
from drive.waits import GaveUp, wait_for  # noqa: E402
from drive.x11 import WindowManager, X11View, XServer  # noqa: E402
from drive.x11program import Program  # noqa: E402

SCREEN = (1024, 768)
SETTINGS = ("QT_SCALE_FACTOR=1", "QT_SCALE_FACTOR=1.25", "QT_SCALE_FACTOR=1.5", "QT_SCALE_FACTOR=2",
            "QT_FONT_DPI=144")
LONGEST = "x" * 4065  # the input at the length just below the length error: the longest message
PASTES = ((LONGEST, "4065 characters"), ("7" * 1048576, "1 MiB paste"))


def inside(x, y, w, h):
    """"yes" where that rectangle lies on the screen."""
    fits = x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1]
    return "yes" if fits else f"no: {w} x {h} at {x}, {y}"


def box_with_ok(app):
    """The first box of the program that holds an OK button, and that button; or None."""
    for node in accessible.walk(app.node):
        if node.getRole() in accessible.roles("box"):
            ok = app.control(*form.OK, within=node)
            if ok is not None:
                return node, ok
    return None


def ok_on_screen(view, window, box, ok):
    """OK's extents in the X server's pixels: the interface may give device-independent ones,
    so they are scaled by the box's size in each against the box's client area."""
    area = view.client_area(window)
    if area is None:
        raise GaveUp(f"the box's window 0x{window:x}", 0, "it is gone")
    x, y, w, h = area
    bx, by, bw, bh = box
    if bw <= 0 or bh <= 0:
        raise GaveUp("the box's extents from the accessibility interface", 0, box)
    ox, oy, ow, oh = ok
    return x + (ox - bx) * w // bw, y + (oy - by) * h // bh, ow * w // bw, oh * h // bh


def drawn(view, window):
    """Waits until WINDOW shows more than a background: text and controls drawn give it many
    colours, a window not drawn yet has one."""
    def colours():
        area = view.client_area(window)
        return len(set(view.region(window, 0, 0, area[2], area[3]))) if area else 0
    wait_for(f"window 0x{window:x} to be drawn", colours, lambda n: n > 8, 10)


class Boxes:
    def __init__(self, program, processes, tally, view, shots):
        self.program, self.processes, self.tally, self.view, self.shots = program, processes, tally, view, shots
        self.started = []

    def end_started(self):
        """Ends what a part that gave up half way left running: the next part's windows would
        stand beside its own."""
        for program in self.started:
            program.end()
        self.started = []

    def open_box(self, setting, text):
        """The program started with SETTING (an environment assignment), TEXT pasted and
        counted; the program and the error box that reports it, once the window manager has
        framed the box (it is measured with its frame)."""
        name, value = setting.split("=", 1)
        x11input.to_clipboard(self.processes, text)
        program = Program(self.processes, self.view, [self.program], env=dict(os.environ, **{name: value}))
        self.started.append(program)
        # The focus is in the input field: paste, then Tab to CONTEGGIA and press it with Space.
        x11input.key("ctrl+v", "Tab", "space")
        box = self.view.window_titled(form.BOX_TITLE)
        self.view.property_there(box, "_NET_FRAME_EXTENTS", 10)
        return program, box

    def try_box(self, setting, text, name):
        """The box for TEXT must fit, and a click on its OK button must close it."""
        check = self.tally.check
        program, box = self.open_box(setting, text)
        outer = self.view.settled_outer(box)
        check(f"{setting}, {name}: box with its frame inside the screen", "yes",
              inside(*(int(v) for v in outer.split())) if outer != "window gone" else f"no: {outer}")
        if self.shots:
            drawn(self.view, box)
            subprocess.run(["import", "-window", "root", os.path.join(
                self.shots, f"box-{re.sub('[^A-Za-z0-9.]', '_', setting)}-{name.replace(' ', '_')}.png")], timeout=30)
        try:
            found = wait_for("an error box with its OK button", lambda: box_with_ok(program.app), timeout=20)
            extents = [accessible.extents(node) for node in found]
            ok = ok_on_screen(self.view, box, *extents)
        except GaveUp as gave_up:
            check(f"{setting}, {name}: OK button found", "yes", f"no: {gave_up}")
            self.processes.end(program.process, sig=signal.SIGKILL)
            return
        print(f"{setting}, {name}: box with its frame at {outer}; box {' '.join(map(str, extents[0]))} "
              f"ok {' '.join(map(str, extents[1]))} ok-on-screen {' '.join(map(str, ok))}", flush=True)
        check(f"{setting}, {name}: OK button inside the screen", "yes", inside(*ok))
        x11input.click_at(ok[0] + ok[2] // 2, ok[1] + ok[3] // 2)
        check(f"{setting}, {name}: a click on OK closes the box", "yes", program.closed(box))
        program.signal(signal.SIGTERM)
        check(f"{setting}, {name}: exit code after SIGTERM", 0, program.finish())

    def scrolling_box(self):
        """The scrolling box keeps the rest of its rules: Ctrl+C copies its whole text, Escape
        closes it."""
        check = self.tally.check
        program, box = self.open_box("QT_SCALE_FACTOR=1.5", LONGEST)
        program.focus(box)
        try:
            copy = x11input.copied(self.processes, "ctrl+c").rstrip("\n")
        except GaveUp as gave_up:  # the box's other rules are still tried
            copy = f"no copy: {gave_up}"
        check("scrolling box: Ctrl+C copies the whole text",
              form.box_text(form.BOX_TITLE, f"'{LONGEST}' is not a valid integer value."), copy)
        x11input.key("Escape")
        check("scrolling box: Escape closes it", "yes", program.closed(box))
        program.signal(signal.SIGTERM)
        check("scrolling box: exit code after SIGTERM", 0, program.finish())


def main(program, shots=None):
    with session.run() as (folder, processes, tally):
        try:
            server = XServer(processes, f"{SCREEN[0]}x{SCREEN[1]}")
            os.environ["DISPLAY"] = server.display
            view = X11View()
            WindowManager(processes, view, ["openbox"])
            # The OK button is found on the accessibility bus.
            start_bus(processes, folder)
            accessible.start_accessibility(processes)
            tally.show_on_failure(os.path.join(folder, "program.log"))
            boxes = Boxes(program, processes, tally, view, shots)
            for setting in SETTINGS:
                for text, name in PASTES:
                    with tally.part(f"{setting}, {name}"):
                        boxes.try_box(setting, text, name)
                    boxes.end_started()
            with tally.part("scrolling box"):
                boxes.scrolling_box()
            boxes.end_started()
        finally:
            release_runtime()


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: error_box.py PROGRAM [SCREENSHOT_FOLDER]")
    main(*sys.argv[1:])
