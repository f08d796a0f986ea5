"""The real program as a native Wayland client of a compositor of the driver's own, one row per
compositor: weston (headless, pixman renderer), weston under the toolkit's decoration that
draws a shadow, KWin (kwin_wayland on a virtual output, with Xwayland, as in a Plasma session)
and sway (headless, software rendering, Xwayland offered, two outputs of scales 1 and 2).
Usage: compositors.py weston|weston-shadow|kwin|sway PROGRAM.

The compositors have no input devices: the program is driven through its accessibility
interface, on a session bus of the driver's own, as an assistive technology drives it. What
the compositor makes of its windows is read through the compositor's own reader (weston: the
program's Wayland trace; KWin: its scripting interface; sway: its IPC socket). Proves, on each:
the app id and titles, the window the compositor shows at 492 x 326, the error box a window of
its own that belongs to the main window, no sub-surface, and the end by "Esci", by SIGTERM and
(weston) by the compositor's stopping, with exit code 0 and nothing said; on KWin and sway, that
the program stays native though Xwayland is there and maps no EGL, DRI or LLVM library; on sway,
that the main window is drawn whole as the output's scale changes and at each output's scale as
it moves between them. Where a row cannot run it says SKIP with its reason (status 77)."""
import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from drive import accessible, form, wayland  # noqa: E402
from drive.processes import start_bus  # noqa: E402
from drive.session import run as driver_run  # noqa: E402
from drive.waits import GaveUp, bounded, wait_for  # noqa: E402

APP_ID = "io.zizovuzazar.zizovuzazar"
MAIN, BOX = "ZIZOVUZAZAR", "Zizovuzazar"
BOX_TEXT = "'abc' is not a valid integer value."
# The graphics stack the program never draws with: EGL drivers (libEGL_*; the dispatcher
# libEGL.so.1 is linked into the toolkit itself), DRI drivers, LLVM, and the toolkit's EGL
# integration, where the compositor draws the title bars.
GRAPHICS = (r"(libEGL_[^/]*|_dri\.so|/dri/.*|libgallium[^/]*|libLLVM[^/]*|libgbm[^/]*|libglapi[^/]*"
            r"|wayland-egl[^/]*)$")
SCREENSHOTS = os.environ.get("E2E_SCREENSHOTS")


class Session:
    """One row's run: the tally, the processes, the compositor and the program's runs on it."""

    def __init__(self, tally, processes, folder, compositor, program):
        self.tally, self.processes, self.folder = tally, processes, folder
        self.compositor, self.program = compositor, program
        self.seen = []  # the compositor's windows as last read, shown on a failure

    def check(self, name, expected, actual):
        return self.tally.check(name, expected, actual)

    def start(self, name, **env):
        """The program on the compositor, its output and Wayland trace in FOLDER/NAME.log."""
        process = self.processes.start(name, [self.program],
                                       env=self.compositor.environment(WAYLAND_DEBUG="1", **env))
        process.trace = wayland.Trace(process.log)
        self.tally.show_on_failure(process.log)
        return process

    def windows(self, view):
        self.seen = view.windows()
        return self.seen

    def waited(self, what, probe, done=bool, timeout=10.0):
        """wait_for's value, or None where it gave up, said then: the checks on what it waited
        for fail with their own names."""
        try:
            return wait_for(what, probe, done, timeout)
        except GaveUp as gave_up:
            print(gave_up, flush=True)
            return None

    def window(self, view, title, kind=None, timeout=15.0):
        """The compositor's window TITLE (of KIND, where the reader gives kinds) once it has
        one; a window of no title where it gave up."""
        what = f"{self.compositor.row.name} to show the window {title!r}" + (f" as {kind}" if kind else "")
        try:
            return wait_for(what, lambda: wayland.titled(self.windows(view), title, kind),
                            lambda w: w is not wayland.NO_WINDOW, timeout)
        except GaveUp as gave_up:
            print(f"{gave_up}; its windows then: {[(w.title, w.facts.get('kind')) for w in self.seen]}", flush=True)
            return wayland.NO_WINDOW

    def exit_code(self, process, seconds=5.0):
        """The program's exit status once it ended by itself, or "still running after S s"."""
        try:
            return self.processes.ended(process, seconds)
        except GaveUp:
            self.processes.end(process, 1.0)
            return f"still running after {seconds:g} s: killed"

    def nothing_said(self, name, process):
        self.check(name, "", "\n".join(process.trace.others()))


