"""The real program in a GNOME session on Wayland: gnome-shell as a headless compositor with a
virtual monitor, on a session bus and a system bus of the test's own. Started as the desktop
starts it, the program takes the road its toolkit is right on there.
- Before Qt 6.8, through Xwayland, where GNOME draws its title bar: the outer frame at its
  place and size, the error box a modal dialog of the main window over it, offered neither
  minimising nor maximising, no window left behind by it, and a count after it, through real
  key presses and clicks at the controls found by their accessible names.
- From Qt 6.8 on, natively, under the toolkit's own title bar: the window 492 x 326 as the
  shell shows it, the error box (from keys typed on the shell's own keyboard) a modal dialog
  attached to the main window, over it and without an entry of its own, and the window still
  492 x 326 in logical pixels once the monitor's scale becomes 150 % while it runs; and,
  asked to go through Xwayland, 492 x 326 in logical pixels after a change from 100 % to
  200 % under Xwayland's own scaling.
As in a session, GNOME's settings service runs beside the shell, the services the bus starts
reach the shell's displays, and the overview the session opens in is left. Screenshots
(through the shell's own screenshot service) go to $E2E_SCREENSHOTS, when set.

Usage: gnome_shell.py PROGRAM. Skipped (status 77) where gnome-shell is not installed."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive import accessible, form, gnome, x11, x11input  # noqa: E402
from drive.processes import Processes, own_home, release_runtime  # noqa: E402
from drive.tally import Tally  # noqa: E402
from drive.waits import GaveUp, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN, BOX = "ZIZOVUZAZAR", "Zizovuzazar"
OUTER = (89, 200, 492, 326)  # where GNOME places the X road's frame on 1024 x 768


def toolkit(program):
    """The toolkit's version, from the name of the core library the program loads, or None."""
    linked = subprocess.run(["ldd", program], capture_output=True, text=True, timeout=15).stdout
    found = re.search(r"libQt6Core\.so\.6 => (\S+)", linked)
    version = found and re.search(r"(\d+)\.(\d+)\.(\d+)$", os.path.realpath(found.group(1)))
    return tuple(int(n) for n in version.groups()) if version else None


def box_text(title, text):
    rule = "-" * 27
    return f"{rule}\n{title}\n{rule}\n{text}\n{rule}\nOK\n{rule}"


