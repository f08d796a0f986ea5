# What a window asks of its window manager about its size and buttons, read from its hints.
#   box_hints.py buttons WINDOW: the minimise and maximise functions and buttons it asks for in
#     _MOTIF_WM_HINTS, as "function minimise", "button maximise" ... ("none" where none).
#   box_hints.py size WINDOW: "fixed" where WM_NORMAL_HINTS give it a minimum size equal to
#     its maximum, else both as it gives them.
import sys

from Xlib import X, Xutil, display

screen = display.Display()
window = screen.create_resource_object("window", int(sys.argv[2], 0))

if sys.argv[1] == "buttons":
    motif = window.get_full_property(screen.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    flags, functions, decorations = (list(motif.value) + [0, 0, 0])[:3] if motif else (0, 0, 0)
    # The functions' and decorations' bits for minimise and maximise.
    asked = [name for name, on in (("function minimise", functions & 8), ("function maximise", functions & 16),
                                   ("button minimise", decorations & 32), ("button maximise", decorations & 64)) if on]
    print(" ".join(asked) or "none")
elif sys.argv[1] == "size":
    hints = window.get_wm_normal_hints()
    low = (hints.min_width, hints.min_height) if hints and hints.flags & Xutil.PMinSize else None
    high = (hints.max_width, hints.max_height) if hints and hints.flags & Xutil.PMaxSize else None
    print("fixed" if low is not None and low == high else f"minimum {low}, maximum {high}")
else:
    print(f"box_hints.py: unknown command {sys.argv[1]}", file=sys.stderr)
    sys.exit(2)