# The program driven as an assistive technology drives it.
def to_the_box(app):
    """Counts "abc": the error box, its title and text."""
    accessible.set_text(app.wait_control(*form.INPUT), "abc")
    accessible.press(app.control(*form.COUNT))
    box = app.wait_control("box")
    label = app.control("label", within=box)
    return box, box.name, label.name if label is not None else None


def counted(app):
    # Looked up again, as a reader does on the news of a new child: the result field's
    # accessible object is a new one each time the field shows again, with the count in it.
    field = app.control(*form.RESULT)
    return accessible.text_of(field) if field is not None else None


def to_the_end(app, box):
    """Closes the box by OK, counts 5 and presses "Esci": the count read."""
    accessible.press(app.control(*form.OK, within=box))
    wait_for("the error box to close", lambda: app.control("box") is None)
    accessible.set_text(app.wait_control(*form.INPUT), "5")
    accessible.press(app.control(*form.COUNT))
    count = wait_for("the count in the result field", lambda: counted(app))
    accessible.press(app.control(*form.EXIT))
    return count


class Driven:
    """What driving the program to the box and on to its end read."""
    app = box = title = text = count = None


def drive_to_the_box(s, driven, check_shown=True):
    """Held there while the compositor is asked about the box; on weston, where the trace
    tells of the box, its text's check stands for its showing."""
    with s.tally.part("driven to the error box through the accessibility interface"):
        driven.app = accessible.Application()
        driven.box, driven.title, driven.text = to_the_box(driven.app)
    if check_shown:
        s.check("error box shown", "yes", "yes" if driven.box is not None else "no")


def drive_to_the_end(s, driven, run):
    if driven.box is not None:
        with s.tally.part("driven from the error box to Esci"):
            driven.count = to_the_end(driven.app, driven.box)
    s.check("error box text", BOX_TEXT, driven.text)
    s.check("count after the box", "26", driven.count)
    s.check("exit code after Esci", 0, s.exit_code(run))


def native_client(s, desktop, run):
    """The program stayed a native Wayland client though the session offers Xwayland."""
    native = bool(s.compositor.display) and any(w.app_id == APP_ID for w in run.trace.toplevels())
    s.check(f"a native Wayland client in a {desktop} session, though Xwayland is there", "yes",
            "yes" if native else f"no (Xwayland's display: {s.compositor.display}; app ids asked for: "
            f"{[w.app_id for w in run.trace.toplevels()]})")


def drawn_in_software(s, desktop, run):
    """With its window and its box shown, the program has mapped none of the graphics stack."""
    s.check(f"no EGL, DRI or LLVM library mapped in a {desktop} session", "",
            " ".join(wayland.mapped(run.pid, GRAPHICS)))


def screenshot(view, name, *where):
    if SCREENSHOTS:
        view.screenshot(os.path.join(SCREENSHOTS, name), *where)


