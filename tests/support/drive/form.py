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
