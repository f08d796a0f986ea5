#!/usr/bin/env bash
# The real program as a native Wayland client of weston (headless, pixman renderer) under the
# toolkit's decoration that draws a shadow around the window, as it does on a desktop whose
# compositor leaves decorations to its clients: the window the compositor shows and places,
# its window geometry, is 492 x 326 with the shadow outside it, and the error box adds no
# sub-surface to any window. Driven through the accessibility interface on a private session
# bus, as the compositor has no input devices.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
decoration=adwaita

# The toolkit's plugins, where its own tool says, else where Debian puts them.
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null) ||
  plugins=$(dirname "$(ls -d /usr/lib/*/qt6/plugins/platforms 2>/dev/null | head -1)")
if [ ! -e "$plugins/wayland-decoration-client/lib$decoration.so" ]; then
  echo "SKIP the toolkit's Wayland client has no $decoration decoration here (it comes with Qt 6.8)"
  exit 77
fi
if ! command -v weston >/dev/null; then
  echo "SKIP weston is not installed"
  exit 77
fi

. "$here/../support/driver.sh"
begin_tally
weston_pid=""
trap '[ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; release_runtime; rm -rf "$work"' EXIT

export WAYLAND_DISPLAY=wayland-test
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 --no-config \
       --socket="$WAYLAND_DISPLAY" >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_until "weston's socket" 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
unset DISPLAY

out=$(dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  QT_QPA_PLATFORM=wayland QT_WAYLAND_DECORATION=$3 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WAYLAND_DEBUG=1 \
    "$1" >"$2" 2>&1 &
  pid=$!
  /usr/bin/python3 "$4/drive.py" Zizovuzazar
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "still running"; }
  wait "$pid"
  echo "exit code: $?"' run "$program" "$work/driven.log" "$decoration" "$here" 2>/dev/null)

check "error box text" "box text: 'abc' is not a valid integer value." "$(grep '^box text:' <<<"$out")"
check "count after the box" "count of 5: 26" "$(grep '^count of 5:' <<<"$out")"
check "exit code after Esci" "exit code: 0" "$(grep '^exit code:' <<<"$out")"
# The window geometry is the part of the surface the compositor shows as the window, within
# the shadow: its last one for the main window (whose role is the first one asked for).
main_role=$(grep -o -m1 'xdg_surface[@#][0-9]*\.get_toplevel' "$work/driven.log" | grep -o '[0-9]*')
geometry=$(sed -n "s/.*xdg_surface[@#]$main_role\.set_window_geometry(\([^)]*\)).*/\1/p" "$work/driven.log" | tail -1)
echo "main window's geometry under the $decoration decoration: ${geometry:-none}"
IFS=', ' read -r shadow_left shadow_top width height <<<"$geometry"
check "main window as the compositor shows it" "492 x 326" "$width x $height"
check "a shadow around it, outside that geometry" "yes" \
  "$([ "${shadow_left:-0}" -gt 0 ] && [ "${shadow_top:-0}" -gt 0 ] && echo yes || echo "no ($geometry)")"
# A decoration made as a sub-surface of the main window would show as a second title bar
# inside it, as it once did when the box came.
check "no sub-surface in any window" "0" "$(grep -c 'get_subsurface(' "$work/driven.log")"

kill "$weston_pid" 2>/dev/null
wait "$weston_pid" 2>/dev/null
weston_pid=""
summary "$work/driven.log" "$work/weston.log"