# The rows.
def weston(s):
    """Driven to its end by "Esci"; then ended by SIGTERM; then by the compositor's stopping."""
    run, driven = s.start("driven", QT_QPA_PLATFORM="wayland"), Driven()
    drive_to_the_box(s, driven, check_shown=False)
    drive_to_the_end(s, driven, run)
    windows = s.windows(s.compositor.reader(run.trace))
    main = windows[0] if windows else wayland.NO_WINDOW
    print(f"app id under weston: {main.app_id}", flush=True)
    s.check("app id", APP_ID, main.app_id)
    s.check("window title", MAIN, main.title)
    s.check("window configured by the compositor", "yes", "yes" if main.facts.get("configured") else "no")
    s.check("error box title", BOX, driven.title)
    s.check("error box is a window of its own", "yes", "yes" if any(w.title == BOX for w in windows) else "no")
    # A native widget inside a window is a sub-surface of it on Wayland, which the compositor
    # shows over the window's own drawing: none is made, the box's coming included.
    s.check("no sub-surface in any window", 0, run.trace.subsurfaces())
    # What the compositor shows as the window is its window geometry: the whole outer frame,
    # the client-side title bar included.
    s.check("main window as the compositor shows it", (0, 0, 492, 326), main.facts.get("geometry"))
    # weston draws no title bars: the toolkit's own sits above the client area, whose opaque
    # region begins below it. Before 6.8 the toolkit draws one only with its client buffer
    # integration loaded, which the program therefore keeps here.
    s.check("the toolkit's title bar above the main window's client area", "yes",
            "yes" if run.trace.title_bar_drawn() else "no")

    run = s.start("terminated", QT_QPA_PLATFORM="wayland")
    shown(s, run)
    shot = sorted(glob.glob(os.path.join(s.folder, "wayland-screenshot-*.png")))
    s.check("exit code after SIGTERM", 0, s.processes.end(run))
    # The fields and labels of the window cover over 20,000 pixels of their aqua colour, which
    # weston 14's screenshots give one step off (0, 254, 254).
    aqua = 0
    if shot:
        aqua = int(bounded(["convert", shot[0], "-fuzz", "2%", "-fill", "black", "+opaque", "#00FFFF",
                            "-fill", "white", "-opaque", "#00FFFF", "-format", "%[fx:int(mean * w * h)]", "info:"],
                           wayland.BOUND, text=True).stdout or 0)
        if os.environ.get("WAYLAND_SCREENSHOT"):
            shutil.copy(shot[0], os.environ["WAYLAND_SCREENSHOT"])
    s.check("window drawn on the compositor's output", "yes", "yes" if aqua > 20000 else f"no ({aqua})")

    # The end of the session: the compositor stops under the program, which ends through its
    # shutdown with exit code 0 and no word of a broken connection.
    run = s.start("stopped", QT_QPA_PLATFORM="wayland")
    shown(s, run, screenshot=False)
    s.compositor.process.terminate()
    s.check("exit code when the compositor stops", 0, s.exit_code(run))
    s.nothing_said("nothing said when the compositor stops", run)
    s.compositor.stop()


def shown(s, run, screenshot=True):
    """Waits until the program has drawn into its window after weston configured it; then a
    screenshot of weston's output into the driver's folder."""
    s.tally.wait(wait_for, "the window to be configured and drawn into", run.trace.drawn, timeout=10)
    if screenshot:
        wayland.tool("weston-screenshooter", env=s.compositor.environment(), cwd=s.folder)


DECORATION = "adwaita"


def decoration_missing():
    """Why the toolkit's shadow-drawing decoration cannot be tried here, or None."""
    try:
        plugins = bounded(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], wayland.BOUND, text=True).stdout.strip()
    except OSError:
        plugins = ""
    places = [plugins] if plugins else glob.glob("/usr/lib/*/qt6/plugins")
    if not any(os.path.exists(f"{p}/wayland-decoration-client/lib{DECORATION}.so") for p in places):
        return f"the toolkit's Wayland client has no {DECORATION} decoration here (it comes with Qt 6.8)"
    return None


