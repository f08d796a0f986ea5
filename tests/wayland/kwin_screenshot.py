"""The whole screen of a KWin session, through its own screenshot service, as a PNG at the
path given. The service writes raw pixels into a pipe whose writing end goes with the call."""
import os
import subprocess
import sys

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
reading, writing = os.pipe()
fds = Gio.UnixFDList.new()
index = fds.append(writing)
os.close(writing)
reply, _ = bus.call_with_unix_fd_list_sync(
    "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
    GLib.Variant("(iiuua{sv}h)", (0, 0, 1024, 768, {}, index)), GLib.VariantType("(a{sv})"),
    Gio.DBusCallFlags.NONE, -1, fds, None)
for fd in fds.steal_fds():  # the list's own copy of the writing end, or the pipe never ends
    os.close(fd)
shape = reply.unpack()[0]
pixels = bytearray()
while chunk := os.read(reading, 1 << 20):
    pixels += chunk
# Premultiplied ARGB words in the machine's order: B, G, R, A bytes where it is little-endian;
# rows of `stride` bytes.
width, height, stride = shape["width"], shape["height"], shape["stride"]
rows = b"".join(pixels[y * stride:y * stride + width * 4] for y in range(height))
subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", ("bgra:-" if sys.byteorder == "little" else "argb:-"), sys.argv[1]],
               input=rows, check=True)
