"""What a screenshot shows of the main window, for bench/gnome-scales.sh.

  window_pixels.py SHOT X Y W H OUT

X Y W H is the window's outer frame in the screenshot's (physical) pixels. Writes OUT-window.png
(the frame), OUT-title.png (its top, the title bar) and OUT-label.png (the label "Quindelmar":
black text on aqua), and prints one line:

  label=WxH blended=P% text=P% aqua_boxes=N wallpaper=P%

The label is the topmost wide box of aqua pixels in the window; its crop is that box's bounding
box. Inside it each pixel is the text's black, the label's aqua (each channel within FUZZ of
the colour), or blended: a mix of the two, as antialiasing and any resampling make them. The
share of blended pixels against all pixels of the crop is the measure of sharpness: text drawn
at the screen's own resolution blends at the glyphs' edges alone, text drawn smaller and scaled
up blends across a band as wide as the scale. aqua_boxes counts the window's wide aqua boxes (five
are drawn: four labels and the result field), wallpaper the share of the frame showing the
desktop's colour (taken at the screen's bottom right corner): both tell a window drawn whole."""
import subprocess
import sys

FUZZ = 24
CONVERT = "/usr/bin/convert"


def pixels(shot, x, y, w, h):
    raw = subprocess.run([CONVERT, shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def near(pixel, colour):
    return all(abs(a - b) <= FUZZ for a, b in zip(pixel, colour))


AQUA, BLACK = (0, 255, 255), (0, 0, 0)


def boxes(image, w, h):
    """The bounding boxes (x0, y0, x1, y1, area) of the 4-connected aqua regions, top first."""
    aqua = [near(p, AQUA) for p in image]
    seen = bytearray(len(image))
    found = []
    for start in range(len(image)):
        if not aqua[start] or seen[start]:
            continue
        seen[start] = 1
        stack, area = [start], 0
        x0, y0, x1, y1 = w, h, -1, -1
        while stack:
            i = stack.pop()
            area += 1
            x, y = i % w, i // w
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for j, ok in ((i - 1, x > 0), (i + 1, x < w - 1), (i - w, y > 0), (i + w, y < h - 1)):
                if ok and aqua[j] and not seen[j]:
                    seen[j] = 1
                    stack.append(j)
        found.append((x0, y0, x1, y1, area))
    # Specks (a blended pixel's neighbour) are no boxes.
    return sorted((b for b in found if b[4] >= 200), key=lambda b: (b[1], b[0]))


def main():
    shot, x, y, w, h, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    size = subprocess.run([CONVERT, shot, "-format", "%w %h", "info:"], check=True, capture_output=True,
                          text=True).stdout.split()
    # Only the part of the frame that is on the screen.
    w, h = min(w, int(size[0]) - x), min(h, int(size[1]) - y)
    wallpaper = pixels(shot, int(size[0]) - 2, int(size[1]) - 2, 1, 1)[0]
    image = pixels(shot, x, y, w, h)
    subprocess.run([CONVERT, shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", f"{out}-window.png"], check=True)
    title = max(1, h // 8)
    subprocess.run([CONVERT, shot, "-crop", f"{w}x{title}+{x}+{y}", "+repage", f"{out}-title.png"], check=True)
    found = boxes(image, w, h)
    on_wallpaper = sum(near(p, wallpaper) for p in image) / len(image)
    if not found:
        print(f"label=none blended=- text=- aqua_boxes=0 wallpaper={100 * on_wallpaper:.1f}%")
        return 1
    # The label is a wide box; the window's icon, in a title bar the toolkit draws, is not.
    labels = [b for b in found if b[2] - b[0] >= 3 * (b[3] - b[1])]
    if not labels:
        print(f"label=none blended=- text=- aqua_boxes={len(found)} wallpaper={100 * on_wallpaper:.1f}%")
        return 1
    x0, y0, x1, y1, _ = labels[0]
    lw, lh = x1 - x0 + 1, y1 - y0 + 1
    label = [image[(y0 + j) * w + x0 + i] for j in range(lh) for i in range(lw)]
    text = sum(near(p, BLACK) for p in label)
    background = sum(near(p, AQUA) for p in label)
    blended = len(label) - text - background
    subprocess.run([CONVERT, shot, "-crop", f"{lw}x{lh}+{x + x0}+{y + y0}", "+repage", f"{out}-label.png"],
                   check=True)
    print(f"label={lw}x{lh} blended={100 * blended / len(label):.1f}% text={100 * text / len(label):.1f}%"
          f" aqua_boxes={len(labels)} wallpaper={100 * on_wallpaper:.1f}%")
    return 0


sys.exit(main())
