# Splits the X screen into monitors side by side, as a desktop with several displays on one
# screen has them (RandR monitors): monitors.py NAME... gives each NAME an equal part of the
# screen's width, from the left, the first one primary and holding the screen's output.
# Prints the monitors the server then has, "NAME X,Y WxH" each.
import sys

from Xlib import display
from Xlib.ext import randr
from Xlib.protocol import rq


# RandR's SetMonitor with the monitor's fields in line: the library's own request cannot pack them.
class SetMonitor(rq.Request):
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
        rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.LengthOf("outputs", 2),
        rq.Int16("x"), rq.Int16("y"), rq.Card16("width"), rq.Card16("height"),
        rq.Card32("width_in_millimeters"), rq.Card32("height_in_millimeters"), rq.List("outputs", rq.Card32Obj))


screen = display.Display()
root = screen.screen().root
names = sys.argv[1:]
width = screen.screen().width_in_pixels // len(names)
height = screen.screen().height_in_pixels
output = randr.get_screen_resources(root).outputs[0]
for i, name in enumerate(names):
    # 96 pixels per inch, as the server's own screen.
    SetMonitor(display=screen.display, opcode=screen.display.get_extension_major(randr.extname), window=root,
               name=screen.intern_atom(name), primary=i == 0, automatic=False, x=i * width, y=0, width=width,
               height=height, width_in_millimeters=round(width * 25.4 / 96),
               height_in_millimeters=round(height * 25.4 / 96), outputs=[output] if i == 0 else [])
screen.sync()
print(" ".join("%s %d,%d %dx%d" % (screen.get_atom_name(m.name), m.x, m.y, m.width_in_pixels, m.height_in_pixels)
               for m in root.xrandr_get_monitors().monitors))