def weston_shadow(s):
    """Under the toolkit's decoration that draws a shadow around the window, as it does on a
    desktop whose compositor leaves decorations to its clients: the window the compositor shows
    and places, its window geometry, is 492 x 326 with the shadow outside it, and the error box
    adds no sub-surface to any window."""
    run, driven = s.start("driven", QT_QPA_PLATFORM="wayland", QT_WAYLAND_DECORATION=DECORATION), Driven()
    drive_to_the_box(s, driven, check_shown=False)
    drive_to_the_end(s, driven, run)
    main = next(iter(s.windows(s.compositor.reader(run.trace))), wayland.NO_WINDOW)
    geometry = main.facts.get("geometry")
    print(f"main window's geometry under the {DECORATION} decoration: {geometry or 'none'}", flush=True)
    left, top, width, height = geometry or (0, 0, None, None)
    s.check("main window as the compositor shows it", "492 x 326", f"{width} x {height}")
    s.check("a shadow around it, outside that geometry", "yes", "yes" if left > 0 and top > 0 else f"no ({geometry})")
    # A decoration made as a sub-surface of the main window would show as a second title bar
    # inside it, as it once did when the box came.
    s.check("no sub-surface in any window", 0, run.trace.subsurfaces())
    s.compositor.stop()


def kwin(s):
    """KWin draws the title bar around the client area of 492 x 326, and the error box is a
    window of the main window's, of fixed size; through KWin's scripting interface."""
    view = s.compositor.reader()
    run, driven = s.start("program", XDG_CURRENT_DESKTOP="KDE"), Driven()
    drive_to_the_box(s, driven)
    # The box shown, it is among KWin's windows once KWin has mapped it.
    box = s.window(view, BOX)
    screenshot(view, "kwin-wayland-box.png")
    native_client(s, "Plasma", run)
    drawn_in_software(s, "Plasma", run)
    main = wayland.titled(s.seen, MAIN)
    client, frame = main.facts.get("client", " ").split(" ")[1], main.facts.get("frame", " ").split(" ")[1]
    s.check("main window's app id", APP_ID, main.app_id)
    s.check("main window's client area", "492x326", client)
    s.check("title bar drawn by KWin around the client area", "yes",
            "yes" if "x" in frame and "x" in client and int(frame.split("x")[1]) > int(client.split("x")[1])
            else f"no (frame {frame}, client {client})")
    s.check("main window decorated", "yes", "yes" if main.facts.get("decorated") == "true" else "no")
    # Wayland has no window types: KWin knows the box as a window of the main window's, of
    # fixed size. Only later toolkits (Debian 13's on) mark it modal there; the program keeps
    # it modal either way.
    s.check("box belongs to the main window", "transient=true", f"transient={box.facts.get('transient')}")
    s.check("box not maximised", "maximizable=false", f"maximizable={box.facts.get('maximizable')}")
    drive_to_the_end(s, driven, run)
    s.nothing_said("nothing said", run)


SWAY_APP = f'[app_id="^{APP_ID.replace(".", "[.]")}$"]'


