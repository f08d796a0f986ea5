# Sourced by the desktop tests (after driver.sh): waits that are bounded on their own and say,
# when they give up, what they waited for and what they saw.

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

# What the window manager does to a window, as the X server tells it (see xwait.py).
xwait() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/xwait.py" "$@"; }

# (Waits for a condition go through wait_until, of tests/support/wait.sh.)

# Ends the process PID by SIGTERM, or by SIGKILL if it is still there after 5 seconds, saying
# so as WHAT.
end_process() {  # end_process PID WHAT
  kill "$1" 2>/dev/null
  wait_until -n "$2 (PID $1) to end on SIGTERM" 5 gone "$1" >/dev/null || { echo "$2 killed"; kill -KILL "$1"; }
  wait "$1" 2>/dev/null
}

# offers_displays: gnome-shell's (pid $shell_pid) X display, once it offers that and its
# Wayland socket ($socket in $XDG_RUNTIME_DIR). Its X display is the one whose lock file names
# the shell, which starts Xwayland for it.
offers_displays() {
  local display
  display=$(display_locked_by "$shell_pid")
  if [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "$display"
  else
    echo "X display ${display:-none}, Wayland socket $([ -S "$XDG_RUNTIME_DIR/$socket" ] || echo "not ")there"
    return 1
  fi
}
