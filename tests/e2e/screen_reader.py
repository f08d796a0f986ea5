"""The window worked with a real screen reader, as a blind user works it: Orca on the
accessibility bus of a session of the test's own, the real program in Xvfb with openbox, real
key presses, and what Orca says read back from its debug output ("SPEECH OUTPUT"). A count
made from the keyboard is spoken with the focus left where it was; the whole window read right
after it includes the result; each field is read whole; an error speaks its box. Skipped, with
its reason, where another screen reader of this user runs: Orca starts only once per user.
Usage: screen_reader.py PROGRAM."""
import os
import re
import signal
import subprocess
import sys
import time

from Xlib import X, XK
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive import accessible, session, x11input  # noqa: E402
from drive.processes import release_runtime, start_bus  # noqa: E402
from drive.waits import GaveUp, wait_for  # noqa: E402
from drive.x11 import WindowManager, X11View, XServer  # noqa: E402
from drive.x11program import Program  # noqa: E402

SPOKEN = b"SPEECH OUTPUT: "
BESIDE_ANOTHER = b"Another screen reader process is already running"


def orcas_of_this_user():
    """The PIDs of the screen readers this user runs; not one that has ended and waits for its
    parent to take its end, which holds nothing."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as comm, open(f"/proc/{pid}/status") as status:
                name = comm.read().strip()
                fields = dict(line.split(":", 1) for line in status if ":" in line)
            uid, state = int(fields["Uid"].split()[0]), fields["State"].split()[0]
        except (OSError, KeyError, IndexError, ValueError):
            continue
        if name == "orca" and uid == os.getuid() and state != "Z":
            found.append(pid)
    return found


def descendants(pid):
    """The PIDs of the processes PID started, and of theirs."""
    children = {}
    for other in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{other}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(other))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def accessibility_bus():
    """The accessibility bus's address once its launcher owns its name (asked first: a call to
    the name would start another launcher, outside the test's runtime folder)."""
    def ask(*argv):
        try:
            return subprocess.run(["dbus-send", "--session", "--print-reply", *argv], capture_output=True,
                                  text=True, timeout=10).stdout
        except subprocess.TimeoutExpired:
            return ""

    def address():
        if "boolean true" not in ask("--dest=org.freedesktop.DBus", "/", "org.freedesktop.DBus.NameHasOwner",
                                     "string:org.a11y.Bus"):
            return None
        found = re.search(r'unix:[^"]*', ask("--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"))
        return found.group(0) if found else None
    return wait_for("the accessibility bus to give its address", address, timeout=30)


def utterance(line):
    """The text spoken in a logged utterance: without the voice that follows it (a settings
    dictionary, a list of them, or None, as Orca's releases write it, the newest over several
    lines of which only the first is an utterance's), the spaces around it and the quotes it
    may be logged in."""
    line = re.sub(r"\r$", "", line)
    line = re.sub(r".*SPEECH OUTPUT: ", "", line)
    line = re.sub(r"' *(\[?\{.*|None) *$", "'", line)
    line = re.sub(r" +$", "", line)
    line = re.sub(r"^'(.*)'$", r"\1", line)
    return line.strip(" ")