def sway(s):
    """sway tiles the main window (whose frame is sizeable) under its own title bar and floats
    the error box, which belongs to the main window, over it. A second output beside the first,
    at twice its scale, is where the window is moved to and back, and where the program is
    started again: it keeps its size in logical pixels on each, drawn at each output's scale."""
    view = s.compositor.reader()
    # The second output is made where the headless backend made one alone.
    if not any(o.startswith("HEADLESS-2 ") for o in view.outputs()):
        view.ask("create_output")
    both = "HEADLESS-1 1 0,0 1024x768 HEADLESS-2 2 1024,0 512x384"
    # In the order of their names: later sways list the output made last first.
    outputs = s.waited("sway's two outputs side by side", lambda: " ".join(sorted(view.outputs())),
                       lambda now: now == both)
    s.check("two outputs side by side, of scale 1 and 2", "yes", "yes" if outputs else "no")

    # The program starts on the output in focus, which later sways leave on the one made last:
    # the first, of scale 1, is the one whose scale changes under it.
    view.ask("focus", "output", "HEADLESS-1")
    run, driven = s.start("program", XDG_CURRENT_DESKTOP="sway"), Driven()
    drive_to_the_box(s, driven)
    # The box shown, it is in sway's tree once sway has mapped it.
    box = s.window(view, BOX, "floating", timeout=10)
    screenshot(view, "sway-box.png")
    native_client(s, "sway", run)
    drawn_in_software(s, "sway", run)
    main = wayland.titled(s.seen, MAIN)
    s.check("main window's app id", APP_ID, main.app_id)
    s.check("main window on the Wayland shell", "xdg_shell", main.facts.get("shell"))
    s.check("main window tiled, under sway's title bar", "tiled normal",
            f"{main.facts.get('kind')} {main.facts.get('border')}")
    s.check("box floats", "floating", box.facts.get("kind"))
    mx, my, mw, mh = main.facts.get("rect", (0, 0, 0, 0))
    bx, by, bw, bh = box.facts.get("rect", (0, 0, 0, 0))
    s.check("box over the main window", "yes",
            "yes" if bx >= mx and by >= my and bx + bw <= mx + mw and by + bh <= my + mh and bw
            else f"no ({box.facts.get('rect')} in {main.facts.get('rect')})")
    # Its size is the one the box chose for its text, not one sway gave it.
    bcw, bch = box.facts.get("client", (0, 0))
    s.check("box keeps its own size", "yes", "yes" if 0 < bcw < 600 and 0 < bch < 300 else f"no ({bcw} {bch})")

    # The output's scale changes while the program runs, its box up: the main window is drawn
    # whole at the size sway gives it, whether it keeps the old scale (sway scales its buffer)
    # or takes the new one: its buffer's size is its scale times that size, never a part of it.
    surface = run.trace.main_window().surface if run.trace.main_window() else None
    for scale in (2, 1):
        mark = run.trace.mark()
        view.ask("output", "HEADLESS-1", "scale", str(scale))
        drawn = s.waited(f"the main window to be drawn whole after the output's scale became {scale}",
                         lambda: drawn_whole(s, view, run.trace, surface, mark), lambda seen: seen.right)
        if drawn:
            print(f"output scale {scale} while it runs: {drawn}", flush=True)
        s.check(f"output scale {scale} while it runs: the main window drawn whole", "yes", "yes" if drawn else "no")
        screenshot(view, f"sway-scale-{scale}.png")

    # Two outputs of different scales: the main window, floated, keeps its size in logical
    # pixels on each as it moves from one to the other, and is drawn at each one's own scale,
    # in a buffer of that many device pixels for each logical one (sharp, not scaled up by sway).
    mark = run.trace.mark()
    view.ask(f"{SWAY_APP} floating enable")
    on_output(s, view, run.trace, surface, mark, "HEADLESS-1", 1, "floated on HEADLESS-1 (scale 1)",
              "sway to float the main window at 492 x 326 on HEADLESS-1, drawn at scale 1")
    for output, scale in (("HEADLESS-2", 2), ("HEADLESS-1", 1)):
        mark = run.trace.mark()
        view.ask(f"{SWAY_APP} move container to output {output}")
        on_output(s, view, run.trace, surface, mark, output, scale, f"moved to {output} (scale {scale})",
                  f"the main window moved to {output} at 492 x 326, drawn at scale {scale}")
        screenshot(view, f"sway-moved-to-{output}.png", output)

    drive_to_the_end(s, driven, run)
    s.nothing_said("nothing said", run)

    # Started again on the output of scale 2 (the one in focus), floated by a rule for windows
    # to come.
    view.ask("focus", "output", "HEADLESS-2")
    view.ask(f"for_window {SWAY_APP} floating enable")
    second = s.start("second", XDG_CURRENT_DESKTOP="sway")
    window = s.waited("the program started again to make its window", second.trace.main_window)
    on_output(s, view, second.trace, window.surface if window else None, 0, "HEADLESS-2", 2,
              "started on HEADLESS-2 (scale 2)", "the main window started on HEADLESS-2 at 492 x 326, drawn at scale 2")
    screenshot(view, "sway-started-on-HEADLESS-2.png", "HEADLESS-2")
    s.check("exit code of the program started again, after SIGTERM", 0, s.processes.end(second, 10))


