# Starts a command and prints the milliseconds until its window of the given title is first
# mapped, as the X server reports it; then ends the command. Usage: mapped.py TITLE COMMAND...
import select, subprocess, sys, time
from Xlib import X, display

title = sys.argv[1]
d = display.Display()
d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
start = time.monotonic()
child = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
watched = set()
try:
    while True:
        if not d.pending_events() and not select.select([d], [], [], 10)[0]:
            sys.exit("no window within 10 seconds")
        e = d.next_event()
        if e.type == X.CreateNotify:
            try:
                e.window.change_attributes(event_mask=X.StructureNotifyMask)
                watched.add(e.window.id)
            except Exception:
                pass
        elif e.type == X.MapNotify and e.window.id in watched:
            try:
                name = e.window.get_wm_name()
            except Exception:
                name = None
            if name == title:
                print(f"{(time.monotonic() - start) * 1000:.1f}")
                break
finally:
    child.terminate()
    child.wait()
