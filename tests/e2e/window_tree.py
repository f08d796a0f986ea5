"""The X windows of the program that made WINDOW which are neither WINDOW, nor BOX, nor one of
the toolkit's own unmapped helpers, one a line, with where each lies; nothing where there is
none (see drive.x11.X11View.leftovers).

  window_tree.py WINDOW [BOX]"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive.x11 import X11View  # noqa: E402

for line in X11View().leftovers(*[a for a in sys.argv[1:3] if a]):
    print(line)
