"""The desktop's resolution as a settings daemon publishes it on X11 (Xft/DPI, through an
xsettingsd of the driver's own)."""
import os
import shutil
import signal
import struct

from Xlib import X


def available():
    return shutil.which("xsettingsd") is not None


def published_dpi(view):
    """The Xft/DPI the X settings hold now (dots per inch), or None."""
    owner = view.screen.get_selection_owner(view.atom("_XSETTINGS_S0"))
    if not owner:
        return None
    data = owner.get_full_property(view.atom("_XSETTINGS_SETTINGS"), X.AnyPropertyType)
    blob = bytes(data.value) if data else b""
    # The one integer setting that follows the name "Xft/DPI" (little-endian, as xsettingsd writes).
    at = blob.find(b"Xft/DPI")
    return struct.unpack_from("<i", blob, at + 8 + 4)[0] // 1024 if at >= 0 else None


class XSettings:
    """An xsettingsd on VIEW's display, its files in FOLDER."""

    def __init__(self, processes, view, folder):
        self.processes, self.view, self.folder = processes, view, folder
        self.process = None

    def publish(self, dpi):
        """Has the daemon publish DPI and waits until the X server holds it."""
        config = os.path.join(self.folder, "xsettingsd.conf")
        with open(config, "w") as file:
            file.write(f"Xft/DPI {dpi * 1024}\n")
        if self.process is None:
            self.process = self.processes.start("xsettingsd", ["xsettingsd", "-c", config])
        else:
            self.process.send_signal(signal.SIGHUP)
        self.view.root.change_attributes(event_mask=X.PropertyChangeMask)
        self.view.wait(f"the X settings to publish Xft/DPI {dpi}", lambda: published_dpi(self.view),
                       lambda now: now == dpi, 10)

    def stop(self):
        if self.process is not None:
            self.processes.end(self.process)
            self.process = None
