"""The icons a window carries in _NET_WM_ICON, as the X server holds them (a command-line face
on drive.look, for the shell drivers).
  icon.py sizes WINDOW: the sizes of its images in their order, "WxH" each, on one line.
  icon.py first WINDOW IMAGE: "same" where its first image is IMAGE (any file ImageMagick
    reads) pixel for pixel, else where and how it differs."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive import look  # noqa: E402
from drive.x11 import X11View  # noqa: E402

if len(sys.argv) == 3 and sys.argv[1] == "sizes":
    print(X11View().icon_sizes(sys.argv[2]))
elif len(sys.argv) == 4 and sys.argv[1] == "first":
    print(look.icon_first_is(X11View(), sys.argv[2], sys.argv[3]))
else:
    print("usage: icon.py sizes WINDOW | icon.py first WINDOW IMAGE", file=sys.stderr)
    sys.exit(2)