class Seen(str):
    """What a probe saw, said as text, and whether it is what was waited for (.right)."""

    def __new__(cls, right, text):
        seen = super().__new__(cls, text)
        seen.right = right
        return seen


def drawn_whole(s, view, trace, surface, mark):
    """The main window's last buffer since MARK against sway's size of it."""
    buffers = trace.buffers(surface, mark)
    scale, w, h = buffers[-1] if buffers else (None, None, None)
    cw, ch = wayland.titled(s.windows(view), MAIN).facts.get("client", (None, None))
    said = f"buffer at scale {scale or 'none'}: {w or '?'} x {h or '?'} for sway's {cw or '?'} x {ch or '?'}"
    return Seen(bool(scale and cw and w == scale * cw and h == scale * ch), said)


def on_output(s, view, trace, surface, mark, output, scale, name, what):
    """Checks NAME: the main window shows on OUTPUT at 492 x 326 as sway has it, floating, its
    last buffer since the trace's line MARK at SCALE and as large."""
    def seen():
        main = wayland.titled(s.windows(view), MAIN)
        buffers = trace.buffers(surface, mark) if surface else []
        last = buffers[-1] if buffers else (None, None, None)
        right = (main.facts.get("kind"), main.facts.get("output"), main.facts.get("client")) == \
            ("floating", output, (492, 326)) and last == (scale, scale * 492, scale * 326)
        client = main.facts.get("client") or ("?", "?")
        return Seen(right, f"{main.facts.get('kind')} on {main.facts.get('output') or 'no output'}, "
                           f"{client[0]} {client[1]} in sway, last buffer at scale {last[0] or 'none'}: "
                           f"{last[1] or '?'} x {last[2] or '?'}")
    shown = s.waited(what, seen, lambda now: now.right)
    if shown:
        print(f"{name}: {shown}", flush=True)
    s.check(f"{name}: 492 x 326, drawn at scale {scale}", "yes", "yes" if shown else "no")


# Each row: its compositor, why it cannot run here beyond the compositor's own reasons,
# whether the compositor's offering Wayland is a check of its own, and its checks.
ROWS = {
    "weston": ("weston", None, False, weston),
    "weston-shadow": ("weston", decoration_missing, False, weston_shadow),
    "kwin": ("kwin", None, True, kwin),
    "sway": ("sway", None, True, sway),
}


def main(key, program):
    compositor_key, missing, offers_check, run = ROWS[key]
    reason = (missing and missing()) or wayland.unavailable(compositor_key)
    with driver_run("compositors-") as (folder, processes, tally):
        if reason:
            tally.skip(reason)
            return
        for name in wayland.FOREIGN:
            os.environ.pop(name, None)
        start_bus(processes, folder)
        name = wayland.COMPOSITORS[compositor_key].name
        try:
            # Before the accessibility bus, as a session starts them.
            compositor = wayland.Compositor(processes, folder, compositor_key)
        except (GaveUp, OSError) as gave_up:  # OSError: it could not be started at all
            if offers_check:
                tally.check(f"{name} offers Wayland", "yes", f"no: {gave_up}")
            else:
                tally.fail(str(gave_up))
            tally.show_on_failure(os.path.join(folder, f"{compositor_key}.log"))
            return
        if offers_check:
            tally.check(f"{name} offers Wayland", "yes", "yes")
        tally.show_on_failure(compositor.process.log)
        accessible.start_accessibility(processes)
        session = Session(tally, processes, folder, compositor, program)
        with tally.part(key):
            run(session)
        if tally.failures and session.seen:
            print(f"{name}'s windows, as last read:", flush=True)
            for window in session.seen:
                print(f"  {window.title!r} {window.app_id!r} {window.facts}", flush=True)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ROWS:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(ROWS)} PROGRAM")
    main(*sys.argv[1:])