class Listener:
    """What Orca says, from its log: each wait for words takes what was said since the last."""

    def __init__(self, tally, speech):
        self.tally, self.speech = tally, speech
        self.spoken = 0  # the utterances that an earlier hear took
        self.heard = []

    def lines(self):
        try:
            with open(self.speech, "rb") as log:
                return [line for line in log.read().split(b"\n") if SPOKEN in line]
        except OSError:
            return []

    def all_said(self):
        """Everything Orca has said, one utterance each."""
        return [utterance(line.decode(errors="replace")) for line in self.lines()]

    def beside_another(self):
        """An Orca of this user's that started since the test looked (another run of this test)
        makes this one end at once, saying so: then there is nothing to hear."""
        try:
            with open(self.speech, "rb") as log:
                return BESIDE_ANOTHER in log.read()
        except OSError:
            return False

    def missing(self, since, patterns):
        """The PATTERNS that no utterance after the first SINCE matches in full."""
        now = self.all_said()[since:]
        return [p for p in patterns if not any(re.fullmatch(p, line) for line in now)]

    def hear(self, *patterns, seconds=20):
        """Waits until Orca has said, since the last hear, for each PATTERN an utterance that
        matches it in full, for at most SECONDS: Orca takes its time on a busy machine. Leaves
        in .heard what it said since the last hear; a wait that gives up is a failure."""
        what = "Orca to say" + "".join(f" /{p}/" for p in patterns)
        try:
            wait_for(what, lambda: self.missing(self.spoken, patterns), lambda missing: not missing, seconds)
            done = True
        except GaveUp:
            now = self.all_said()[self.spoken:]
            self.tally.fail(str(GaveUp(what, seconds, "nothing like " + " ".join(
                f"/{p}/" for p in self.missing(self.spoken, patterns)) + "; heard: " + "|".join(now))))
            done = False
        said = self.all_said()
        self.heard = said[self.spoken:]
        self.spoken = len(said)
        return done

    def line(self, pattern, heard=None):
        """"yes" when an utterance heard matches PATTERN in full."""
        heard = self.heard if heard is None else heard
        return "yes" if any(re.fullmatch(pattern, line) for line in heard) else "no: " + "\n".join(heard)

    def run_together(self, pattern):
        """"yes" when what was heard, its utterances run together as a listener hears them, has
        PATTERN as a whole run of words: Orca says a role and its text in one utterance or in
        two, by release."""
        run = " ".join(self.heard)
        return "yes" if re.search(f"(^| )({pattern})( |$)", run) else "no: " + "\n".join(self.heard)

    def press(self, view, chord):
        """Presses the keys of CHORD (key symbols joined by "+") as they lie on the keyboard,
        adding no modifier of its own (xdotool presses Alt with the keypad's keys on some
        systems, which Orca then takes for no command), and holds them as a hand does until Orca
        speaks: Orca reads the modifiers held when it handles a key, not when it came. The keys
        go down once Orca has said all it had to say of the last ones: what it says late of those
        would release these before it handled them, and a key released before its command runs
        makes the command start afresh from the focus. Giving up after 10 seconds is a failure."""
        before, since = len(self.lines()), time.monotonic()
        end = since + 10
        # Orca done with the last keys: nothing new said for a second (for at most 10 s).
        while time.monotonic() - since < 1:
            if time.monotonic() >= end:
                print(f"Orca still speaking after 10 s; pressing {chord} anyway", flush=True)
                break
            time.sleep(0.05)
            now = len(self.lines())
            if now != before:
                before, since = now, time.monotonic()
        screen = view.screen
        codes = [screen.keysym_to_keycode(XK.string_to_keysym(name)) for name in chord.split("+")]
        for code in codes:
            xtest.fake_input(screen, X.KeyPress, code)
            screen.sync()
        try:
            wait_for(f"Orca to speak on {chord}", lambda: len(self.lines()) > before, timeout=10)
            spoke = True
        except GaveUp:
            spoke = False
        for code in reversed(codes):
            xtest.fake_input(screen, X.KeyRelease, code)
            screen.sync()
        if not spoke:
            self.tally.fail(f"gave up after 10 s waiting for Orca to speak on {chord}; it said nothing")
        return spoke


def keys(*names):
    x11input.tool("xdotool", "key", "--delay", "80", *names)


def typed(text):
    x11input.tool("xdotool", "type", "--delay", "80", text)


