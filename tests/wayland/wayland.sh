#!/usr/bin/env bash
# The real program as a native Wayland client of a real compositor (weston, headless, pixman
# renderer): its window and app id, an error box, and its end by "Esci", by SIGTERM and by the
# compositor's stopping. The
# compositor has no input devices, so the program is driven through its accessibility
# interface on a private session bus.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
failures=0
passes=0
weston_pid=""
trap '[ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; release_runtime; rm -rf "$work"' EXIT

. "$here/../support/driver.sh"

own_home "$work"
export WAYLAND_DISPLAY=wayland-test
# --debug offers the screenshot protocol, for a look at what the compositor shows.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 --no-config \
       --debug --socket="$WAYLAND_DISPLAY" >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
unset DISPLAY

# run_program LOG [driver|sigterm|compositor-stops]: the program on the compositor with the
# accessibility bus up; prints the driver's lines, then "exit code: N".
run_program() {
  dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WAYLAND_DEBUG=1 "$1" >"$2" 2>&1 &
    pid=$!
    if [ "$3" == driver ]; then
      /usr/bin/python3 "$4/drive.py" Zizovuzazar
    else
      # Shown once it has drawn into its window after the compositor configured it.
      log=$2 configured=$6
      drawn() { grep -E -A100000 "$configured" "$log" | grep -q "wl_surface[@#][0-9]*\.attach(wl_buffer"; }
      for _ in $(seq 100); do drawn && break; sleep 0.1; done
      drawn || echo "gave up after 10 s waiting for the window to be configured and drawn into; configured: $(grep -cE "$configured" "$log") times"
      (cd "$(dirname "$2")" && weston-screenshooter >/dev/null 2>&1)
      if [ "$3" == compositor-stops ]; then kill -TERM "$5"; else kill -TERM "$pid"; fi
    fi
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "still running"; }
    wait "$pid"
    echo "exit code: $?"' run "$program" "$1" "$2" "$here" "$weston_pid" "$toplevel_configured" 2>/dev/null
}

out=$(run_program "$work/driven.log" driver)
app_id=$(grep -o 'set_app_id("[^"]*")' "$work/driven.log" | head -1)
echo "app id under weston: $app_id"
check "app id" 'set_app_id("io.zizovuzazar.zizovuzazar")' "$app_id"
check "window title" "yes" "$(grep -q 'set_title("ZIZOVUZAZAR")' "$work/driven.log" && echo yes || echo no)"
check "window configured by the compositor" "yes" \
  "$(grep -qE "$toplevel_configured" "$work/driven.log" && echo yes || echo no)"
check "error box title" "box title: Zizovuzazar" "$(grep '^box title:' <<<"$out")"
check "error box text" "box text: 'abc' is not a valid integer value." "$(grep '^box text:' <<<"$out")"
check "error box is a window of its own" "yes" \
  "$(grep -q 'set_title("Zizovuzazar")' "$work/driven.log" && echo yes || echo no)"
check "count after the box" "count of 5: 26" "$(grep '^count of 5:' <<<"$out")"
# A native widget inside a window is a sub-surface of it on Wayland, which the compositor
# shows over the window's own drawing: none is made, the box's coming included.
check "no sub-surface in any window" "0" "$(grep -c 'get_subsurface(' "$work/driven.log")"
# What the compositor shows as the window is its window geometry: the whole outer frame,
# the client-side title bar included (the main window's role is the first one asked for).
main_role=$(grep -o -m1 'xdg_surface[@#][0-9]*\.get_toplevel' "$work/driven.log" | grep -o '[0-9]*')
check "main window as the compositor shows it" "0, 0, 492, 326" \
  "$(sed -n "s/.*xdg_surface[@#]$main_role\.set_window_geometry(\([^)]*\)).*/\1/p" "$work/driven.log" | tail -1)"
# weston draws no title bars: the toolkit's own sits above the client area, whose opaque
# region begins below it. Before 6.8 the toolkit draws one only with its client buffer
# integration loaded, which the program therefore keeps here.
check "the toolkit's title bar above the main window's client area" "yes" \
  "$(grep -qE 'wl_region[@#][0-9]+\.add\([0-9]+, [1-9][0-9]*, ' "$work/driven.log" && echo yes || echo no)"
check "exit code after Esci" "exit code: 0" "$(grep '^exit code:' <<<"$out")"

out=$(run_program "$work/terminated.log" sigterm)
check "exit code after SIGTERM" "exit code: 0" "$(grep '^exit code:' <<<"$out")"
shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1)
# The fields and labels of the window cover over 20,000 pixels of their aqua colour, which
# weston 14's screenshots give one step off (0, 254, 254).
aqua=0
[ -n "$shot" ] && aqua=$(convert "$shot" -fuzz 2% -fill black +opaque '#00FFFF' -fill white -opaque '#00FFFF' \
                           -format '%[fx:int(mean * w * h)]' info:)
check "window drawn on the compositor's output" "yes" "$([ "$aqua" -gt 20000 ] && echo yes || echo "no ($aqua)")"
[ -n "${WAYLAND_SCREENSHOT:-}" ] && [ -n "$shot" ] && cp "$shot" "$WAYLAND_SCREENSHOT"

# The end of the session: the compositor stops under the program, which ends through its
# shutdown with exit code 0 and no word of a broken connection. This ends the compositor too.
out=$(run_program "$work/stopped.log" compositor-stops)
check "exit code when the compositor stops" "exit code: 0" "$(grep '^exit code:' <<<"$out")"
check "nothing said when the compositor stops" "" "$(grep -v '^\[\|^ *$\|XDG_RUNTIME_DIR' "$work/stopped.log")"
wait "$weston_pid" 2>/dev/null
weston_pid=""

if [ "$failures" -ne 0 ]; then
  echo "Driver and program output:"; echo "$out"; tail -n 20 "$work/driven.log" "$work/weston.log"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
