# Sourced by the tests that drive the real window in an X server (after xserver.sh): the
# checks with their tally, and the user's steps: start the program, type and count, read the
# result and the error box through the clipboard, and see the program end.
# begin_session sets up what they share; a script that needs no X server sets $work (a
# scratch folder), $passes and $failures itself.

# A scratch folder in $work, the tally at zero, and an X server with its window manager; all
# of them go when the script exits.
begin_session() {
  work=$(mktemp -d)
  failures=0
  passes=0
  start_xserver
  trap 'stop_xserver; rm -rf "$work"' EXIT
}

# The closing tally, with the program's output after a failure; its status is the script's.
summary() {
  [ "$failures" -eq 0 ] || { echo "Program output:"; cat "$work/program.log" 2>/dev/null; }
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "${2:0:300}" "${3:0:300}"
  fi
}

start() {  # start COMMAND...: leaves $pid and $window
  "$@" >>"$work/program.log" 2>&1 &
  pid=$!
  window=$(wait_for_window ZIZOVUZAZAR)
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  sleep 0.3
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.15; }
clipboard() { sleep 0.2; xclip -o -selection clipboard 2>/dev/null; }
count() {  # count TEXT: types TEXT into Edit1 (replacing it) and presses CONTEGGIA
  click 120 144
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  click 232 136
  sleep 0.3
}
result() { click 292 176; xdotool key ctrl+a ctrl+c; clipboard; }
error_box() {  # error_box TITLE: prints the box's title and text copied with Ctrl+C, then presses OK
  local box
  box=$(wait_for_window "$1")
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  xdotool key ctrl+c
  clipboard
  xdotool key Return
  sleep 0.3
}
closed() {  # closed WINDOW: "yes" once WINDOW is no longer shown, within 3 seconds, else "no"
  for _ in $(seq 30); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || { echo yes; return; }
    sleep 0.1
  done
  echo no
}
finish() {  # finish NAME: checks that the program ends within 5 seconds with exit code 0
  local code=timeout
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; wait "$pid"; else wait "$pid"; code=$?; fi
  check "$1" "0" "$code"
}
box_text() { printf -- '---------------------------\n%s\n---------------------------\n%s\n---------------------------\nOK\n---------------------------' "$1" "$2"; }

# A line of a WAYLAND_DEBUG trace where the compositor configures the program's top-level
# window: an event (not a request, which "->" marks), whose object libwayland writes as
# xdg_toplevel@ID up to 1.22 and xdg_toplevel#ID from 1.23, after the name of the queue it
# came on ("{Default Queue}") where it gives one, and after a time stamp in seconds or, in
# later releases, as a time of day. For grep -E.
toplevel_configured='^\[[ 0-9.:]*\] +(\{[^}]*\} +)?xdg_toplevel[@#][0-9]+\.configure\('

# A bus daemon of the test's own (start_bus session|system): its address is exported as
# DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS, its PID goes onto $bus_pids, for the
# script to end it. Not in a command substitution, whose subshell would lose the PID.
bus_pids=""
start_bus() {
  dbus-daemon --session --nofork --address="unix:path=$work/$1-bus" --print-address=3 3>"$work/$1" \
    >/dev/null 2>&1 &
  bus_pids="$bus_pids $!"
  for _ in $(seq 50); do [ -s "$work/$1" ] && break; sleep 0.1; done
  export "DBUS_${1^^}_BUS_ADDRESS=$(head -1 "$work/$1")"
}
