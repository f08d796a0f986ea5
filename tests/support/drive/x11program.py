"""The program on X11 as a user drives it: started, its window found and given the keyboard;
counts typed and pressed at the controls found by their accessible names; the result and the
error boxes read back through the clipboard; its end and its exit status."""
import signal

from . import accessible, form, x11input
from .waits import GaveUp


class Program:
    """ARGV started with its output appended to LOG, under ENV (this process's for None); with
    SHOWN its window is waited for and focused."""

    def __init__(self, processes, view, argv, log=None, env=None, shown=True, title=form.TITLE):
        self.processes, self.view = processes, view
        self.process = processes.start("program", argv, env=env, log=log)
        self.pid = self.process.pid
        self.window = None
        self._app = None
        if shown:
            self.window = view.window_titled(title)
            self.focus()

    @property
    def app(self):
        """The program on the accessibility bus, found by its process on first use."""
        if self._app is None:
            self._app = accessible.ApplicationOf(self.pid)
        return self._app

    def focus(self, window=None):
        x11input.focus(self.view, window or self.window)

    def point(self, control):
        return x11input.point(self.view, self.window, self.app, control)

    def press(self, control):
        """Clicks CONTROL (a form.* pair) where it lies."""
        x11input.click(self.view, self.window, self.app, control)

    def count(self, text):
        """Types TEXT into the input field, replacing what it held, and presses CONTEGGIA."""
        self.focus()
        x11input.count(self.view, self.window, self.app, text)

    def result(self):
        """The result field's text, as a user copies it."""
        return x11input.result(self.view, self.window, self.app, self.processes)

    def paste(self, text):
        """Replaces the input field's text with TEXT through the clipboard."""
        x11input.to_clipboard(self.processes, text)
        self.focus()
        self.press(form.INPUT)
        x11input.key("ctrl+a", "ctrl+v")

    def closed(self, window, timeout=10.0):
        """"yes" once WINDOW is no longer shown, within TIMEOUT seconds, else "no"."""
        try:
            self.view.gone(window, timeout)
            return "yes"
        except GaveUp:
            return "no"

    def error_box(self, title=form.BOX_TITLE):
        """The box's title and text as Ctrl+C copies them, then OK by Enter; the box is gone and
        the main window has the keyboard again before the next step."""
        box = self.view.window_titled(title)
        self.focus(box)
        text = x11input.copied(self.processes, "ctrl+c").rstrip("\n")
        x11input.key("Return")
        if self.closed(box) != "yes":
            text += "\n(the box stayed open)"
        self.focus()
        return text

    def signal(self, sig=signal.SIGTERM):
        self.process.send_signal(sig)

    def finish(self, seconds=10.0):
        """Its exit status once it ended by itself within SECONDS; "timeout" (and killed) if not."""
        try:
            return self.processes.ended(self.process, seconds)
        except GaveUp:
            self.processes.end(self.process, 1, signal.SIGKILL)
            return "timeout"

    def end(self):
        """Ends it where it still runs (a part that gave up half way)."""
        if self.process.poll() is None:
            self.processes.end(self.process)
