"""The tally of one driver: every check, failure and skip, and the closing line."""
import contextlib
import sys

from .waits import GaveUp


class Tally:
    def __init__(self):
        self.passes = 0
        self.failures = 0
        self.skipped = []
        self.logs = []

    def check(self, name, expected, actual):
        """Counts a pass where ACTUAL is EXPECTED, else a failure said with both."""
        if expected == actual:
            self.passes += 1
            return True
        self.failures += 1
        print(f"FAIL {name}\n  expected: {str(expected)[:300]!r}\n  actual:   {str(actual)[:300]!r}", flush=True)
        return False

    def fail(self, what):
        """A failure that no check stands for, said in one line."""
        self.failures += 1
        print(f"FAIL {what}", flush=True)

    def skip(self, what):
        """Something that cannot be tried here, said now and named in the closing line."""
        print(f"SKIP {what}", flush=True)
        self.skipped.append(what)

    def wait(self, waiting, what, probe, done=bool, timeout=10.0):
        """WAITING.wait (a waits.wait_for or a reader's), its giving up counted as a failure:
        the value waited for, or None."""
        try:
            return waiting(what, probe, done, timeout)
        except GaveUp as gave_up:
            self.fail(str(gave_up))
            return None

    @contextlib.contextmanager
    def part(self, name):
        """A part of the driver (a desktop's row): a wait in it that gave up fails it, said
        with NAME, and the driver goes on with the next part."""
        try:
            yield
        except GaveUp as gave_up:
            self.fail(f"{name}: {gave_up}")

    def show_on_failure(self, *logs):
        """Files whose last lines the closing line follows when anything failed."""
        self.logs.extend(logs)

    def close(self):
        """Prints the closing line: the exit status of the driver (0 passed, 1 failed, 77 where
        nothing could be tried)."""
        if self.failures:
            for log in self.logs:
                try:
                    with open(log, errors="replace") as file:
                        lines = file.readlines()[-10:]
                except OSError:
                    continue
                print(f"--- last lines of {log}:\n{''.join(lines)}", end="", flush=True)
        skipped = f" (skipped: {'; '.join(self.skipped)})" if self.skipped else ""
        print(f"{self.passes} passed, {self.failures} failed{skipped}", flush=True)
        if self.failures:
            return 1
        return 77 if self.skipped and not self.passes else 0


def yes(held, otherwise=""):
    """A check's "yes", or "no" with OTHERWISE, what was seen instead, where it does not hold."""
    return "yes" if held else f"no{f' ({otherwise})' if otherwise else ''}"


def finish(tally):
    sys.exit(tally.close())
