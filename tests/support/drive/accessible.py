"""The program's controls found by their accessible names, as an assistive technology finds
them, on X11 and Wayland alike. pyatspi connects at its import to the session bus named in
the environment, so it is imported on first use, after the driver's own bus is up."""
import os

from .waits import wait_for

_atspi = None


def atspi():
    global _atspi
    if _atspi is None:
        import pyatspi
        _atspi = pyatspi
    return _atspi


def start_accessibility(processes):
    """The accessibility bus on the session bus already in the environment, and the toolkit
    told to serve it whether or not a screen reader runs."""
    processes.start("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


# Roles by their constants: the names they are spelt with differ between releases of the
# accessibility stack ("push button" became "button").
def roles(kind):
    a = atspi()
    return {"button": (a.ROLE_PUSH_BUTTON,), "box": (a.ROLE_ALERT, a.ROLE_DIALOG),
            "field": (a.ROLE_TEXT, a.ROLE_ENTRY), "label": (a.ROLE_LABEL,),
            "window": (a.ROLE_FRAME, a.ROLE_WINDOW)}[kind]


class Application:
    """The running program as the accessibility bus shows it, under its application name."""

    def __init__(self, name="Zizovuzazar", timeout=20.0):
        self.name = name
        self.node = wait_for(f"the application {name} on the accessibility bus", self.find, timeout=timeout)

    def find(self):
        for app in atspi().Registry.getDesktop(0):
            if app is not None and app.name == self.name:
                return app
        return None

    def control(self, kind, name=None, within=None):
        """The first control of KIND ("button", "box", "field", "label", "window") named NAME
        (any name for None) in WITHIN (the whole program for None), or None."""
        wanted = roles(kind)
        for node in walk(within or self.node):
            if node.getRole() in wanted and (name is None or node.name == name):
                return node
        return None

    def wait_control(self, kind, name=None, within=None, timeout=20.0):
        return wait_for(f"the {kind} {name!r} to be shown" if name else f"a {kind} to be shown",
                        lambda: self.control(kind, name, within), timeout=timeout)

    def top_level(self, node):
        """The program's window (the main window or a box) that holds NODE."""
        for window in self.node:
            if window is not None and any(child == node for child in walk(window)):
                return window
        return None

    def names(self, kind):
        return [node.name for node in walk(self.node) if node.getRole() in roles(kind)]


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def press(node):
    node.queryAction().doAction(0)


def extents(node):
    """(X, Y, W, H) of NODE on the desktop, as the interface gives them (in the toolkit's
    device-independent pixels where it scales)."""
    e = node.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


class ApplicationOf(Application):
    """The running program found by its process, whatever name it runs under (a renamed copy
    takes its name from its file), and never an earlier run's that is still leaving."""

    def __init__(self, pid, timeout=20.0):
        self.pid = pid
        self.name = f"PID {pid}"
        self.node = wait_for(f"the program (PID {pid}) on the accessibility bus", self.find, timeout=timeout)

    def find(self):
        # The one with windows: a second toolkit in the process (GTK, loaded by a desktop
        # theme) may register the process too, as an application without any.
        for app in atspi().Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.pid and app.childCount > 0:
                    return app
            except Exception:  # an application that left while it was asked
                continue
        return None
