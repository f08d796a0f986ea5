"""The processes a driver starts, each ended by its own PID when the driver is done with it,
pass or fail, and a home of the driver's own."""
import os
import re
import select
import signal
import subprocess
import time

from .waits import GaveUp, bounded, wait_for


class Processes:
    """A context: every process started through it that still runs at its end is ended."""

    def __init__(self, folder):
        self.folder = folder
        self.running = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for process in reversed(self.running[:]):
            self.end(process)

    def start(self, name, argv, env=None, log=None, text=None, **options):
        """Starts ARGV, its output appended to LOG (FOLDER/NAME.log unless given) and TEXT, if
        given, on its standard input; the process has .name and .log."""
        log = log or os.path.join(self.folder, f"{name}.log")
        with open(log, "ab") as output:
            process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL if text is None else subprocess.PIPE,
                                       stdout=output, stderr=subprocess.STDOUT, **options)
        if text is not None:
            process.stdin.write(text.encode())
            process.stdin.close()
        process.name, process.log = name, log
        self.running.append(process)
        return process

    def end(self, process, seconds=5.0, sig=signal.SIGTERM):
        """Ends PROCESS by SIG, and by SIGKILL if it is still there after SECONDS, saying so;
        its exit status, or "killed"."""
        if process in self.running:
            self.running.remove(process)
        if process.poll() is None:
            process.send_signal(sig)
        try:
            wait_for(f"{process.name} (PID {process.pid}) to end", process.poll, lambda code: code is not None,
                     seconds)
        except GaveUp:
            print(f"{process.name} (PID {process.pid}) killed: it did not end on signal {int(sig)}", flush=True)
            process.kill()
            process.wait()
            return "killed"
        return process.returncode

    def ended(self, process, seconds=10.0):
        """Waits for PROCESS to end by itself: its exit status; GaveUp if it does not."""
        code = wait_for(f"{process.name} (PID {process.pid}) to end", process.poll, lambda c: c is not None, seconds)
        if process in self.running:
            self.running.remove(process)
        return code


# The toolkit's word on a runtime folder it finds, not the program's.
RUNTIME_NOTICE = "QStandardPaths: XDG_RUNTIME_DIR"


def said_itself(lines):
    """Of the lines a program wrote, those it said itself: the toolkit's notice of the runtime
    folder left out."""
    return [line for line in lines if RUNTIME_NOTICE not in line]


def own_home(folder):
    """HOME, the desktop's folders, a private runtime folder and TMPDIR under FOLDER, in this
    process's environment, and the locale C.UTF-8: what the desktop's programs and the program
    write for their user goes with FOLDER, never into the user's own."""
    for name in ("home", "config", "cache", "data", "state", "tmp"):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
    os.makedirs(os.path.join(folder, "runtime"), mode=0o700, exist_ok=True)
    os.environ.update(HOME=f"{folder}/home", XDG_CONFIG_HOME=f"{folder}/config", XDG_CACHE_HOME=f"{folder}/cache",
                      XDG_DATA_HOME=f"{folder}/data", XDG_STATE_HOME=f"{folder}/state",
                      XDG_RUNTIME_DIR=f"{folder}/runtime", TMPDIR=f"{folder}/tmp", LANG="C.UTF-8")
    for name in [n for n in os.environ if n.startswith("LC_") or n == "LANGUAGE"]:
        del os.environ[name]


def start_bus(processes, folder, kind="session"):
    """A bus daemon of the driver's own; its address goes into the environment as
    DBUS_SESSION_BUS_ADDRESS (or _SYSTEM_)."""
    address_file = os.path.join(folder, f"{kind}-bus-address")
    read, write = os.pipe()
    bus = processes.start(f"{kind}-bus", ["dbus-daemon", "--session", "--nofork",
                                          f"--address=unix:path={folder}/{kind}-bus", f"--print-address={write}"],
                          pass_fds=(write,))
    os.close(write)
    address = read_line(read, 10, f"the {kind} bus (PID {bus.pid}) to print its address")
    if not address:
        raise GaveUp(f"the {kind} bus (PID {bus.pid}) to print its address", 0, "it ended")
    with open(address_file, "w") as file:
        file.write(address + "\n")
    os.environ[f"DBUS_{kind.upper()}_BUS_ADDRESS"] = address
    return bus


def read_line(fd, seconds, what):
    """The first line written to the pipe FD, which is closed then; GaveUp after SECONDS."""
    text = b""
    try:
        end = time.monotonic() + seconds
        while b"\n" not in text:
            ready, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                raise GaveUp(what, seconds, text.decode(errors="replace") or "nothing written")
            chunk = os.read(fd, 256)
            if not chunk:
                break
            text += chunk
    finally:
        os.close(fd)
    return text.decode(errors="replace").split("\n")[0].strip()


def release_runtime(runtime=None):
    """The desktop's document portal, which a bus of the driver's own may start beside the
    settings portal the toolkit asks for from Qt 6.8 on, mounts its files in the runtime folder:
    they go before the folder does."""
    runtime = runtime or os.environ.get("XDG_RUNTIME_DIR")
    if not runtime:
        return
    with open("/proc/mounts") as mounts:
        if not any(line.split()[1] == f"{runtime}/doc" for line in mounts if len(line.split()) > 1):
            return
    for argv in (["fusermount3", "-u", "-z", f"{runtime}/doc"], ["umount", "-l", f"{runtime}/doc"]):
        try:
            if bounded(argv, 15).returncode == 0:
                return
        except (OSError, GaveUp):
            continue


def display_locked_by(pid):
    """The X display whose lock file names the process PID: the one a compositor started for
    its Xwayland, ":N", or None while there is none. GNOME's compositor locks two, each the
    lowest free from :0 up: first its public display, then a private one for its own
    connection, whose socket file it holds without ever answering (a client that tries the
    file before the abstract socket, as python-xlib does, waits there for ever). So the lowest
    number is the one for clients, whatever order the folder lists its files in."""
    locked = []
    for name in os.listdir("/tmp"):
        found = re.fullmatch(r"\.X([0-9]+)-lock", name)
        if not found:
            continue
        try:
            with open(f"/tmp/{name}") as lock:
                if lock.read().strip(" \n\0") == str(pid):
                    locked.append(int(found.group(1)))
        except OSError:
            continue
    return f":{min(locked)}" if locked else None
