"""A driver's run: a scratch folder with a home of its own, the processes it starts, and its
tally; the processes end and the folder goes when the run does, pass or fail, and when the
driver is ended from outside (ctest's time limit, a user's Ctrl+C)."""
import contextlib
import os
import shutil
import signal
import sys
import tempfile
import traceback

from .processes import Processes, own_home, release_runtime
from .tally import Tally
from .waits import GaveUp

ENDING = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)


def support_path():
    """tests/support, for drivers outside it to import the library: sys.path.insert(0, ...)."""
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Ended(BaseException):
    """The driver was ended by a signal: no part of it goes on, its cleanup does."""


class _Signals:
    """The signals that end a driver from outside: the first, while the driver's own parts
    run, ends them; any that comes later waits until the cleanup is done. The first one's
    number is kept for the exit status."""

    def __init__(self):
        self.number = None
        self.live = True
        self.previous = {sig: signal.signal(sig, self) for sig in ENDING}

    def __call__(self, number, _frame):
        self.number = self.number or number
        if self.live:
            self.live = False
            raise Ended()

    def restore(self):
        for sig, handler in self.previous.items():
            signal.signal(sig, handler)


@contextlib.contextmanager
def run(prefix="drive-", logs=()):
    """Yields (folder, processes, tally); on leaving, every process still running is ended,
    the closing line said (with the last lines of LOGS, named relative to the folder, and of
    those the driver named by tally.show_on_failure, where anything failed), the runtime
    folder's mounts released and the folder removed, and the driver exits with the tally's
    status, or 128 + N where signal N ended it."""
    folder = tempfile.mkdtemp(prefix=prefix)
    tally = Tally()
    status = 1
    signals = _Signals()
    try:
        own_home(folder)
        tally.show_on_failure(*(os.path.join(folder, log) for log in logs))
        with Processes(folder) as processes:
            try:
                yield folder, processes, tally
            except GaveUp as gave_up:
                tally.fail(str(gave_up))
            except Ended:
                pass
            except Exception:  # the driver's own fault: said, and counted
                traceback.print_exc()
                tally.fail("the driver itself failed (its traceback above)")
            finally:
                signals.live = False
        if signals.number:
            tally.fail(f"ended from outside by signal {signals.number}")
        # The closing line, and the logs after a failure, while they are there.
        status = tally.close()
    except Ended:  # before the driver's parts began
        pass
    finally:
        release_runtime(os.path.join(folder, "runtime"))
        shutil.rmtree(folder, ignore_errors=True)
        signals.restore()
    sys.exit(128 + signals.number if signals.number else status)
