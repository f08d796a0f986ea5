"""The form's controls by their accessible names, and the one place where coordinates stand
in for them: under Wine, which offers no accessibility bus to X11 clients. Coordinates are
in the client area of the main window, in the form's pixels."""

INPUT = ("field", "N=")
COUNT = ("button", "CONTEGGIA")
RESULT = ("field", "Numero di Zizovuzazar")
EXIT = ("button", "Esci")
OK = ("button", "OK")

# Where each control lies in the main window's client area: a point well inside it.
POINTS = {INPUT: (120, 144), COUNT: (232, 136), RESULT: (292, 176), EXIT: (76, 244)}

# The titles of the main window and of the program's boxes.
TITLE = "ZIZOVUZAZAR"
BOX_TITLE = "Zizovuzazar"

# Texts that the input field takes as they are and the count rejects with a message that holds
# them exactly, nothing of them interpreted: markup, a tab, a line break, a right-to-left mark,
# a combining accent, digits of other scripts, format directives, a right-to-left override and
# right-to-left letters. (The shell drivers have the same list in driver.sh.)
HOSTILE_TEXTS = ("<b>5</b>", "5\t", "1\n2", "\u200f5", "5\u0301", "\U0001D7D3", "\u0665", "&amp; %s %1 \\n",
                 "\u202e12", "\u05d0\u05d1 12")


def box_text(title, text):
    """A message box with an OK button as Ctrl+C copies it."""
    line = "---------------------------"
    return f"{line}\n{title}\n{line}\n{text}\n{line}\nOK\n{line}"
