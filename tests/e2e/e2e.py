"""End-to-end tests of the real program in a real X server (Xvfb with openbox): real key
presses and clicks at the controls found by their accessible names, results and boxes read
back through the clipboard, the look read from the screen and the window's properties from the
X server. Usage: e2e.py PROGRAM [SESSION_MANAGER]. SESSION_MANAGER is the tests' own session
manager, a tool built with them; without it (the installed program tested where nothing is
built) the log-off checks are skipped."""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive import accessible, form, images, look, x11input, xsettings  # noqa: E402
from drive.processes import said_itself, start_bus  # noqa: E402
from drive.session import run as driver_run  # noqa: E402
from drive.tally import yes  # noqa: E402
from drive.waits import GaveUp, bounded, wait_for  # noqa: E402
from drive.x11 import X11View, WindowManager, XServer  # noqa: E402
from drive.x11program import Program  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ICON = os.path.join(HERE, "..", "..", "app", "resources", "MAINICON.xpm")
ICON_SIZES = "32x32 64x64 128x128 256x256"
POINTER = "32x32 hot 16,16"  # the desktop's pointer size, XCURSOR_SIZE below
OUTER = "89 200 492 326"
# Counts, a bad input and an overflow between them, each followed by a normal count: after a
# failed count no earlier count stands beside the input.
COUNTS = (("10", "9496"), ("27", "3.02067674597555E15"), ("1839", "6.56220314366553E2620"), ("01", "1"))
# The colour of every label and field at a point inside it, in the client area.
COLOURS = (("Label4", 194, 18, "00FFFF"), ("Label5", 57, 137, "00FF00"), ("Label2", 17, 190, "00FFFF"),
           ("Label3", 105, 70, "00FFFF"), ("Label6", 97, 82, "00FFFF"), ("Edit1", 140, 156, "00FF00"),
           ("Edit3", 410, 186, "00FFFF"))
RESULT_POINT = (410, 186)  # inside the result field, aqua where it shows
FACE_POINT = (194, 18)  # Label4: aqua once the window has drawn its first frame
BACKGROUND_POINT = (470, 240)
CONTROL_COLOURS = ("00FFFF", "00FF00", "FF0000")
# The buttons' captions, a region inside each face: legible at a contrast of 4.5 at least.
CAPTIONS = (("CONTEGGIA", (190, 128, 85, 17)), ("Esci", (50, 237, 55, 15)))
CARET_AREA = (90, 132, 59, 24)  # inside the input field
# Copies of the program under other names, and the icon name each takes from its own.
RENAMED = (("DEMO.EXE", "Demo"), ("my.tool.exe", "my"))
LOGGED_OFF = "registered: yes\nsaves done: 2, the last succeeded\ninteraction asked: no\ndie sent: yes\nclient gone: yes"


class Run:
    """What the parts share: the tally, the processes, the X server's view, the program."""

    def __init__(self, tally, processes, view, program, session_manager, work):
        self.tally, self.processes, self.view = tally, processes, view
        self.program, self.session_manager, self.work = program, session_manager, work
        self.log = os.path.join(work, "program.log")
        self.started = []

    def check(self, name, expected, actual):
        return self.tally.check(name, expected, actual)

    def start(self, argv=None, env=None, shown=True, log=None):
        program = Program(self.processes, self.view, argv or [self.program], log=log or self.log, env=env,
                          shown=shown)
        self.started.append(program)
        return program

    def result_field(self, program, state):
        """"shown" or "hidden": the result field's state once it is STATE or, on giving up, the
        state it kept. Its repaint may come after the count."""
        return self.view.until(f"the result field to be {state}", lambda: "shown" if self.view.colour_at(
            program.window, *RESULT_POINT) == "00FFFF" else "hidden", lambda now: now == state)

    def painted(self, program):
        """Waits until the window shows its face after its first frame."""
        self.view.wait("the window's first frame", lambda: self.view.colour_at(program.window, *FACE_POINT),
                       lambda now: now == "00FFFF", 10)

    def screenshot(self, suffix="", window="root"):
        """The screen (or WINDOW) into $E2E_SCREENSHOT where it is set, SUFFIX before its ".png"."""
        path = os.environ.get("E2E_SCREENSHOT")
        if path:
            if suffix:
                path = path.removesuffix(".png") + suffix + ".png"
            images.grab(path, window)

    def said(self, log=None):
        with open(log or self.log, errors="replace") as file:
            return "".join(said_itself(file))


