"""End-to-end test of the Windows program as a user gets it: its installer run silently in a
fresh Wine prefix, the installed program started from the place the uninstall entry names and
driven on an Xvfb of its own with openbox through real key presses and clicks, its results read
back through the clipboard, then the silent uninstall. What X cannot tell (the task-bar entries,
the locale's settings, the message font, the program's version, what a screen reader reads, the
pictures the task-bar entry hands the compositor) goes through Win32 helpers built here.
Usage: installed_program.py SETUP.EXE; screenshots into $E2E_SCREENSHOTS when set; a newer
Wine's UI Automation core in $ZIZ_WINE_UIAUTOMATIONCORE when set (see screen_reader_view)."""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from drive import form, images, session, wine, x11input  # noqa: E402
from drive.waits import GaveUp  # noqa: E402
from drive.x11 import X11View, WindowManager, XServer  # noqa: E402
from drive.x11program import Program  # noqa: E402

KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zizovuzazar"
REFUSED = "Zizovuzazar richiede Windows 10 o una versione successiva.\nNon è stato installato nulla."
INSTALLER_TITLE = "Installazione di Zizovuzazar"
PUBLISHER = "Zizovuzazar developers\t© 2026 Zizovuzazar developers"
INSTALLED = ("Zizovuzazar.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms/qwindows.dll")
# One Windows style: the plugin of Qt 6.7 on, or the one it replaced.
STYLES = ("qmodernwindowsstyle.dll", "qwindowsvistastyle.dll")
# Counts, whole and in exponent form, and what the input field then holds.
COUNTS = (("10", "9496", "10"), ("0", "1", "1"), ("1", "1", "1"), ("", "1", "1"),
          ("35", "5.63533098533797E21", "35"), ("1839", "6.56220314366553E2620", "1839"))
# Each bad input or overflow gives its box; OK closes it and the next count works.
BOXES = (("abc", "'abc' is not a valid integer value.", "4", "10"),
         ("12a", "'12a' is not a valid integer value.", "5", "26"),
         ("   ", "'   ' is not a valid integer value.", "7", "232"),
         ("1840", "Floating point overflow.", "10", "9496"))
LABELS = ("Quindelmar", "N=", "N° Zizovuzazar =", "NUMERRO Permutazioni involutorie",
          "    di un insieme A di N elementi ")
NO_UIA_CLIENT = "CoCreateInstance(CLSID_CUIAutomation) failed: HRESULT 0x80040154"
# SEPARATOR, SHOWN: the first one already set when the loop starts.
SEPARATORS = ((";", ";"), ("<>", "."), (",", ","))
TOOLS = ("wine", "wineboot", "wineserver", "winepath", "Xvfb", "openbox", "xdotool", "xclip", "import", "compare",
         "convert", "identify", "x86_64-w64-mingw32-gcc", "x86_64-w64-mingw32-objdump")


