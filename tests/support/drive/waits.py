"""The one bounded wait of the drivers, and the one bounded run of a tool."""
import subprocess
import time


class GaveUp(Exception):
    """A wait that gave up: it says what it waited for and what it saw last."""

    def __init__(self, what, seconds, seen):
        super().__init__(f"gave up after {seconds:g} s waiting for {what}; saw: {str(seen)[:300]}")


def wait_for(what, probe, done=bool, timeout=10.0, wake=None):
    """Calls probe() until done(value) holds and returns that value; gives up after TIMEOUT
    seconds with GaveUp. Between two calls it sleeps a tenth of a second, or wake(0.1) waits
    that long at most for an event that may change the value (a reader's own)."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if done(value):
            return value
        if time.monotonic() >= end:
            raise GaveUp(what, timeout, value)
        (wake or time.sleep)(0.1)


def until(what, probe, done=bool, timeout=10.0, wake=None):
    """wait_for's value; where it gives up, said in a line, the last value PROBE gave, for the
    check that follows to show (None where it gave none)."""
    seen = []

    def looked():
        seen[:] = [probe()]
        return seen[0]
    try:
        return wait_for(what, looked, done, timeout, wake)
    except GaveUp as gave_up:
        print(gave_up, flush=True)
        return seen[0] if seen else None


def bounded(argv, seconds, what=None, **options):
    """subprocess.run(ARGV, **OPTIONS) for at most SECONDS, its standard output and error
    captured unless OPTIONS send them elsewhere: a tool that talks to a server (the X server,
    a compositor, a bus) waits without end where that server does not answer. GaveUp, saying
    WHAT (the command line unless given), where it did not end by then; it is killed."""
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    try:
        return subprocess.run(argv, timeout=seconds, **options)
    except subprocess.TimeoutExpired:
        raise GaveUp(what or " ".join(argv), seconds, "no answer") from None