def window_and_look(run):
    """The window's icon and pointer, counts, the error box's properties, bad input and
    overflow, the look, and the end by Esci."""
    view = run.view
    program = run.start()
    window = program.window
    # The window carries the program's own icon, not one the window manager stands in with;
    # and the larger sizes drawn anew, so that a switcher or a title bar at a high scale never
    # shows the 32-pixel image enlarged. They follow the first frame.
    run.check("window icon is MAINICON, 32 x 32", "same", look.icon_first_is(view, window, ICON))
    run.check("window icon sizes", ICON_SIZES, view.until("the window's icon at four sizes",
                                                          lambda: view.icon_sizes(window),
                                                          lambda now: now == ICON_SIZES))

    # Over "Esci" the server shows the program's own column-resize pointer, at the desktop's
    # size; the program sets it once it has the motion.
    x11input.move_to(*program.point(form.EXIT))
    shape, row = view.until(f"the pointer over Esci to be {POINTER}", lambda: look.pointer(view),
                            lambda now: now[0] == POINTER)
    run.check("pointer over Esci", POINTER, shape)
    run.check("pointer over Esci: arrowhead, shaft and bar, the gap, bar, shaft and arrowhead", "yes",
              yes(re.fullmatch(r"t*w+k{8,}w+t*w+k{8,}w+t*", row), row))

    for text, expected in COUNTS:
        program.count(text)
        run.check(f"count {text}", expected, program.result())

    # The error box is a modal dialog of fixed size, transient for the main window, that asks
    # for no minimise or maximise button: the window manager allows it neither resizing nor
    # maximising.
    program.count("x")
    box = view.window_titled(form.BOX_TITLE)
    run.check("error box is a dialog", "_NET_WM_WINDOW_TYPE_DIALOG", (view.atoms(box, "_NET_WM_WINDOW_TYPE") or [""])[0])
    state = view.state(box) or set()
    run.check("error box is modal", "yes", yes("_NET_WM_STATE_MODAL" in state, " ".join(sorted(state))))
    run.check("error box is transient for the main window", f"0x{window:x}", f"0x{view.transient_for(box) or 0:x}")
    run.check("error box asks for no minimise or maximise button", "none", look.asked_buttons(view, box))
    run.check("error box of fixed size", "fixed", look.size_asked(view, box))
    run.check("error box neither resized nor maximised", "",
              " ".join(a for a in view.atoms(box, "_NET_WM_ALLOWED_ACTIONS") or []
                       if a == "_NET_WM_ACTION_RESIZE" or a.startswith("_NET_WM_ACTION_MAXIMIZE_")))
    program.focus(box)
    x11input.key("Return")
    run.check("Enter closes the box", "yes", program.closed(box))

    program.count("12a")
    run.check("bad input box", form.box_text(form.BOX_TITLE, "'12a' is not a valid integer value."),
              program.error_box())
    run.check("result after the bad input", "hidden", run.result_field(program, "hidden"))
    program.count("4")
    run.check("count after the bad input", "10", program.result())
    program.count("1840")
    run.check("overflow box", form.box_text(form.BOX_TITLE, "Floating point overflow."), program.error_box())
    run.check("result after the overflow", "hidden", run.result_field(program, "hidden"))
    program.count("5")
    run.check("count after the overflow", "26", program.result())
    run.check("result after a count", "shown", run.result_field(program, "shown"))

    # The look: the outer frame and the colours of every label and field.
    run.check("outer geometry", OUTER, view.settled_outer(window, OUTER))
    for name, x, y, colour in COLOURS:
        run.check(f"colour of {name}", colour, view.colour_at(window, x, y))
    background = view.colour_at(window, *BACKGROUND_POINT)
    run.check("window background is not a control colour", "yes", yes(background not in CONTROL_COLOURS, background))
    run.screenshot()
    program.press(form.EXIT)
    run.check("exit code after Esci", 0, program.finish())


def long_message(run):
    """A message of 4096 characters, too tall for the screen, scrolls in its box; Enter still
    closes it (error_box.py checks that every box fits the screen). Then Alt+F4, to the window
    manager, which asks the window to close."""
    program = run.start()
    program.paste("x" * 4065)
    program.press(form.COUNT)
    box = run.view.window_titled(form.BOX_TITLE)
    program.focus(box)
    x11input.key("Return")
    run.check("Enter closes the long message box", "yes", program.closed(box))
    program.focus()
    x11input.key("alt+F4")
    run.check("exit code after Alt+F4", 0, program.finish())


