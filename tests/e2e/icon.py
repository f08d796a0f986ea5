"""The icons a window carries in _NET_WM_ICON, as the X server holds them.

  icon.py sizes WINDOW        the sizes of its images in their order, "WxH" each, on one line
  icon.py first WINDOW IMAGE  "same" where its first image is IMAGE (any file ImageMagick
                              reads) pixel for pixel, else where and how it differs"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from drive.x11 import X11View  # noqa: E402

view = X11View()
if sys.argv[1] == "sizes":
    print(view.icon_sizes(sys.argv[2]))
elif sys.argv[1] == "first":
    images = view.icons(sys.argv[2])
    raw = subprocess.run(["convert", sys.argv[3], "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", sys.argv[3]], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    wanted = [raw[j + 3] << 24 | raw[j] << 16 | raw[j + 1] << 8 | raw[j + 2] for j in range(0, len(raw), 4)]
    if not images:
        print("no icon")
    elif images[0][:2] != (w, h):
        print(f"first image {images[0][0]}x{images[0][1]}, not {w}x{h}")
    else:
        diff = [j for j in range(w * h) if images[0][2][j] != wanted[j]]
        print("same" if not diff else
              f"{len(diff)} pixels differ, the first at {diff[0] % w},{diff[0] // w}: "
              f"{images[0][2][diff[0]]:08X}, not {wanted[diff[0]]:08X}")
else:
    print(f"icon.py: unknown command {sys.argv[1]}", file=sys.stderr)
    sys.exit(2)