def end_orca(processes, script):
    """Orca and what it started under the terminal of its own, then that terminal's copier."""
    started = descendants(script.pid)
    for pid in started:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    # Each is gone once its parent took its end (script(1) takes Orca's, and ends then).
    try:
        wait_for("Orca to end", lambda: [pid for pid in started if os.path.exists(f"/proc/{pid}")],
                 lambda left: not left, 10)
    except GaveUp as gave_up:
        print(gave_up, flush=True)
        for pid in descendants(script.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    processes.end(script)


def main(program):
    with session.run() as (folder, processes, tally):
        # Orca starts once per user: beside another of this user's it ends at once, and there
        # would be nothing to hear. That one is not this test's to end.
        others = orcas_of_this_user()
        if others:
            tally.skip(f"another screen reader of this user runs (PID {' '.join(others)}), and Orca starts only "
                       "once per user")
            return
        try:
            listen(program, folder, processes, tally)
        finally:
            release_runtime()


def listen(program, folder, processes, tally):
    server = XServer(processes)
    os.environ["DISPLAY"] = server.display
    view = X11View()
    WindowManager(processes, view, ["openbox"])
    # Orca keeps its settings and its one-instance lock in the test's own home and runtime
    # folder, and so do the services that the session's bus, the test's own, starts for it (the
    # settings' store among them).
    start_bus(processes, folder)
    accessible.start_accessibility(processes)
    print(f"accessibility bus: {accessibility_bus()}", flush=True)
    speech = os.path.join(folder, "orca.log")
    # Orca buffers its debug file unless that file is a terminal: it writes to a
    # pseudo-terminal of its own, whose output script(1) copies to the log as it comes.
    orca = processes.start("screen-reader", ["script", "-q", "-f", "-c", "orca --debug-file=/dev/stdout", speech],
                           log=os.devnull)
    orca.name = "script with Orca"
    try:
        heard(program, view, processes, tally, Listener(tally, speech))
    finally:
        end_orca(processes, orca)


def heard(program, view, processes, tally, listener):
    check = tally.check
    try:
        wait_for("Orca to start",
                 lambda: listener.beside_another() or not listener.missing(0, ["Screen reader on\\.?"]), timeout=60)
    except GaveUp:
        pass  # the hear below says what came
    if listener.beside_another():
        tally.skip("another screen reader of this user started beside this one, and Orca starts only once per user")
        return
    listener.hear("Screen reader on\\.?", seconds=60)
    if not check("Orca started", "yes", listener.line("Screen reader on\\.?")):
        return  # nothing else can be heard
    started = Program(processes, view, [program])
    tally.show_on_failure(started.process.log)
    try:
        spoken(started, view, tally, listener)
    finally:
        if tally.failures:
            print("Orca said:\n" + "".join(f"  {line}\n" for line in listener.all_said()), end="", flush=True)
        started.end()


def spoken(program, view, tally, listener):
    check, hear, line = tally.check, listener.hear, listener.line
    hear("N= text\\.?")
    typed("10")
    hear("0")

    keys("Tab", "space")
    hear("(notification )?Numero di Zizovuzazar = 9496\\.?")
    check("the count is spoken with the focus on CONTEGGIA", "yes",
          listener.run_together("notification Numero di Zizovuzazar = 9496\\.?"))

    # The whole window read line by line in flat review, from its top (Orca+KP_Home) down
    # (KP_Page_Up), then back out of flat review (KP_Subtract).
    listener.press(view, "Insert+KP_Home")
    hear(".+")
    lines = listener.heard
    for _ in range(8):
        if line("N° Zizovuzazar = 9496", lines) == "yes" or not listener.press(view, "KP_Page_Up"):
            break
        hear(".+")
        lines = lines + listener.heard
    check("reading the window includes the result", "yes", line("N° Zizovuzazar = 9496", lines))
    listener.press(view, "KP_Subtract")
    hear("Leaving flat review\\.?")

    # Each field read whole, whichever order the reader takes the focus and the selection in.
    keys("Tab", "Tab")
    hear("9496 selected\\.?", "Numero di Zizovuzazar text\\.?")
    check("the result field is read whole", "yes",
          "no: " + "\n".join(listener.heard) if line("949( selected\\.?)?") == "yes" else line("9496 selected\\.?"))
    check("the result field is named as it speaks well", "yes", line("Numero di Zizovuzazar text\\.?"))
    keys("Tab")
    hear("10 selected\\.?")
    check("the input field is read whole", "yes",
          "no: " + "\n".join(listener.heard) if line("1( selected\\.?)?") == "yes" else line("10 selected\\.?"))

    typed("abc")
    hear("c")
    keys("Tab", "space")
    hear("OK (push )?button\\.?", "'abc' is not a valid integer value\\.?")
    check("an error speaks its box", "yes", line("'abc' is not a valid integer value\\.?"))
    # All that is said from the count until the focus is back, for what must not be said.
    failed_count = listener.heard
    keys("Escape")
    hear("CONTEGGIA (push )?button\\.?")
    check("the focus goes back to CONTEGGIA", "yes", line("CONTEGGIA (push )?button\\.?"))
    check("a failed count announces no result", "no",
          "yes" if any("notification" in said for said in failed_count + listener.heard) else "no")

    x11input.key("Tab", "space")  # Esci
    check("exit code after Esci", 0, program.finish())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: screen_reader.py PROGRAM")
    main(sys.argv[1])
