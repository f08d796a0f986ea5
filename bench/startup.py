# Starts a command and prints, in milliseconds since its start as this client sees the X
# server's events, when its window of the given title was mapped (MapNotify), first exposed
# (Expose) and first drawn into (the first DamageNotify after the map: the first frame, when
# the user sees it); then the milliseconds its threads had run on a processor by then (less
# disturbed by other load than the time since its start), its resident memory in MiB once it
# has settled (process_use.py; with --keep, at that frame), with --server the milliseconds
# that process (a server the command works through) ran by that frame, and the command's PID.
# Without --keep it then ends the command; with it, it waits until whoever read the PID ends
# the command, and reaps it.
# Usage: startup.py [--keep] [--server PID] TITLE COMMAND...
import select, subprocess, sys, time
from Xlib import X, display, error
from Xlib.ext import damage

# Nothing compiled is left beside the sources.
sys.dont_write_bytecode = True
from process_use import SETTLE_SECONDS, cpu_ms, end_group, resident_mib  # noqa: E402

args = sys.argv[1:]
keep = args[:1] == ["--keep"]
if keep:
    args = args[1:]
server = None
if args[:1] == ["--server"]:
    server, args = int(args[1]), args[2:]
title, command = args[0], args[1:]


d = display.Display()
if not d.has_extension("DAMAGE"):
    sys.exit("the X server has no DAMAGE extension")
d.damage_query_version()
d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
# A window gone before it is watched, or an input-only one that takes no damage, is no fault.
d.set_error_handler(lambda *_: None)
server_before = cpu_ms(server) if server is not None else 0
start = time.monotonic()
# In a process group of its own, ended whole: a tracer and its tracee go together.
child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
damages = {}  # window id -> its damage object, made as the window is created, before any drawing
mapped = expose = frame = None
window = None
try:
    while frame is None:
        if not d.pending_events() and not select.select([d], [], [], 20)[0]:
            sys.exit(f"no frame of a window titled {title!r} within 20 s: "
                     f"mapped {mapped}, exposed {expose}, windows created {len(damages)}")
        e = d.next_event()
        now = (time.monotonic() - start) * 1000
        if e.type == X.CreateNotify:
            e.window.change_attributes(event_mask=X.StructureNotifyMask | X.ExposureMask)
            damages[e.window.id] = e.window.damage_create(damage.DamageReportNonEmpty)
        elif e.type == X.MapNotify and e.window.id in damages and mapped is None:
            try:
                name = e.window.get_wm_name()
            except error.XError:
                name = None
            if name == title:
                mapped, window = now, e.window.id
        elif e.type == X.Expose and e.window.id == window and expose is None:
            expose = now
        elif e.type == d.extension_event.DamageNotify and window is not None and e.drawable.id == window:
            frame = now
    cpu = cpu_ms(child.pid)
    served = f" {cpu_ms(server) - server_before:.1f}" if server is not None else ""
    if not keep:
        time.sleep(SETTLE_SECONDS)
    rss = resident_mib(child.pid)
    print(f"{mapped:.1f} {expose if expose is not None else float('nan'):.1f} {frame:.1f} {cpu:.1f} {rss:.1f}"
          f"{served} {child.pid}")
    sys.stdout.close()
    if keep:
        child.wait()
finally:
    end_group(child)
