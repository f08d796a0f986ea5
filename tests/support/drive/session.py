"""A driver's run: a scratch folder with a home of its own, the processes it starts, and its
tally; the processes end and the folder goes when the run does, pass or fail."""
import contextlib
import os
import shutil
import sys
import tempfile
import traceback

from .processes import Processes, own_home
from .tally import Tally
from .waits import GaveUp


def support_path():
    """tests/support, for drivers outside it to import the library: sys.path.insert(0, ...)."""
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@contextlib.contextmanager
def run():
    """Yields (folder, processes, tally); on leaving, every process still running is ended,
    the folder removed, and the driver exits with the tally's status."""
    folder = tempfile.mkdtemp(prefix="drive-")
    tally = Tally()
    try:
        own_home(folder)
        with Processes(folder) as processes:
            try:
                yield folder, processes, tally
            except GaveUp as gave_up:
                tally.fail(str(gave_up))
            except Exception:  # the driver's own fault: said, and counted
                traceback.print_exc()
                tally.fail("the driver itself failed (its traceback above)")
    finally:
        status = tally.close()
        shutil.rmtree(folder, ignore_errors=True)
    sys.exit(status)
