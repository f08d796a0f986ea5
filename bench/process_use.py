# What a process has used, read from /proc: the start-up benchmarks' measures.
import glob
import os
import signal
import subprocess

# How long after its first frame a window's memory is read: by then the program has done what
# it leaves until its window shows.
SETTLE_SECONDS = 0.5


def cpu_ms(pid):
    """The milliseconds the threads of the process have run: the first field of each one's schedstat."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e6


def resident_mib(pid):
    """Its resident set (VmRSS) in MiB; NaN once it has ended."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


def end_group(child):
    """Ends the process group CHILD leads, by SIGTERM, and by SIGKILL after 10 s, unless CHILD
    has ended already; waits for CHILD."""
    if child.poll() is None:
        os.killpg(child.pid, signal.SIGTERM)
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