class Driver:
    def __init__(self, tally, processes, session, program, folder):
        self.tally, self.processes, self.session = tally, processes, session
        self.shell, self.program, self.folder = session.shell, program, folder

    def waited(self, wait):
        """What WAIT() gives, or None where it gave up: a failure, after which the driver goes on."""
        try:
            return wait()
        except GaveUp as gave_up:
            self.tally.fail(str(gave_up))
            return None

    def start(self, **environment):
        return self.processes.start("program", [self.program], env=self.session.environment(**environment))

    def ended_already(self, program):
        if program.poll() is not None:
            with open(program.log, errors="replace") as log:
                print(f"the program has ended (log: {' '.join(log.read().splitlines()[-3:])})", flush=True)

    def shot(self, name):
        if os.environ.get("E2E_SCREENSHOTS"):
            self.shell.screenshot(os.path.join(os.environ["E2E_SCREENSHOTS"], f"gnome-shell-{name}.png"))

    def ends_on_sigterm(self, program, name):
        self.tally.check(name, "0", str(self.processes.end(program, 10)))

    # The native road, through what the shell itself knows of the program's windows.
    def native_road(self):
        check = self.tally.check
        self.shell.keyboard()
        program = self.start()
        try:
            window = self.shell.steady(MAIN, what="the main window to show and settle")
        except GaveUp as gave_up:
            self.tally.fail(str(gave_up))
            self.ended_already(program)
            window = None
        check("the window is a native Wayland client", "wayland", window["client"] if window else "")
        if not window:
            return
        check("the window as the shell shows it, at scale 1", "frame 492 x 326", self.shell.frame_after(MAIN, 492, 326))
        check("title bar drawn by the toolkit", "false", gnome.field(window, "server_decorated"))
        # Its buttons follow the desktop's layout, which the toolkit reads from the settings
        # portal: GNOME's, a close button alone, at the right end. (The package's test installs
        # the portal; a build tree's system may have none, and then the bar has no buttons.)
        if os.access("/usr/libexec/xdg-desktop-portal", os.X_OK):
            check("title bar: a close button at its right end", "yes", self.close_button(window))
        else:
            print("not checked: the title bar's buttons, without the desktop's settings portal", flush=True)
        self.shot("window")

        self.shell.activate(MAIN)
        self.waited(lambda: self.shell.focused(MAIN))
        # The focus starts in the input field; Tab takes it to CONTEGGIA, Space presses it.
        self.shell.keys("x", "Tab", "space")
        box = self.waited(lambda: self.shell.steady(BOX, timeout=20, what="the error box to show and settle"))
        self.shot("box")
        check("box: a modal dialog attached to the main window, no entry of its own, close alone",
              "modal_dialog of the main window, attached, no entry of its own, buttons allowed: close",
              gnome.box(box) if box else "no box")
        window = self.shell.window(MAIN)
        if box and isinstance(window, dict):
            bx, by, bw, bh = box["frame"]
            check("box over the main window", "yes",
                  "yes" if gnome.inside(box["frame"], window["frame"]) else f"no ({bx},{by} {bw}x{bh})")
        else:
            check("box over the main window", "yes", "no box" if not box else window)
        self.shell.keys("Return")
        closed = self.waited(lambda: self.shell.gone(BOX))
        check("box closed by Return", "yes", "yes" if closed else "no")

        # A fractional scale while it runs: the shell lays the screen out in logical pixels, in
        # which the window keeps its size.
        applied = self.shell.set_scales(1.5)
        check("the monitor's scale became fractional", "yes",
              "yes" if 1 < float(applied) < 2 and float(applied) != int(float(applied)) else f"no ({applied})")
        check(f"the window in logical pixels at scale {applied}", "frame 492 x 326",
              self.shell.frame_after(MAIN, 492, 326))
        self.shot(f"scale-{applied}")
        self.ends_on_sigterm(program, "the program ends after SIGTERM")

    def close_button(self, window):
        """"yes" where the right end of the window's title bar shows a button's cross (dark
        pixels on the light bar, in the shell's own screenshot), else what it shows."""
        x, y, w, _ = window["frame"]
        path = os.path.join(self.folder, "title-end.png")
        # Inside the bar: clear of its rounded corner and its edge, through which the desktop shows.
        try:
            self.shell.screenshot(path, (x + w - 42, y + 6, 34, 26))
        except gnome.ShellError as failure:
            return f"no screenshot: {failure}"
        dark = subprocess.run(["/usr/bin/convert", path, "-colorspace", "Gray", "-threshold", "40%", "-negate",
                               "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
                              capture_output=True, text=True, timeout=15).stdout.strip()
        return "yes" if dark.isdigit() and int(dark) > 20 else f"no ({dark or '?'} dark pixels)"

    # Through Xwayland where the user asks for it (QT_QPA_PLATFORM=xcb), with Xwayland's own
    # scaling: the compositor enlarges an X window itself for a new scale, just before the
    # program learns the scale from the desktop's resolution; the window still ends 492 x 326
    # in logical pixels.
    def asked_x_road(self):
        check = self.tally.check
        self.shell.set_scales(1)
        program = self.start(QT_QPA_PLATFORM="xcb")
        window = self.waited(lambda: self.shell.steady(MAIN, what="the main window through Xwayland to show and settle"))
        check("asked for, the window is a client of Xwayland", "x11", window["client"] if window else "")
        check("through Xwayland at scale 1", "frame 492 x 326", self.shell.frame_after(MAIN, 492, 326))
        self.shell.set_scales(2)
        view = x11.X11View(self.session.display)
        self.tally.wait(wait_for, "GNOME's settings service to tell X clients 192 dpi",
                        lambda: f"Xft/DPI {view.published_dpi()}", lambda s: s == "Xft/DPI 192")
        check("through Xwayland, the scale changed to 2 while it runs: the window in logical pixels",
              "frame 492 x 326", self.shell.frame_after(MAIN, 492, 326))
        self.shot("xwayland-scale-2")
        self.ends_on_sigterm(program, "through Xwayland, the program ends after SIGTERM")

    # Through Xwayland, as the toolkit goes before 6.8: real input at the controls found by
    # their accessible names, and the windows as the X server tells them.
    def xwayland_road(self):
        check = self.tally.check
        view = x11.X11View(self.session.display)
        # An X display the shell has not taken on as window manager leaves its clients waiting
        # for ever (GNOME's shell does so where it cannot find its own control group).
        try:
            view.wait("the shell to manage its X display", view.mark,
                      lambda m: m != "none" and not m.endswith("(gone)"), 20)
        except GaveUp as gave_up:
            self.tally.fail(str(gave_up))
            with open(os.path.join(self.folder, "gnome-shell.log"), errors="replace") as log:
                print("".join([line for line in log if "X11" in line or "Xwayland" in line][-3:]), end="")
            return
        accessible.start_accessibility(self.processes)
        program = self.start()
        try:
            window = view.window_titled(MAIN)
        except GaveUp as gave_up:
            self.tally.fail(f"{gave_up}; the shell shows: {self.shown()}")
            self.ended_already(program)
            window = None
        check("the window is a client of Xwayland", "yes", "yes" if window else "no")
        if not window:
            return
        self.focus(view, window)
        check("outer geometry", " ".join(map(str, OUTER)), view.settled_outer(window, " ".join(map(str, OUTER))))
        extents = view.window(window).get_full_property(view.atom("_NET_FRAME_EXTENTS"), 0)
        check("title bar drawn by GNOME", "yes", "yes" if extents and len(extents.value) == 4 and extents.value[2] > 0
              else f"no (frame extents {list(extents.value) if extents else 'none'})")
        self.shot("window")

        app = accessible.Application()
        with self.tally.part("the error box"):
            self.focus(view, window)
            x11input.count(view, window, app, "x")
            box = view.window_titled(BOX)
            # Managed once the shell has said what it allows the box, and placed where it stays.
            view.property_there(box, "_NET_WM_ALLOWED_ACTIONS")
            outer = view.settled_outer(box)
            self.shot("box")
            check("box is a dialog", "yes",
                  "yes" if "_NET_WM_WINDOW_TYPE_DIALOG" in (view.atoms(box, "_NET_WM_WINDOW_TYPE") or []) else "no")
            check("box is modal", "yes", "yes" if "_NET_WM_STATE_MODAL" in (view.state(box) or set()) else "no")
            parent = view.transient_for(box)
            check("box belongs to the main window", f"0x{window:x}", f"0x{parent:x}" if parent else "")
            check("box neither minimised, maximised nor resized", "",
                  " ".join(a for a in view.atoms(box, "_NET_WM_ALLOWED_ACTIONS") or []
                           if re.fullmatch(r"_NET_WM_ACTION_(MINIMIZE|RESIZE|MAXIMIZE_[A-Z]*)", a)))
            bx, by, bw, bh = map(int, outer.split())
            check("box over the main window", "yes",
                  "yes" if gnome.inside((bx, by, bw, bh), OUTER) else f"no ({bx},{by} {bw}x{bh})")
            check("the program's windows with its box up: only those two and unmapped helpers", "",
                  self.window_tree(window, box))
            check("box text", box_text(BOX, "'x' is not a valid integer value."), self.error_box(view, window, box))
        check("after the box, no window left", "", self.window_tree(window))
        with self.tally.part("count after the box"):
            self.focus(view, window)
            x11input.count(view, window, app, "10")
            check("count after the box", "9496", x11input.result(view, window, app, self.processes))
        with self.tally.part("Esci ends the program"):
            x11input.click(view, window, app, form.EXIT)
            try:
                code = str(self.processes.ended(program))
            except GaveUp as gave_up:
                code = f"still running: {gave_up}"
            check("Esci ends the program", "0", code)

    def shown(self):
        """The windows the shell shows, by title and client type."""
        return ", ".join(f"{w['title']!r} ({w['client']})" for w in self.shell.windows()) or "none"

    def focus(self, view, window):
        """Activates WINDOW and waits until it has the keyboard: the shell may announce the
        activation before it moves the focus, and keys go where the focus is."""
        x11input.tool("xdotool", "windowactivate", "--sync", str(window))
        self.tally.wait(view.wait, f"window 0x{window:x} to have the keyboard focus",
                        lambda: f"0x{x11.window_id(view.screen.get_input_focus().focus):x}",
                        lambda now: now == f"0x{window:x}")

    def error_box(self, view, window, box):
        """The box's title and text as Ctrl+C copies them, after which Return closes it."""
        self.focus(view, box)
        # Read as a shell reads a command's output, without its last line break.
        text = x11input.copied(self.processes, "ctrl+c").rstrip("\n")
        x11input.key("Return")
        try:
            view.gone(box, 10)
        except GaveUp:
            text += "\n(the box stayed open)"
        return text

    def window_tree(self, *windows):
        return subprocess.run([sys.executable, os.path.join(HERE, "window_tree.py"), *[f"0x{w:x}" for w in windows]],
                              capture_output=True, text=True, timeout=15).stdout.rstrip("\n")


def run(tally, driver, road):
    """The road's checks; a call to the shell that failed fails the road, said with the call."""
    try:
        with tally.part("the session"):
            driver.session.ready()
            if road == "wayland":
                with tally.part("the native road"):
                    driver.native_road()
                with tally.part("through Xwayland, asked for"):
                    driver.asked_x_road()
            else:
                driver.xwayland_road()
    except gnome.ShellError as failure:
        tally.fail(str(failure))


def main(program):
    if not shutil.which("gnome-shell"):
        print("SKIP gnome-shell is not installed", flush=True)
        return 77
    tally = Tally()
    folder = tempfile.mkdtemp(prefix="gnome-shell.")
    try:
        own_home(folder)
        os.environ.update(NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory")
        version = toolkit(program)
        road = "wayland" if version and version >= (6, 8, 0) else "xwayland"
        print(f"toolkit {'.'.join(map(str, version)) if version else 'unknown'}: the road through {road}", flush=True)
        # The monitor: the X road's frame is placed on 1024 x 768; natively the compositor
        # places it, and scales such as 150 % come only with larger monitors. The fractional
        # scales of GNOME 48 need mutter's framebuffer scaling, and X clients drawn at the
        # monitor's scale its Xwayland scaling, as Debian 13 sets them and later releases
        # always have them.
        monitor, features = "1024x768", None
        if road == "wayland":
            monitor, features = "1920x1080", "['scale-monitor-framebuffer', 'xwayland-native-scaling']"
        with Processes(folder) as processes:
            tally.show_on_failure(os.path.join(folder, "program.log"))
            try:
                session = gnome.Session(processes, folder, [monitor], features)
            except GaveUp as gave_up:
                tally.fail(str(gave_up))
                session = None
            tally.check("gnome-shell offers Wayland and an X display", "yes", "yes" if session else "no")
            if not session:
                tally.show_on_failure(os.path.join(folder, "gnome-shell.log"))
            else:
                run(tally, Driver(tally, processes, session, program, folder), road)
        release_runtime()
        return tally.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
