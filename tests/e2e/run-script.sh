#!/usr/bin/env bash
# The README's command that builds and starts the program, where a user runs it: without any
# display it takes a virtual X server and saves a screenshot, with no complaint about a missing
# runtime folder and nothing left behind, and the program it built is hardened; on a Wayland
# session without X it runs the program natively on the compositor.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
export BUILD_DIR=$1  # the folder that holds the test command's release build
. "$here/tests/support/driver.sh"
. "$here/tests/support/protections.sh"
begin_tally
weston_pid=""
trap '[ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null; rm -rf "$work"' EXIT

# socket_in PATH: whether the compositor's socket is there.
socket_in() { [ -S "$1" ] || { echo "no socket yet; weston: $(tail -n 1 "$work/weston.log")"; return 1; }; }
# wait_for_line FILE PATTERN: whether a line of FILE matches PATTERN (extended) within 60 seconds
wait_for_line() { wait_until "a line /$2/ in $(basename "$1")" 60 file_has "$1" "$2" >/dev/null; }

# Without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR TMPDIR="$work" setsid "$here/scripts/run" >"$work/headless.log" 2>&1 &
run=$!
wait_for_line "$work/headless.log" '^Screenshot of the window: '
shot=$(sed -n 's/^Screenshot of the window: //p' "$work/headless.log")
check "a screenshot of the window" "yes" "$([ -s "$shot" ] && echo yes || echo no)"
aqua=0
[ -s "$shot" ] && aqua=$(convert "$shot" -fill black +opaque '#00FFFF' -fill white -opaque '#00FFFF' -format '%[fx:int(mean * w * h)]' info:)
check "the window on it" "yes" "$([ "$aqua" -gt 20000 ] && echo yes || echo "no ($aqua)")"
kill -INT -- "-$run" 2>/dev/null
wait_until "the run (PID $run) to end on Ctrl+C" 10 gone "$run" >/dev/null
wait "$run" 2>/dev/null
check "no word of a missing runtime folder" "" "$(grep XDG_RUNTIME_DIR "$work/headless.log")"
check "its own folder, with the runtime folder, removed" "" "$(ls -d "$work"/zizovuzazar-run.* 2>/dev/null)"
check "the window manager's cache kept out of the home" "" "$(ls -d "$XDG_CACHE_HOME/openbox" "$HOME/.cache/openbox" 2>/dev/null)"
# What it built has the protections of Debian's hardened packages.
check "protections of the program it built" "" "$(missing_protections "$BUILD_DIR/release/app/Zizovuzazar")"

# On a Wayland session without X.
weston --backend=headless-backend.so --use-pixman --idle-time=0 --no-config --socket=run-test >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_until "weston's socket" 10 socket_in "$XDG_RUNTIME_DIR/run-test" >/dev/null
env -u DISPLAY WAYLAND_DISPLAY=run-test WAYLAND_DEBUG=1 "$here/scripts/run" >"$work/wayland.log" 2>&1 &
run=$!
check "the program is a client of the compositor" "yes" \
  "$(wait_for_line "$work/wayland.log" "$toplevel_configured" && echo yes || echo no)"
check "no virtual X server" "" "$(grep 'No display found' "$work/wayland.log")"
kill -TERM "$run" 2>/dev/null
wait "$run" 2>/dev/null

summary "$work/headless.log" "$work/wayland.log"
