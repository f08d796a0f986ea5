# Sourced by the scripts that call the X tools (the Wine test, after driver.sh; the GNOME
# scales benchmark): the tools bounded on their own, saying what they waited for on giving up.

# The X tools that wait for another client wait without end when it does not answer (the
# window manager for windowactivate --sync, the program for the clipboard): each call of
# them, here and in driver.sh, is given 15 seconds.
bounded() {  # bounded COMMAND...
  timeout 15 "$@"
  local code=$?
  ((code != 124)) || echo "gave up after 15 s waiting for: $*" >&2
  return $code
}
xdotool() { bounded /usr/bin/xdotool "$@"; }
xclip() { bounded /usr/bin/xclip "$@"; }

# (Waits for a condition go through wait_until, of tests/support/wait.sh.)

# Ends the process PID by SIGTERM, or by SIGKILL if it is still there after 5 seconds, saying
# so as WHAT.
end_process() {  # end_process PID WHAT
  kill "$1" 2>/dev/null
  wait_until -n "$2 (PID $1) to end on SIGTERM" 5 gone "$1" >/dev/null || { echo "$2 killed"; kill -KILL "$1"; }
  wait "$1" 2>/dev/null
}
