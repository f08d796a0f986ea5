# Sourced by the scripts that need a real X server: starts Xvfb at 96 pixels per inch with
# a window manager on a free display, exports DISPLAY, and stops both when stop_xserver is called.
# The server does not reset when its last client goes, so that a test without a window
# manager finds it there for the next one.
xserver_pids=""
window_manager_pid=""

start_xserver() {
  local number
  for number in $(shuf -i 200-899 -n 20); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
  done
  export DISPLAY=":$number"
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
  xserver_pids="$!"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  start_window_manager
}

# The window manager is openbox, or the command in $WINDOW_MANAGER (a benchmark's choice).
start_window_manager() {
  local command
  read -r -a command <<<"${WINDOW_MANAGER:-openbox}"
  "${command[@]}" >/dev/null 2>&1 &
  window_manager_pid=$!
  # A window mapped before the manager has taken over may never be shown: wait until it
  # announces itself on the root window.
  for _ in $(seq 100); do
    window_manager_running && break
    sleep 0.1
  done
}

# Whether a window manager runs: the window it names on the root window as its mark exists (a
# manager that was killed may leave the mark naming a window that is gone).
window_manager_running() {
  local mark
  mark=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
  [ -n "$mark" ] && xwininfo -id "$mark" >/dev/null 2>&1
}

stop_window_manager() {
  [ -n "$window_manager_pid" ] || return 0
  kill "$window_manager_pid" 2>/dev/null
  wait "$window_manager_pid" 2>/dev/null
  window_manager_pid=""
  # Gone once its mark on the root window is gone.
  for _ in $(seq 100); do
    window_manager_running || break
    sleep 0.1
  done
}

# Waits until a window of exactly that title is viewable and prints its id. Where a window
# manager runs, only a window it manages counts (it has a WM_STATE): a frame that a window
# manager has drawn by a client of its own (mutter from 44 on) bears the same title.
wait_for_window() {
  local candidate managed
  for _ in $(seq 100); do
    managed=$(window_manager_running && echo yes)
    for candidate in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" == "$1" ] || continue
      [ -z "$managed" ] || xprop -id "$candidate" WM_STATE 2>/dev/null | grep -q 'window state' || continue
      echo "$candidate"
      return 0
    done
    sleep 0.1
  done
  return 1
}

stop_xserver() {
  # shellcheck disable=SC2086
  kill $window_manager_pid $xserver_pids 2>/dev/null || true
}

# The X display whose lock file names the process PID: the one a compositor (gnome-shell,
# KWin) made for its Xwayland. Prints ":N", or nothing while there is none.
display_locked_by() {
  local lock
  for lock in /tmp/.X*-lock; do
    [ -e "$lock" ] && [ "$(tr -d ' \n\0' <"$lock")" == "$1" ] && { echo ":$(basename "$lock" | tr -dc 0-9)"; return; }
  done
}

# The outer frame of a window, "X Y W H": its place with the frame extents its window manager
# gave it (none where it gave none).
outer_of() {
  local left=0 right=0 top=0 bottom=0
  [ -n "$1" ] || { echo "no window"; return; }  # xwininfo would wait for a click instead
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '= .*' | tr -d '=,')
  xwininfo -id "$1" | awk -v l="${left:-0}" -v r="${right:-0}" -v t="${top:-0}" -v b="${bottom:-0}" '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2}
    END {print x - l, y - t, w + l + r, h + t + b}'
}