class Run:
    """What the phases share: the tally, the processes, the X server's view, the prefix and the
    helpers built for it, and what the install put where."""

    def __init__(self, tally, processes, view, prefix, work, setup):
        self.tally, self.processes, self.view, self.prefix, self.work = tally, processes, view, prefix, work
        self.setup = setup
        self.log = os.path.join(work, "program.log")
        self.started = []
        self.entry = ""
        self.folder = self.exe = ""

    def check(self, name, expected, actual):
        return self.tally.check(name, expected, actual)

    def until(self, what, probe, done=bool, timeout=10.0):
        """The value PROBE gives once DONE holds for it; on giving up, counted as a failure and
        said, the last one it gave, and the phase goes on as a user's would."""
        seen = []

        def looked():
            seen[:] = [probe()]
            return seen[0]
        try:
            return self.view.wait(what, looked, done, timeout)
        except GaveUp as gave_up:
            self.tally.fail(str(gave_up))
            return seen[0] if seen else None

    def wine(self, *argv, timeout=30, **extra):
        return self.prefix.run(*argv, timeout=timeout, **extra)

    def probe(self, *argv, **extra):
        """desktop-probe.exe's output, its errors in it: (exit status, text)."""
        code, out = self.wine(os.path.join(self.work, "desktop-probe.exe"), *argv, **extra)
        return code, out.rstrip("\n")

    def said(self, *argv):
        return self.probe(*argv)[1]

    def logged(self, name, argv, timeout):
        """Runs wine ARGV, its output appended to the log NAME: its exit status."""
        code, out = self.wine(*argv, timeout=timeout)
        with open(os.path.join(self.work, name), "a") as log:
            log.write(out)
        return code

    def start(self, argv=None, **extra):
        program = WineProgram(self, argv or [self.exe], **extra)
        self.started.append(program)
        return program

    def shot(self, name, window="root"):
        folder = os.environ.get("E2E_SCREENSHOTS")
        if folder:
            images.grab(os.path.join(folder, f"windows-{name}.png"), window)

    def uninstall_entry(self):
        """The entry's values, or nothing where there is no entry."""
        code, out, _ = self.prefix.run("reg", "query", KEY, merge=False)
        return out.rstrip("\n") if code == 0 else ""

    def value(self, name):
        return "\n".join(re.findall(rf"^ *{name} +REG_[A-Z_]+ +(.*)$", self.entry, re.M))

    def shortcuts(self):
        """The Start-menu shortcuts that start the program, by the target written in them."""
        menu = os.path.join(self.prefix.path, "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs")
        found = []
        for folder, _, files in os.walk(menu):
            for name in files:
                if name.endswith(".lnk"):
                    with open(os.path.join(folder, name), "rb") as file:
                        if self.exe and self.exe.encode() in file.read():
                            found.append(os.path.relpath(os.path.join(folder, name), menu))
        return "\n".join(sorted(found))

    def drawn(self, window):
        try:
            images.drawn(window, self.work)
        except GaveUp as gave_up:
            self.tally.fail(str(gave_up))

    # Wine's clipboard manager, in a process of its own, takes a text put on the X clipboard into
    # the Windows clipboard on its own time. A copy that the program makes before that is
    # overwritten by it, and Wine then leaves the X selection with the text put there: the copy
    # never shows. So a text put there (the mark of a copy, a paste's text) is waited for until
    # Wine has taken it: the Windows clipboard changed since, owned by Wine's manager, and
    # closed again.
    def clipboard_change(self):
        first = (self.said("clipboard").split() or ["0"])[0]
        return int(first) if first.isdigit() else 0

    def wine_took(self, before):
        fields = (self.said("clipboard").split() + ["?", "?", "?"])[:3]
        took = fields[0].isdigit() and int(fields[0]) > before and fields[1:] == ["__wine_clipboard_manager", "closed"]
        return took, f"the Windows clipboard: change {fields[0]}, owned by {fields[1]}, {fields[2]}"

    def to_clipboard(self, text):
        """TEXT on the clipboard, held by an xclip of the driver's own, once Wine has taken it."""
        before = self.clipboard_change()
        holder = self.processes.start("clipboard", ["xclip", "-selection", "clipboard", "-quiet"], text=text)
        self.until(f"the clipboard to hold the text of {len(text.encode())} bytes put there", x11input.clipboard,
                   lambda now: now == text)
        self.until(f"Wine to take the text of {len(text.encode())} bytes into the Windows clipboard",
                   lambda: self.wine_took(before), lambda seen: seen[0], 20)
        return holder

    def copied(self, *keys):
        """Presses KEYS (a copy) and returns the text that then lands on the clipboard; the
        driver's mark, taken by Wine, before them."""
        mark = f"(the test's clipboard mark {random.randrange(10 ** 9)})"
        holder = self.to_clipboard(mark)
        x11input.key(*keys)
        text = self.until(f"a copy by {' '.join(keys)} to reach the clipboard", x11input.clipboard,
                          lambda now: now != mark)
        self.processes.end(holder, 2)
        return (text or "").rstrip("\n")


class WineProgram(Program):
    """The installed program under Wine, which offers no accessibility bus to X11 clients: the
    clicks go to the points of the form's one table of them, in the main window's client area."""

    def __init__(self, run, argv, **extra):
        self.run = run
        super().__init__(run.processes, run.view, ["wine", *argv], log=run.log, env=run.prefix.env(**extra),
                         shown=False)
        try:
            self.window = run.view.window_titled(form.TITLE)
        except GaveUp as gave_up:
            run.tally.fail(str(gave_up))
            return
        self.focus()

    def focus(self, window=None):
        try:
            super().focus(window)
        except GaveUp as gave_up:
            self.run.tally.fail(str(gave_up))

    def point(self, control):
        return x11input.at_point(self.view, self.window, control)

    def press(self, control):
        x11input.click_at(*self.point(control))

    def count(self, text):
        self.focus()
        self.press(form.INPUT)
        x11input.key("ctrl+a", "BackSpace")
        x11input.type_text(text)
        self.press(form.COUNT)

    def result(self):
        self.press(form.RESULT)
        return self.run.copied("ctrl+a", "ctrl+c")

    def input(self):
        self.press(form.INPUT)
        return self.run.copied("ctrl+a", "ctrl+c")

    def paste(self, text):
        self.run.to_clipboard(text)
        self.focus()
        self.press(form.INPUT)
        x11input.key("ctrl+a", "ctrl+v")

    # The error box is the window titled with the title that is transient for the main window:
    # the application window, which carries the task-bar entry and owns the main window, bears
    # the title too (under Wine a window of one pixel at the screen's centre).
    def shown_box(self):
        return [w for w in self.view.shown_titled(form.BOX_TITLE) if self.view.transient_for(w) == self.window]

    def box(self):
        boxes = self.run.until(f'an error box (titled "{form.BOX_TITLE}", transient for the main window) to be shown',
                               self.shown_box, timeout=30)
        return boxes[0] if boxes else None

    def error_box(self, title=form.BOX_TITLE):
        box = self.box()
        if box is None:
            return "(no box)"
        self.focus(box)
        text = self.run.copied("ctrl+c")
        x11input.key("Return")
        if self.closed(box) != "yes":
            text += "\n(the box stayed open)"
        self.focus()
        return text


