# Starts a command as a client of the Wayland compositor of WAYLAND_DISPLAY and prints, in
# milliseconds since its start, when the compositor first configured its toplevel of the given
# title (the xdg_surface configure that closes the first configure sequence) and when the
# client committed its first buffer after that (its first frame, when the user sees it); then
# the milliseconds its threads had run on a processor by then, its resident memory in MiB
# once it has settled (process_use.py), and its PID. It ends the command.
# The moments come from the client library's own log of every request and event
# (WAYLAND_DEBUG=client, on standard error), each stamped by the client when it was sent or
# dispatched, so that the reading of the log adds nothing to them. The libraries of Debian 12
# and 13 stamp with the real-time clock, in microseconds kept to 32 bits (printed as
# milliseconds); the clock is found from the first stamp, which comes within milliseconds of
# the start.
# Usage: wayland_startup.py TITLE COMMAND...
import os, re, select, subprocess, sys, time

# Nothing compiled is left beside the sources.
sys.dont_write_bytecode = True
from process_use import SETTLE_SECONDS, cpu_ms, end_group, resident_mib  # noqa: E402

title, command = sys.argv[1], sys.argv[2:]

# "[1234567.890] {queue}  -> interface@7.name(arguments)"; newer libraries write # for @.
message = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s*(?:\{[^}]*\}\s*)?(->)?\s*(\w+)[@#](\d+)\.(\w+)\((.*)\)\s*$")
object_id = re.compile(r"(\w+)[@#](\d+)")


starts = {clock: time.clock_gettime(clock) for clock in (time.CLOCK_REALTIME, time.CLOCK_MONOTONIC)}
child = subprocess.Popen(command, env=dict(os.environ, WAYLAND_DEBUG="client"), stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
origin = None  # the start in the log's stamps (microseconds), and whether they wrap at 32 bits


def since_start(stamp_us):
    """Milliseconds from the start to a stamp of the log."""
    global origin
    if origin is None:
        # Of the clocks and widths, the one by which the first stamp comes soonest after the
        # start: the real one gives milliseconds, any other one a chance of seconds or worse.
        candidates = []
        for start in starts.values():
            us = int(start * 1e6)
            for wrap in (True, False):
                delta = (stamp_us - us) % 2**32 if wrap else stamp_us - us
                if 0 <= delta < 10e6:
                    candidates.append((delta, us, wrap))
        if not candidates:
            sys.exit(f"the log's first stamp, {stamp_us} µs, is of no clock known here")
        _, *origin = min(candidates)
    us, wrap = origin
    return ((stamp_us - us) % 2**32 if wrap else stamp_us - us) / 1000


surface_of = {}     # xdg_surface id -> wl_surface id
toplevel_of = {}    # xdg_toplevel id -> xdg_surface id
ours = None         # the xdg_surface of the toplevel of that title
configured = {}     # xdg_surface id -> milliseconds to its first configure
attached = set()    # wl_surfaces given a buffer since their configure, not yet committed
configure = frame = None
log = []
pending = b""
deadline = time.monotonic() + 20
try:
    while frame is None:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([child.stderr], [], [], left)[0]:
            sys.exit(f"no frame of a toplevel titled {title!r} within 20 s: configured at {configured.get(ours)} ms; "
                     f"the client said last: {log[-5:]}")
        chunk = os.read(child.stderr.fileno(), 65536)
        if not chunk:
            sys.exit(f"the client ended before a frame of {title!r} (exit code {child.wait()}): {log[-5:]}")
        pending += chunk
        *lines, pending = pending.split(b"\n")
        for line in lines:
            text = line.decode(errors="replace")
            found = message.match(text)
            if not found:
                log.append(text)
                continue
            stamp, request = int(found[1]) * 1000 + int(found[2]), found[3] is not None
            interface, number, name, arguments = found[4], int(found[5]), found[6], found[7]
            now = since_start(stamp)
            ids = object_id.findall(arguments)
            if request and name == "get_xdg_surface" and len(ids) >= 2:
                surface_of[int(ids[0][1])] = int(ids[1][1])
            elif request and interface == "xdg_surface" and name == "get_toplevel" and ids:
                toplevel_of[int(ids[0][1])] = number
            elif request and interface == "xdg_toplevel" and name == "set_title" and arguments == f'"{title}"':
                ours = toplevel_of.get(number)
            elif not request and interface == "xdg_surface" and name == "configure":
                if number not in configured:
                    configured[number] = now
                    attached.discard(surface_of.get(number))
            elif request and interface == "wl_surface" and name == "attach" and ids and ids[0][0] == "wl_buffer":
                if any(surface_of[s] == number for s in configured if s in surface_of):
                    attached.add(number)
            elif request and interface == "wl_surface" and name == "commit" and number in attached:
                attached.discard(number)
                if ours is not None and surface_of.get(ours) == number:
                    configure, frame = configured[ours], now
    cpu = cpu_ms(child.pid)
    # The log is read on meanwhile: a client whose standard error is full waits for it.
    settled = time.monotonic() + SETTLE_SECONDS
    while (left := settled - time.monotonic()) > 0:
        if select.select([child.stderr], [], [], left)[0] and not os.read(child.stderr.fileno(), 65536):
            break
    rss = resident_mib(child.pid)
    print(f"{configure:.1f} {frame:.1f} {cpu:.1f} {rss:.1f} {child.pid}")
finally:
    # Its log closed first: a client that ends on SIGTERM through its own loop may be waiting
    # to write it.
    child.stderr.close()
    end_group(child)
