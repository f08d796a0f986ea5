"""Real input on X11, as a user gives it: key presses, text typed, clicks at the controls
found by their accessible names, and the clipboard read back."""
import random

from . import accessible, form, x11
from .waits import GaveUp, bounded, wait_for

BOUND = 15  # seconds: the X tools wait without end for a client that does not answer


def tool(*argv, stdin=None):
    """Runs an X tool (xdotool, xclip) for at most BOUND seconds; its output."""
    return bounded(argv, BOUND, input=stdin).stdout


def key(*keys):
    tool("xdotool", "key", *keys)


def type_text(text):
    tool("xdotool", "type", "--delay", "20", text)


def click_at(x, y):
    tool("xdotool", "mousemove", str(x), str(y), "click", "1")


def on_screen(view, window, app, node):
    """Where NODE's middle lies in the X server's pixels: the interface may give the toolkit's
    device-independent pixels, so the point is scaled by the window's client area in each."""
    frame = app.top_level(node)
    fx, fy, fw, fh = accessible.extents(frame)
    x, y, w, h = view.client_area(window)
    cx, cy, cw, ch = accessible.extents(node)
    if fw <= 0 or fh <= 0:
        raise GaveUp("the window's extents from the accessibility interface", 0, (fx, fy, fw, fh))
    return x + (cx + cw // 2 - fx) * w // fw, y + (cy + ch // 2 - fy) * h // fh


def point(view, window, app, control):
    """The X pixel at the middle of CONTROL (a form.* pair) in WINDOW."""
    node = app.wait_control(*control)
    return on_screen(view, window, app, node)


def click(view, window, app, control):
    click_at(*point(view, window, app, control))


def clipboard():
    try:
        return tool("xclip", "-o", "-selection", "clipboard").decode(errors="replace")
    except GaveUp:
        return "(no answer from the clipboard's owner)"


def to_clipboard(processes, text):
    """Puts TEXT on the clipboard, held by an xclip of the driver's own until another copy
    takes it, and waits until the clipboard holds it."""
    process = processes.start("clipboard", ["xclip", "-selection", "clipboard", "-quiet"], text=text)
    wait_for(f"the clipboard to hold the text of {len(text)} characters put there", clipboard,
             lambda now: now == text, 10)
    return process


def copied(processes, *keys):
    """Presses KEYS (a copy) and returns the text that then lands on the clipboard. A mark of
    the driver's own goes on the clipboard first, so that only a new copy ends the wait."""
    mark = f"(the test's clipboard mark {random.randrange(10 ** 9)})"
    holder = to_clipboard(processes, mark)
    key(*keys)
    text = wait_for(f"a copy by {' '.join(keys)} to reach the clipboard", clipboard, lambda now: now != mark, 10)
    processes.end(holder, 2)
    return text


def count(view, window, app, text):
    """Types TEXT into the input field, replacing what it held, and presses CONTEGGIA."""
    click(view, window, app, form.INPUT)
    key("ctrl+a", "BackSpace")
    type_text(text)
    click(view, window, app, form.COUNT)


def result(view, window, app, processes):
    """The result field's text, as a user copies it."""
    click(view, window, app, form.RESULT)
    return copied(processes, "ctrl+a", "ctrl+c")


def move_to(x, y):
    tool("xdotool", "mousemove", str(x), str(y))


def focus(view, window):
    """Activates WINDOW, or gives it the focus directly where no window manager answers an
    activation, and waits until it has the keyboard: keys go where the focus is."""
    try:
        tool("xdotool", "windowactivate" if view.managed() else "windowfocus", "--sync", str(x11.window_id(window)))
    except GaveUp:
        pass  # the wait for the focus says what came of it
    view.has_focus(window)


def drag(view, window, dx, dy):
    """Drags WINDOW by its title bar with the pointer, DX and DY pixels, in ten steps as a hand
    moves it."""
    x, y = (int(v) for v in view.settled_outer(window).split()[:2])
    tool("xdotool", "mousemove", str(x + 100), str(y + 10), "mousedown", "1")
    for step in range(1, 11):
        tool("xdotool", "mousemove", str(x + 100 + int(dx * step / 10)), str(y + 10 + int(dy * step / 10)))
    tool("xdotool", "mouseup", "1")


def at_point(view, window, control):
    """The X pixel of CONTROL (a form.* pair) in WINDOW at form.POINTS, where no accessibility
    reaches (Wine): the one place where coordinates stand in for names."""
    area = view.client_area(window)
    if area is None:
        raise GaveUp(f"the client area of window {window}", 0, "the window is gone")
    x, y = form.POINTS[control]
    return area[0] + x, area[1] + y


def click_point(view, window, control):
    click_at(*at_point(view, window, control))