def build(run, name, *argv):
    """A helper built for Windows from its source beside this driver: whether it was."""
    done = subprocess.run(["x86_64-w64-mingw32-gcc", "-O2", "-Wall", "-Wextra", "-Werror", *argv[:-1], "-o",
                           os.path.join(run.work, name), *argv[-1]], capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        print(done.stdout + done.stderr, end="", flush=True)
    return done.returncode == 0


def fresh_prefix(run):
    """A prefix of the test's own with Wine's own fonts in it, and the system's message font."""
    fonts = ""
    listed = subprocess.run(["dpkg-query", "-L", "fonts-wine"], capture_output=True, text=True, timeout=60).stdout
    for line in listed.splitlines():
        if line.endswith("/tahoma.ttf"):
            fonts = os.path.dirname(line)
            break
    if not fonts:
        run.tally.fail("the end-to-end test under Wine: no tahoma.ttf of the package fonts-wine")
        return False
    if not (build(run, "desktop-probe.exe", "-municode", [os.path.join(HERE, "desktop-probe.c"), "-lpsapi",
                                                             "-lversion", "-lgdi32"])
            and build(run, "locale-refresh.dll", "-shared", [os.path.join(HERE, "locale-refresh.c"), "-ladvapi32"])):
        run.tally.fail("building the Win32 helpers")
        return False
    booted = time.monotonic()
    if run.logged("wineboot.log", ["wineboot", "-i"], 120) != 0:
        run.tally.fail("a fresh Wine prefix: wineboot -i failed or took more than 120 s")
        run.tally.show_on_failure(os.path.join(run.work, "wineboot.log"))
        return False
    print(f"a fresh Wine prefix: {round((time.monotonic() - booted) * 1000)} ms (wineboot -i)", flush=True)
    # Windows keeps its fonts in its own folder, the message font among them; so does this
    # prefix. (This Wine does not take them from the package's folder.) Without them the message
    # font is a name of no installed face, and the toolkit draws the error box in a serif fallback.
    try:
        for name in os.listdir(fonts):
            shutil.copy(os.path.join(fonts, name), os.path.join(run.prefix.path, "drive_c/windows/Fonts"))
    except OSError as error:
        run.tally.fail(f"copying Wine's own fonts from {fonts} into the prefix: {error}")
    face, _, installed = run.said("message-font").partition("\t")
    print(f"the system's message font: {face}", flush=True)
    run.check("the system's message font is installed", "installed", installed)
    return True


def refusals(run):
    """Before Windows 10 the installer refuses: silently with its own exit code, or in a box
    that says why; either way it changes nothing."""
    def silent_install_on(version):
        if not run.prefix.windows_version(version):
            return f"winecfg /v {version} failed"
        return run.logged("setup.log", [run.setup, "/S"], 120)

    def refusal_box():
        installer = run.prefix.start(run.processes, "setup", [run.setup], log=os.path.join(run.work, "setup.log"))
        lines = []
        try:
            box = run.view.window_titled(INSTALLER_TITLE)
        except GaveUp as gave_up:
            run.tally.fail(str(gave_up))
            box = None
        if box is not None:
            lines.append(run.said("box-text", INSTALLER_TITLE))
            try:
                x11input.focus(run.view, box)
            except GaveUp as gave_up:
                run.tally.fail(str(gave_up))
            x11input.key("Return")
        try:
            code = run.processes.ended(installer, 30)
        except GaveUp:
            lines.append("(gave up after 30 s waiting for the refusing installer to end)")
            code = run.processes.end(installer)
        return "\n".join(lines + [f"exit code {code}"])

    run.check("the silent install on Windows 7: refused, with exit code 3", 3, silent_install_on("win7"))
    run.check("the silent install on Windows 8.1: refused, with exit code 3", 3, silent_install_on("win81"))
    run.check("the install on Windows 7: a box that says why, then exit code 3", f"{REFUSED}\nexit code 3",
              refusal_box())
    run.check("after the refusals: no uninstall entry", "", run.uninstall_entry())
    run.check("after the refusals: no program folder", "no",
              "yes" if os.path.exists(os.path.join(run.prefix.path, "drive_c/Program Files/Zizovuzazar")) else "no")
    if not run.prefix.windows_version("win10"):
        run.tally.fail("winecfg /v win10: the prefix back to Windows 10")


def install(run):
    """The silent install: the files in Program Files, the Start-menu shortcut, the uninstall
    entry, and the version and publisher the shell shows."""
    run.check("exit code of the silent install", 0, run.logged("setup.log", [run.setup, "/S"], 120))
    run.entry = run.uninstall_entry()
    version = os.path.basename(run.setup).removeprefix("Zizovuzazar-").removesuffix("-setup.exe")
    run.check("uninstall entry: DisplayName", "Zizovuzazar", run.value("DisplayName"))
    run.check("uninstall entry: DisplayVersion", version, run.value("DisplayVersion"))
    run.check("uninstall entry: InstallLocation", r"C:\Program Files\Zizovuzazar", run.value("InstallLocation"))
    quiet = run.value("QuietUninstallString")
    run.check("uninstall entry: a silent uninstall", "yes",
              "yes" if re.search(r" /S$", quiet, re.M) else f"no ({quiet})")
    location = run.value("InstallLocation")
    run.folder = run.prefix.unix_path(location or "C:\\none")
    run.exe = location + "\\Zizovuzazar.exe"
    for name in INSTALLED:
        run.check(f"installed: {name}", "yes", "yes" if os.path.isfile(os.path.join(run.folder, name)) else "no")
    try:
        styles = sorted(os.listdir(os.path.join(run.folder, "styles")))
    except OSError:
        styles = []
    run.check("installed: one Windows style, styles/qmodernwindowsstyle.dll or styles/qwindowsvistastyle.dll", "yes",
              "yes" if len(styles) == 1 and styles[0] in STYLES else
              f"no (styles/ holds: {' '.join(styles) or 'nothing'})")
    files = [os.path.join(f, n) for f, _, names in os.walk(run.folder) for n in names]
    print(f"installed folder: {sum(os.path.getsize(f) for f in files)} bytes in {len(files)} files", flush=True)
    # The shell shows the program's own version, not that of a library linked into it which
    # brought a version resource of its own.
    run.check("the version the shell shows for the program", f"Zizovuzazar {version}",
              run.said("version", run.exe).replace("\t", " "))
    # Its publisher, as the installer's own version names it.
    run.check("the publisher the shell shows for the program", PUBLISHER, run.said("publisher", run.exe))
    run.check("the publisher the shell shows for the installer", PUBLISHER,
              run.said("publisher", run.prefix.windows_path(run.setup)))
    run.check("Start-menu shortcut to the installed program", "Zizovuzazar.lnk", run.shortcuts())


def taskbar(run, field):
    """FIELD (0 the handle, 2 the text) of each task-bar entry of the program."""
    rows = [line.split("\t") for line in run.said("taskbar").splitlines()]
    return "\n".join(row[field] for row in rows if len(row) > 2 and row[1] == "Zizovuzazar.exe")


def counts_and_boxes(run):
    """Counts, the input rules with their boxes, hostile pastes, and the end by Esci."""
    program = run.start()
    if program.window is None:
        return
    run.check("main window's caption", form.TITLE, run.view.title(program.window))
    print(f"main window: WM_CLASS {run.view.wm_class(program.window)}", flush=True)
    # The task bar shows one entry of the program, titled with the title, not the caption.
    run.check("the program's task-bar entries", form.BOX_TITLE, taskbar(run, 2))
    for typed, expected, normalised in COUNTS:
        program.count(typed)
        run.check(f"count of '{typed}'", expected, program.result())
        run.check(f"input after the count of '{typed}'", normalised, program.input())
    run.shot("main")
    # No box came from any of them, and none from the empty input, which counts as 1.
    run.check("no error box after the counts", "no box", "a box" if program.shown_box() else "no box")
    for typed, message, following, expected in BOXES:
        program.count(typed)
        if typed == "1840":
            box = program.box()
            if box is not None:
                run.drawn(box)
                run.shot("box")
        run.check(f"error box of '{typed}'", form.box_text(form.BOX_TITLE, message), program.error_box())
        program.count(following)
        run.check(f"count of {following} after the box of '{typed}'", expected, program.result())
    # Hostile input, as on Linux: pasted texts are rejected with a message that holds them
    # exactly, and a paste of a mebibyte gives the length error; the program goes on.
    for text in form.HOSTILE_TEXTS:
        program.paste(text)
        program.press(form.COUNT)
        run.check(f"hostile text {text!r}", form.box_text(form.BOX_TITLE, f"'{text}' is not a valid integer value."),
                  program.error_box())
    program.paste("7" * 1048576)
    program.press(form.COUNT)
    run.check("a paste of a mebibyte", form.box_text(form.BOX_TITLE, "Format result longer than 4096 characters."),
              program.error_box())
    program.count("6")
    run.check("count after the hostile input", "76", program.result())
    # Esci ends the program; the exit code is that of the process Wine started.
    program.press(form.EXIT)
    run.check("exit code after Esci", 0, program.finish())


def screen_reader_view(run):
    """What a screen reader reads, read by accessibility-probe.exe (built here) from a process
    of its own as a reader reads: through UI Automation, the interface of Narrator and NVDA, and
    through Active Accessibility, the older one; compared with the window's own texts, after a
    count made by real input and with an error box open. A call this Wine lacks skips the checks
    that need it, naming the call and its HRESULT. ZIZ_WINE_UIAUTOMATIONCORE may name a newer
    Wine's uiautomationcore.dll (x86_64-windows), which the program and the probe then use."""
    overrides = run.prefix.overrides
    core = os.environ.get("ZIZ_WINE_UIAUTOMATIONCORE", "")
    if not build(run, "accessibility-probe.exe", "-municode", [os.path.join(HERE, "accessibility-probe.c"),
                                                               "-loleacc", "-lole32", "-loleaut32"]):
        run.tally.fail("building accessibility-probe.exe")
        return
    if core:
        # Wine loads a file marked as its own builtin from its own folder: the copy goes unmarked.
        copy = os.path.join(run.prefix.path, "drive_c/windows/system32/uiautomationcore.dll")
        with open(core, "rb") as file:
            data = file.read()
        with open(copy, "wb") as file:
            file.write(data.replace(b"Wine builtin DLL", b"Xine builtin DLL", 1))
        overrides += ";uiautomationcore=n"
        if run.wine("regsvr32", "/s", "uiautomationcore.dll", timeout=60, WINEDLLOVERRIDES=overrides)[0] != 0:
            run.tally.fail(f"registering {core} in the prefix")
        print(f"UI Automation's core: {core}", flush=True)
    notes = []

    def accessible(*argv):
        """The probe's lines; its notes and errors in NOTES."""
        _, out, err = run.prefix.run(os.path.join(run.work, "accessibility-probe.exe"), *argv, merge=False,
                                     WINEDLLOVERRIDES=overrides)
        notes[:] = [err]
        return out.rstrip("\n")

    def said():
        return "".join(line.removeprefix("accessibility-probe: ") + " " for line in notes[0].splitlines())

    def names(kind, lines):
        return "\n".join(f[1] for f in (line.split("\t") for line in lines.splitlines()) if f[0] == kind and len(f) > 1)

    def as_uia(tree, fields=True):
        """Active Accessibility's objects as UI Automation's types."""
        kinds = {"static text": "Text", "push button": "Button"} | ({"editable text": "Edit"} if fields else {})
        lines = []
        for line in tree.splitlines():
            line = line.lstrip(" ")
            kind, tab, rest = line.partition("\t")
            lines.append(kinds.get(kind, kind) + tab + rest if tab else line)
        return "\n".join(lines)

    def among(tree, kinds):
        return "\n".join(line for line in tree.splitlines() if line.split("\t")[0] in kinds and "\t" in line)

    def contents(what, tree, typed, shown):
        """The labels, buttons and fields in TREE (TYPE, name[, value]) as the window has them."""
        run.check(f"{what}: the labels' names", "\n".join(LABELS), names("Text", tree))
        run.check(f"{what}: the buttons' names", "CONTEGGIA\nEsci", names("Button", tree))
        run.check(f"{what}: the fields' names", "N=\nNumero di Zizovuzazar", names("Edit", tree))
        fields = [line.split("\t") for line in tree.splitlines() if line.split("\t")[0] == "Edit"]
        if any(len(f) < 3 for f in fields):
            run.tally.skip(f"{what}: the fields' values: not read ({said()})")
        else:
            run.check(f"{what}: the fields' values", f"{typed}\n{shown}", "\n".join(f[2] for f in fields))

    program = run.start(WINEDLLOVERRIDES=overrides)
    if program.window is None:
        return
    program.count("10")
    typed = program.input()
    shown = program.result()
    run.check("the count read from the window before it is read aloud", "9496", shown)
    # The window's element, by the class its provider names: the toolkit's own.
    run.check("UI Automation's core: the window's element", "Window\tZIZOVUZAZAR\tTForm1",
              accessible("uia-core", form.TITLE))
    tree = accessible("uia", form.TITLE)
    if NO_UIA_CLIENT in notes[0]:
        run.tally.skip(f"UI Automation's client: {said()}(the class is not registered: this Wine has none)")
    else:
        if notes[0]:
            print(f"UI Automation: {said()}", flush=True)
        run.check("UI Automation: the window's element", "Window\tZIZOVUZAZAR", tree.split("\n")[0])
        contents("UI Automation", tree, typed, shown)
        run.check("UI Automation: the count's announcement", f"Numero di Zizovuzazar = {shown}", names("Custom", tree))
    tree = as_uia(accessible("msaa", form.TITLE))
    if not tree:
        run.tally.fail(f"Active Accessibility: no client object: {said()}")
    if len(tree.split("\n")) == 1:
        run.tally.skip(f"Active Accessibility: the window's client object alone, no children ({tree.replace(chr(9), ' ')}"
                       "): the toolkit answers OBJID_CLIENT through UI Automation (UiaReturnRawElementProvider), "
                       "which this Wine turns into no object")
    else:
        contents("Active Accessibility", tree, typed, shown)

    program.count("12a")
    program.box()
    run.check("UI Automation's core: the error box's element", "Window\tZizovuzazar\tErrorBox",
              accessible("uia-core", form.BOX_TITLE, form.TITLE))
    tree = accessible("uia", form.BOX_TITLE, form.TITLE)
    if NO_UIA_CLIENT in notes[0]:
        run.tally.skip("UI Automation's client: the error box, as the window")
    else:
        run.check("UI Automation: the error box", "Window\tZizovuzazar\nText\t'12a' is not a valid integer value.\n"
                  "Button\tOK", among(tree, ("Window", "Text", "Button")))
    tree = as_uia(accessible("msaa", form.BOX_TITLE, form.TITLE), fields=False)
    if len(tree.split("\n")) == 1:
        run.tally.skip("Active Accessibility: the error box, as the window")
    else:
        run.check("Active Accessibility: the error box", "Text\t'12a' is not a valid integer value.\t\nButton\tOK\t",
                  among(tree, ("Text", "Button")))
    run.check("the error box of '12a' as the window shows it",
              form.box_text(form.BOX_TITLE, "'12a' is not a valid integer value."), program.error_box())
    # Esci still ends it: reading it did not hang it.
    program.press(form.EXIT)
    run.check("exit code after the window was read as a screen reader reads it", 0, program.finish())


def separator(run):
    """The separator from the Windows locale: Italian writes ",". A change while the program
    runs counts from the settings-change message on; the count already shown keeps its
    separator. Then Alt+F4, to the window manager, which asks the window to close."""
    run.prefix.locale = "it_IT.UTF-8"
    program = run.start()
    if program.window is None:
        return
    program.count("1839")
    run.check("count under the Italian locale", "6,56220314366553E2620", program.result())
    run.shot("exponent")

    def probed(what, *argv):
        code, out = run.probe(*argv)
        if code != 0:
            run.tally.fail(f"{what}: {out.splitlines()[0] if out else ''}")
    probed("setting the separator", "separator", form.TITLE, SEPARATORS[0][0])
    program.count("35")
    run.check("count after the setting changed, before the message", "5,63533098533797E21", program.result())
    for number, (sign, shown) in enumerate(SEPARATORS):
        if number:
            probed("setting the separator", "separator", form.TITLE, sign)
        before = program.result()
        probed("announcing the change", "broadcast")
        run.check(f"count shown before the separator {sign} is announced keeps its text", before, program.result())
        program.count("1839")
        run.check(f"count after the separator {sign} is announced", f"6{shown}56220314366553E2620", program.result())
    program.focus()
    x11input.key("alt+F4")
    run.check("exit code after Alt+F4", 0, program.finish())


# The task-bar entry's pictures. The entry belongs to the application window, of no size: the
# thumbnail, the peek and the window switcher show the main window only from the pictures that
# the program hands the compositor. Wine has no compositor, and its dwmapi drops what it is
# given; dwm-recorder.c stands in for it, built as dwmapi.dll and put beside the program for
# this one run (taken before Wine's own), and writes down what the program hands it. What a
# desktop then shows of those pictures, Wine cannot tell.
def objdump(*files):
    done = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", *files], capture_output=True, timeout=120)
    return done.stdout.decode(errors="replace").replace("\r", "")


def dwm_imports(folder):
    """The functions of dwmapi.dll that a file of FOLDER imports (a newer toolkit imports
    more): their names, and "ordinal:ROW" for each import without one. objdump's table of a
    DLL's imports ends at a blank line; its rows are "VMA HINT NAME" up to binutils 2.40 and
    "VMA ORDINAL HINT NAME" in 2.44 on, and a function imported by its ordinal alone has
    "<none>" for its name in both."""
    files = sorted(os.path.join(f, n) for f, _, names in os.walk(folder) for n in names
                   if n.lower().endswith((".exe", ".dll")) and n.lower() != "dwmapi.dll")
    found, dwm = set(), False
    for line in objdump(*files).splitlines() if files else []:
        fields = line.split()
        if "DLL Name:" in line:
            dwm = len(fields) > 2 and fields[2].lower() == "dwmapi.dll"
        elif not fields:
            dwm = False
        elif dwm and re.fullmatch(r"[0-9a-fA-F]+", fields[0]):
            found.add(fields[-1] if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", fields[-1]) else f"ordinal:{line}")
    return sorted(found)


def dll_exports(dll):
    """The names a DLL exports: the last field of each row of objdump's table of them."""
    found, table = set(), False
    for line in objdump(dll).splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            table = True
        elif not line.split():
            table = False
        elif table and line.lstrip().startswith("["):
            found.add(line.split()[-1])
    return sorted(found)


def fit(w, h, most_w, most_h):
    """The size WxH scaled to fit MOST_WxMOST_H, its other side rounded."""
    if w * most_h >= most_w * h:
        return f"{most_w}x{int(h * most_w / w + 0.5)}"
    return f"{int(w * most_h / h + 0.5)}x{most_h}"


def calls(record, kind):
    try:
        with open(os.path.join(record, "calls.log"), errors="replace") as log:
            return [line.rstrip("\n") for line in log if line.startswith(kind + " ")]
    except OSError:
        return []


def last_picture(record, kind):
    """The last picture of KIND written down, without its file's name."""
    found = calls(record, kind)
    return re.sub(r" picture=[^ ]*", "", found[-1].removeprefix(kind + " ")) if found else ""


def picture_of(record, kind):
    found = calls(record, kind)
    name = re.search(r" picture=([^ ]*)", found[-1]) if found else None
    return name.group(1) if name else ""


def invalidations(record, entry):
    return sum(line == f"invalidate window={entry}" for line in calls(record, "invalidate"))


def differing(a, b):
    """The count of pixels that differ by more than a tenth, as ImageMagick's answer leads;
    ImageMagick 7 gives it with a fraction ("626.298"), which is rounded."""
    answer = images.run("compare", "-metric", "AE", "-fuzz", "10%", a, b, "null:")
    answer = (answer.stdout + answer.stderr).split(" ")[0].strip()
    return f"{float(answer):.0f}" if re.fullmatch(r"[0-9]+(\.[0-9]+)?", answer) else answer


def like_screen(record, picture, size):
    """"as the screen" when PICTURE is the screenshot of the main window in RECORD, scaled to
    SIZE (WxH): up to a 25th of its pixels may differ at its own size (the fields' frames, drawn
    otherwise on the screen, and the focus, which a minimised window's picture does not show:
    0.5 to 1.5 %; one upside down differs in 40 %), a tenth scaled (the scaling's own smoothing)."""
    screen, limit = os.path.join(record, "screen.png"), 25
    path = os.path.join(record, picture)
    if not picture or not os.path.isfile(path):
        return f"no picture ({picture or 'none written'})"
    if size != images.run("identify", "-format", "%wx%h", screen).stdout.strip():
        images.run("convert", screen, "-resize", f"{size}!", os.path.join(record, "screen-scaled.png"))
        screen, limit = os.path.join(record, "screen-scaled.png"), 10
    count = differing(screen, path)
    w, h = (int(side) for side in size.split("x"))
    print(f"{picture}: {count} of {w * h} pixels differ from the screen", flush=True)
    return "as the screen" if count.isdigit() and int(count) <= w * h // limit else f"{count} of {w * h} pixels differ"


def nearer(picture, after, before):
    """"after" when fewer of PICTURE's pixels differ from AFTER than from BEFORE."""
    a, b = differing(picture, after), differing(picture, before)
    if not (a + b).isdigit():
        return f"not compared: {a} / {b}"
    return "after" if int(a) < int(b) else f"before ({a} pixels differ from after, {b} from before)"


def visible_titled(view, title):
    """The viewable windows titled TITLE, managed or not (the application window)."""
    found = []

    def walk(win):
        try:
            children = win.query_tree().children
        except Exception:
            return
        for child in children:
            try:
                if view.viewable(child) and view.title(child) == title:
                    found.append(child.id)
            except Exception:
                continue
            walk(child)
    walk(view.root)
    return found


def entry_pictures(run):
    record = os.path.join(run.work, "dwm")
    os.makedirs(record, exist_ok=True)
    imports = dwm_imports(run.folder)
    # The program's own imports are among them: none read is a table not understood.
    if "DwmSetWindowAttribute" not in imports:
        run.tally.fail("the compositor's stand-in: DwmSetWindowAttribute not among the functions read from the "
                       f"folder's imports of dwmapi.dll ({' '.join(imports)})")
        return
    ordinals = [i for i in imports if i.startswith("ordinal:")]
    if ordinals:
        run.tally.fail("the compositor's stand-in: imports of dwmapi.dll by ordinal alone, which it cannot stand for: "
                       + ";".join(" ".join(i.split()) for i in ordinals))
        return
    # The other functions, each answering as Wine's own stubs do: not implemented. A function the
    # stand-in lacks is bound by Wine to a stub that raises an exception when called, and the
    # program ends in its failure report.
    with open(os.path.join(HERE, "dwm-recorder.c")) as source:
        recorder = source.read()
    stubs = os.path.join(run.work, "dwm-stubs.c")
    with open(stubs, "w") as file:
        file.write("#include <windows.h>\n" + "".join(f"HRESULT WINAPI {name}(void) {{ return E_NOTIMPL; }}\n"
                                                       for name in imports if f"WINAPI {name}(" not in recorder))
    dll = os.path.join(run.work, "dwmapi.dll")
    if not build(run, "dwmapi.dll", "-shared", [os.path.join(HERE, "dwm-recorder.c"), stubs, "-lgdi32"]):
        run.tally.fail("building the compositor's stand-in")
        return
    shutil.copy(dll, os.path.join(run.folder, "dwmapi.dll"))
    try:
        stand_in(run, record, imports, dll)
    finally:
        if os.path.exists(os.path.join(run.folder, "dwmapi.dll")):
            os.remove(os.path.join(run.folder, "dwmapi.dll"))


def stand_in(run, record, imports, dll):
    exported = dll_exports(dll)
    run.check("the compositor's stand-in: it exports every function of dwmapi.dll that the folder imports", "",
              "\n".join(i for i in imports if i not in exported))
    program = run.start(WINEDLLOVERRIDES=run.prefix.overrides + ";dwmapi=n,b",
                        DWM_RECORD=run.prefix.windows_path(record))
    if program.window is None:
        # No main window (that wait said what it saw): the box it shows instead, if any, says why.
        run.tally.fail("the program with the compositor's stand-in: no main window; its failure report: "
                       + " ".join(run.said("box-text", "Application Error").splitlines()))
        program.end()
        run.prefix.end()
        return
    window = program.window
    program.count("10")
    run.check("count with the compositor's stand-in", "9496", program.result())
    entry = taskbar(run, 0)
    # Set once the entry exists, and never taken back; the compositor lets nobody read them back,
    # and neither does Wine's dwmapi.
    for number, name in ((7, "DWMWA_FORCE_ICONIC_REPRESENTATION"), (10, "DWMWA_HAS_ICONIC_BITMAP")):
        set_ = [line for line in calls(record, "attribute") if line.startswith(f"attribute window={entry} id={number} ")]
        run.check(f"the entry's {name}", f"attribute window={entry} id={number} value=1", set_[-1] if set_ else "")
    print("Wine's dwmapi reads them back as: " + run.said("dwm-attributes", form.TITLE).replace("\t", " ")
          .replace("\n", " "), flush=True)
    # The focus on the count button, where no caret blinks, and the repaints done.
    program.press(form.COUNT)
    since = [invalidations(record, entry)]

    def settled():
        """No invalidation of the entry for half a second."""
        before = since[0]
        time.sleep(0.5)
        since[0] = invalidations(record, entry)
        return before == since[0], f"{since[0]} invalidations"
    run.until("the main window to stop repainting", settled, lambda seen: seen[0])
    run.drawn(window)
    screen = os.path.join(record, "screen.png")
    images.grab(screen, f"0x{window:x}")
    _, _, width, height = run.view.client_area(window) or (0, 0, 0, 0)
    # The largest size asked, the size expected: the window's own, and the two shapes of a
    # thumbnail (the width goes in the message's high word), the picture scaled to fit.
    made_old = invalidations(record, entry)
    for bounds, expected in (((width, height), f"{width}x{height}"), ((200, 100), fit(width, height, 200, 100)),
                             ((100, 200), fit(width, height, 100, 200))):
        most = f"{bounds[0]}x{bounds[1]}"
        answer = run.said("thumbnail", form.TITLE, *map(str, bounds))
        run.check(f"the entry answers for its thumbnail of at most {most}", entry, answer)
        run.check(f"its thumbnail of at most {most}",
                  f"window={entry} size={expected} bits=32 section=yes alpha=opaque frame=0",
                  last_picture(record, "thumbnail"))
        run.check(f"its thumbnail of at most {most} shows the main window", "as the screen",
                  like_screen(record, picture_of(record, "thumbnail"), expected))
    # The peek: the picture where the main window's inside is, from the entry's place.
    answer = run.said("peek", form.TITLE)
    run.check("the entry's peek picture", f"window={entry} size={width}x{height} bits=32 section=yes alpha=opaque "
              f"frame=1 offset={answer.partition(chr(9))[2] if chr(9) in answer else answer}",
              last_picture(record, "peek"))
    run.check("the entry's peek picture shows the main window", "as the screen",
              like_screen(record, picture_of(record, "peek"), f"{width}x{height}"))
    # Taking the pictures repaints nothing: else the compositor, told they are old, would ask
    # again and again.
    run.check("pictures made old by taking them", made_old, invalidations(record, entry))
    # Minimised, the main window hides and the entry goes where the system keeps minimised
    # windows: the thumbnail is still the window's picture, and the peek still puts it where the
    # window is when it comes back. The entry, shown again, brings the window back.
    peek_shown = last_picture(record, "peek")
    application = (visible_titled(run.view, form.BOX_TITLE) or [0])[0]
    x11input.tool("xdotool", "windowminimize", str(window))
    run.check("the main window hides with the entry minimised", "yes", program.closed(window))
    run.said("peek", form.TITLE)
    run.check("the entry's peek picture while minimised", peek_shown, last_picture(record, "peek"))
    run.said("thumbnail", form.TITLE, str(width), str(height))
    run.check("its thumbnail while minimised shows the main window", "as the screen",
              like_screen(record, picture_of(record, "thumbnail"), f"{width}x{height}"))
    x11input.tool("xdotool", "windowactivate", str(application))
    run.until("the main window to come back with the entry", lambda: run.view.viewable(window))
    # A count changes the main window: the pictures the compositor holds are made old, and the
    # next thumbnail is of the window as it is then.
    before = invalidations(record, entry)
    os.replace(screen, os.path.join(record, "screen-before.png"))
    program.count("7")
    run.check("count of 7 with the compositor's stand-in", "232", program.result())
    run.until("the entry's pictures to be made old after a count",
              lambda: invalidations(record, entry), lambda now: now > before)
    run.drawn(window)
    images.grab(screen, f"0x{window:x}")
    run.said("thumbnail", form.TITLE, str(width), str(height))
    run.check("the thumbnail after the count shows the main window", "as the screen",
              like_screen(record, picture_of(record, "thumbnail"), f"{width}x{height}"))
    run.check("the thumbnail after the count is nearer the window after it than before", "after",
              nearer(os.path.join(record, picture_of(record, "thumbnail")), screen,
                     os.path.join(record, "screen-before.png")))
    program.press(form.EXIT)
    run.check("exit code after Esci with the compositor's stand-in", 0, program.finish())


def uninstall(run):
    """The silent uninstall leaves nothing: the folder, the shortcut and the entry are gone. The
    uninstaller runs from a copy of itself, so the uninstall ends after the command returns."""
    quiet = run.value("QuietUninstallString").removesuffix(" /S").replace('"', "")
    run.check("exit code of the silent uninstall", 0, run.logged("uninstall.log", [quiet, "/S"], 60))

    def there():
        return [os.path.join(f, n) for f, _, names in os.walk(run.folder) for n in names][:3]
    run.until(f"the install folder {run.folder} to go", lambda: os.path.exists(run.folder) and (there() or ["."]),
              lambda seen: not seen, 60)
    run.check("install folder after the uninstall", "gone",
              f"there: {' '.join(there())}" if os.path.exists(run.folder) else "gone")
    run.check("shortcut after the uninstall", "", run.shortcuts())
    run.until("the uninstall entry to go", run.uninstall_entry, lambda entry: not entry, 30)
    run.check("uninstall entry after the uninstall", "", run.uninstall_entry())


PHASES = (refusals, install, counts_and_boxes, screen_reader_view, separator, entry_pictures, uninstall)


def main(setup=None, *rest):
    if setup is None or rest or not os.path.isfile(setup):
        print(f"usage: {sys.argv[0]} SETUP.EXE (an installer that exists)", file=sys.stderr)
        return 2
    # Stopped from outside (a time limit), it still ends what it started and cleans up.
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, lambda number, _: sys.exit(128 + number))
    with session.run() as (work, processes, tally):
        wine.find_wineserver()
        # A missing tool fails the test: nothing here may pass by not running.
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        if missing:
            tally.fail(f"the end-to-end test under Wine: {', '.join(missing)} missing")
            return
        # Wine runs without TMPDIR (drive/wine.py), and so do the tools beside it.
        os.environ.pop("TMPDIR", None)
        if os.environ.get("E2E_SCREENSHOTS"):
            os.makedirs(os.environ["E2E_SCREENSHOTS"], exist_ok=True)
        server = XServer(processes)
        os.environ["DISPLAY"] = server.display
        view = X11View()
        WindowManager(processes, view, ["openbox"])
        with wine.Prefix(os.path.join(work, "prefix")) as prefix:
            run = Run(tally, processes, view, prefix, work, os.path.realpath(setup))
            tally.show_on_failure(run.log)
            if not fresh_prefix(run):
                return
            for phase in PHASES:
                with tally.part(phase.__name__.replace("_", " ")):
                    try:
                        phase(run)
                    finally:
                        for started in run.started:
                            started.end()
                        run.started.clear()


sys.exit(main(*sys.argv[1:]))
