"""A settings daemon of the driver's own (xsettingsd) publishing the desktop's resolution
(Xft/DPI) on one X server, as a desktop's settings daemon does."""
import os
import shutil
import signal

from .waits import wait_for


def available():
    return shutil.which("xsettingsd") is not None


class XSettings:
    """xsettingsd on VIEW's display, its file and log in FOLDER; started by the first publish."""

    def __init__(self, processes, view, folder):
        self.processes, self.view, self.folder = processes, view, folder
        self.file = os.path.join(folder, "xsettingsd.conf")
        self.process = None

    def publish(self, dpi, timeout=10.0):
        """Publishes DPI (dots per inch) and waits until the X server holds it."""
        with open(self.file, "w") as file:
            file.write(f"Xft/DPI {dpi * 1024}\n")
        if self.process is None or self.process.poll() is not None:
            env = dict(os.environ, DISPLAY=self.view.screen.get_display_name())
            self.process = self.processes.start("xsettingsd", ["xsettingsd", "-c", self.file], env=env)
        else:
            self.process.send_signal(signal.SIGHUP)
        wait_for(f"the X settings to publish Xft/DPI {dpi}", self.view.published_dpi, lambda now: now == dpi,
                 timeout)

    def stop(self):
        if self.process is not None:
            self.processes.end(self.process)
            self.process = None