def hostile_input(run):
    """Pasted texts are rejected with a message that holds them exactly, nothing of them
    interpreted; a paste of a million characters gives the length error and the program stays
    responsive."""
    program = run.start()
    for text in form.HOSTILE_TEXTS:
        program.paste(text)
        program.press(form.COUNT)
        run.check(f"hostile text {text!r}", form.box_text(form.BOX_TITLE, f"'{text}' is not a valid integer value."),
                  program.error_box())
    x11input.to_clipboard(run.processes, "7" * 1000000)
    program.focus()
    program.press(form.INPUT)
    pasted = time.monotonic()
    x11input.key("ctrl+a", "ctrl+v")
    program.press(form.COUNT)
    run.check("a million characters", form.box_text(form.BOX_TITLE, "Format result longer than 4096 characters."),
              program.error_box())
    print(f"paste of a million characters to its box: {(time.monotonic() - pasted) * 1000:.0f} ms "
          "(Ctrl+C and OK included)", flush=True)
    program.count("6")
    run.check("count after the hostile input", "76", program.result())
    program.signal(signal.SIGTERM)
    run.check("exit code after the hostile input", 0, program.finish())


def dark_theme(run):
    """Under a dark desktop theme the window keeps the light system colours that its own were
    chosen against, so the buttons' black captions stay legible; the error box follows the
    desktop."""
    view = run.view
    program = run.start(env=dict(os.environ, QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark"))
    run.painted(program)
    for name, area in CAPTIONS:
        ratio = look.contrast(view, program.window, area)
        print(f"dark theme: caption contrast of {name} {ratio:.2f}:1", flush=True)
        run.check(f"caption contrast of {name} under a dark theme", "yes", yes(ratio >= 4.5, f"{ratio:.2f}"))
    run.screenshot("-dark")
    program.count("x")
    box = view.window_titled(form.BOX_TITLE)
    view.wait(f"window 0x{box:x} to be drawn", lambda: look.colours(view, box), lambda n: n > 8, 10)
    face = look.face(view, box)
    run.check("error box follows the dark theme", "yes", yes(face < 0.2, f"{face:.3f}"))
    run.screenshot("-dark-box", box)
    program.focus(box)
    x11input.key("Return")
    run.check("Enter closes the box under a dark theme", "yes", program.closed(box))
    program.signal(signal.SIGTERM)
    run.check("exit code under a dark theme", 0, program.finish())


def command_line(run):
    """The command line is not the program's input: the toolkit's own options change nothing
    either."""
    stylesheet = os.path.join(run.work, "red.qss")
    with open(stylesheet, "w") as file:
        file.write("QWidget { background: #FF0000; }\n")
    program = run.start([run.program, "-stylesheet", stylesheet, "-qwindowtitle", "Altro"])
    run.painted(program)
    run.check("window title with -qwindowtitle", form.TITLE, run.view.title(program.window))
    run.check("window background with -stylesheet", "F0F0F0", run.view.colour_at(program.window, *BACKGROUND_POINT))
    program.count("7")
    run.check("count with options on the command line", "232", program.result())
    program.signal(signal.SIGTERM)
    run.check("exit code with options on the command line", 0, program.finish())


def idle_caret(run):
    """An idle program sleeps: 10 seconds after the last input the caret stops blinking and
    stays shown in the empty input field; the next key press has it blink again (a blinking
    caret hides for half a second every second)."""
    program = run.start()
    # At rest once shown in every look of 3 seconds (6 looks at least).
    rest = run.view.until("the caret to rest", lambda: look.caret_looks(run.view, program.window, CARET_AREA, 3),
                          lambda seen: "n" not in seen and len(seen) >= 6, 30)
    run.check("caret at rest, shown in every look", "yes", yes(rest and "n" not in rest and len(rest) >= 6, rest))
    x11input.key("Left")
    shown = look.caret_looks(run.view, program.window, CARET_AREA, 3)
    run.check("caret blinks again after a key press", "yes", yes("y" in shown and "n" in shown, shown))
    program.signal(signal.SIGTERM)
    run.check("exit code after the caret's rest", 0, program.finish())


def renamed_copies(run):
    """The task bar labels the entry by its icon name, which the title takes from the
    executable's name; the caption stays. A renamed copy's boxes bear its name."""
    view = run.view
    for file, name in RENAMED:
        copy = os.path.join(run.work, file)
        shutil.copy2(run.program, copy)
        program = run.start([copy])
        run.check(f"icon names of {file}", f'WM_ICON_NAME(STRING) = "{name}" _NET_WM_ICON_NAME(UTF8_STRING) = "{name}"',
                  f'{view.text_property(program.window, "WM_ICON_NAME")} '
                  f'{view.text_property(program.window, "_NET_WM_ICON_NAME")}')
        run.check(f"caption of {file}", form.TITLE, view.title(program.window))
        program.signal(signal.SIGTERM)
        run.check(f"exit code of {file}", 0, program.finish())

    copy = os.path.join(run.work, "ZIZO.copy.bin")
    shutil.copy2(run.program, copy)
    program = run.start([copy])
    run.check("window class", ("ZIZO.copy.bin", "Zizo"), view.wm_class(program.window))
    program.count("x")
    run.check("title of a renamed copy", form.box_text("Zizo", "'x' is not a valid integer value."),
              program.error_box("Zizo"))
    program.signal(signal.SIGHUP)
    run.check("exit code after SIGHUP", 0, program.finish())


def locales(run):
    """Without any locale, or under "C", whose encoding is not UTF-8 (the toolkit switches to a
    UTF-8 one by itself), the program counts and says nothing either."""
    for locale in ("", "C"):
        env = {k: v for k, v in os.environ.items() if k != "LANG"}
        if locale:
            env["LC_ALL"] = locale
        program = run.start(env=env)
        program.count("27")
        run.check(f"count 27 under the locale '{locale}'", "3.02067674597555E15", program.result())
        program.signal(signal.SIGTERM)
        run.check(f"exit code under the locale '{locale}'", 0, program.finish())


def nothing_said(run):
    """Every run so far, on the accessibility bus, said nothing."""
    run.check("nothing said by any run so far", "", run.said())


def server_goes(run):
    """The X server goes from under the program: it ends through the shutdown with exit code 0,
    without a word about a broken connection. This run has no accessibility bus, as on a
    desktop without one: the parts for screen readers say nothing either."""
    server = XServer(run.processes)
    env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS",
                                                             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
    env["DISPLAY"] = server.display
    log = os.path.join(run.work, "program-server-goes.log")
    program = run.start(env=env, shown=False, log=log)
    other = X11View(server.display)
    try:
        other.window_titled(form.TITLE)
    finally:
        other.screen.close()
    server.stop()
    run.check("exit code when the X server goes", 0, program.finish())
    run.check("nothing said when the X server goes", "", run.said(log))


class Session:
    """The program started in a session of the tests' own session manager, which logs to
    FOLDER/manager.log; the program's window is waited for only where the session does not end
    at once."""

    def __init__(self, run, how=None):
        self.log = os.path.join(run.work, "manager.log")
        if os.path.exists(self.log):
            os.remove(self.log)
        self.run = run
        self.manager = run.processes.start("session-manager", [run.session_manager, "20"] + ([how] if how else []),
                                           log=self.log)
        address = wait_for("the session manager to give its address", lambda: self.lines()[:1],
                           lambda first: first and first[0].startswith("SESSION_MANAGER="), 10)[0]
        name, value = address.split("=", 1)
        self.program = run.start(env=dict(os.environ, **{name: value}), shown=how in ("on-signal", "vanish"))

    def lines(self):
        try:
            with open(self.log, errors="replace") as file:
                return file.read().splitlines()
        except OSError:
            return []

    def log_off(self):
        return "\n".join(self.lines()[1:6])

    def ended(self):
        return self.run.processes.ended(self.manager, 30)

    def socket(self):
        path = f"/tmp/.ICE-unix/{self.manager.pid}"
        return path if os.path.exists(path) else ""

    def close(self):
        """The manager ends on SIGTERM and takes its socket in the machine's ICE folder away;
        one killed outright leaves that socket, which is named by its PID."""
        if self.manager.poll() is None:
            self.run.processes.end(self.manager)
        if self.socket():
            os.remove(self.socket())


def log_off(run):
    """A session manager asks the program to save itself for a log-off and then to die: it ends
    through the shutdown with exit code 0, without asking the user anything; "die" said twice,
    and a log-off while the error box shows, give one clean end each, at once. A session
    manager that goes away changes nothing."""
    if not run.session_manager:
        run.tally.skip("the log-off by a session manager: no session manager tool given")
        return
    for how, ends, name in ((None, "exit code after the session manager's die", "the session manager's log-off"),
                            ("die-twice", "exit code after die twice", "log-off with die twice")):
        session = Session(run, how)
        try:
            session.ended()
            run.check(ends, 0, session.program.finish())
            run.check(name, LOGGED_OFF, session.log_off())
        finally:
            session.close()

    session = Session(run, "on-signal")
    try:
        session.program.count("x")
        run.view.window_titled(form.BOX_TITLE)
        session.manager.send_signal(signal.SIGUSR1)
        session.ended()
        run.check("exit code after a log-off during the error box", 0, session.program.finish())
        run.check("log-off during the error box", LOGGED_OFF, session.log_off())
        took = [line.split()[2] for line in session.lines() if line.startswith("log-off took:")]
        run.check("the error box does not hold the log-off up", "yes",
                  yes(took and int(took[0]) < 1000, f"{took[0]} ms" if took else "no time said"))
    finally:
        session.close()

    session = Session(run, "vanish")
    try:
        session.ended()
        run.check("the vanished session manager's socket gone with it", "", session.socket())
        # A count answered shows that the program has handled what came before it, the lost
        # connection to the session manager too.
        session.program.count("6")
        run.check("count after the session manager went", "76", session.program.result())
        run.check("still running after the session manager went", "yes", yes(session.program.process.poll() is None))
        session.program.signal(signal.SIGTERM)
        run.check("exit code after the session manager went", 0, session.program.finish())
    finally:
        session.close()


def twice_and_whole(outer):
    """Whether the outer frame "X Y W H" is twice 492 x 326 (give or take the frame's own
    rounding) and whole on the screen of 1024 x 768."""
    try:
        x, y, w, h = (int(v) for v in outer.split())
    except ValueError:
        return False
    return 980 <= w <= 990 and 650 <= h <= 670 and x >= 0 and y >= 0 and x + w <= 1024 and y + h <= 768


def resolution(run):
    """The desktop's resolution changes while the program runs (Xft/DPI, as a settings daemon
    publishes it): the window takes the new scale whole, at twice its size and on the screen,
    and its own size and place again when the resolution goes back."""
    if not xsettings.available():
        run.tally.skip("a resolution that changes while the program runs: xsettingsd is not installed")
        return
    settings = xsettings.XSettings(run.processes, run.view, run.work)
    try:
        settings.publish(96)
        program = run.start()
        run.check("96 dpi: outer frame", OUTER, run.view.settled_outer(program.window, OUTER))
        settings.publish(192)

        def settled():
            try:
                return run.view.settled_outer(program.window, None, 2)
            except GaveUp:
                return "? ? ? ?"
        doubled = run.view.until("the outer frame to be twice its size, whole on the screen", settled,
                                 twice_and_whole, 20)
        again = settled()
        run.check("96 to 192 dpi while it runs: twice its size, whole on the screen", "yes",
                  yes(twice_and_whole(again), doubled))
        settings.publish(96)
        run.check("192 to 96 dpi while it runs: its own size and place", OUTER,
                  run.view.settled_outer(program.window, OUTER))
        program.signal(signal.SIGTERM)
        run.check("exit code after the resolution changes", 0, program.finish())
    finally:
        settings.stop()


def no_display(run):
    """Without a display: the failure report on standard error, exit code 1."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    ran = bounded([run.program], 30, "the program without a display to end", env=env, stdin=subprocess.DEVNULL,
                  stderr=subprocess.STDOUT)
    output = ran.stdout.decode(errors="replace")
    run.check("exit code without a display", 1, ran.returncode)
    run.check("report without a display", "yes",
              yes(re.search(r"^Exception EToolkitError in module Zizovuzazar at [0-9A-F]{8}\.$", output, re.M)))
    if not re.search(r"^Exception", output, re.M):
        print(output, end="", flush=True)


PARTS = (window_and_look, long_message, hostile_input, dark_theme, command_line, idle_caret, renamed_copies,
         locales, nothing_said, server_goes, log_off, resolution, no_display)


def main(program, session_manager=""):
    with driver_run("e2e.", ["program.log"]) as (work, processes, tally), \
            tally.part("the X server, its window manager and the buses"):
        os.environ["XCURSOR_SIZE"] = "32"  # the pointer size a desktop session asks its programs for
        server = XServer(processes)
        os.environ["DISPLAY"] = server.display
        view = X11View()
        start_bus(processes, work)
        accessible.start_accessibility(processes)
        # GTK, which the desktop theme of a run loads into the program, keeps its own bridge
        # to the accessibility bus off: the program's controls are the toolkit's own.
        os.environ["NO_AT_BRIDGE"] = "1"
        WindowManager(processes, view, ["openbox"])
        run = Run(tally, processes, view, os.path.abspath(program), session_manager, work)
        for part in PARTS:
            with tally.part(part.__name__.replace("_", " ")):
                try:
                    part(run)
                finally:
                    for started in run.started:
                        started.end()
                    run.started.clear()


main(*sys.argv[1:])
