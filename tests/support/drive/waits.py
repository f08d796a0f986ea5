"""The one bounded wait of the drivers."""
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
