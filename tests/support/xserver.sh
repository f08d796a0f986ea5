# Sourced by the scripts that need a real X server: starts Xvfb at 96 pixels per inch with
# a window manager on a free display, exports DISPLAY, and stops both when stop_xserver is called.
# The server does not reset when its last client goes, so that a test without a window
# manager finds it there for the next one.
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
xserver_pids=""
window_manager_pid=""

# start_xserver: Xvfb on a display it chose itself, as DISPLAY, with its window manager. On a
# failure it says what did not come, leaves DISPLAY unset (so that nothing drives another
# server) and returns 1.
start_xserver() {
  launch_xvfb || { unset DISPLAY; return 1; }
  export DISPLAY=$xvfb_display
  start_window_manager
}

# launch_xvfb: an Xvfb of this shell's own, which picks a free display itself and writes its
# number to a file once it takes connections; leaves xvfb_display (":N") and xvfb_pid, and
# adds the PID to xserver_pids. The server counts as ours only while it runs and the display's
# lock file names it. The screen is 1024 x 768 unless $XVFB_SIZE gives another (WxH).
launch_xvfb() {
  local file number
  file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${XVFB_SIZE:-1024x768}x24" -dpi 96 -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
  xvfb_pid=$!
  xserver_pids="$xserver_pids $xvfb_pid"
  number=$(wait_until "Xvfb (PID $xvfb_pid) to write its display number" 30 xvfb_number "$file" "$xvfb_pid")
  rm -f "$file"
  [ -n "$number" ] || return 1
  xvfb_display=":$number"
  wait_until "Xvfb (PID $xvfb_pid) to answer on $xvfb_display" 30 own_display "$xvfb_display" "$xvfb_pid" >/dev/null
}

# xvfb_number FILE PID: the display number that the server PID wrote to FILE.
xvfb_number() {
  local number
  number=$(tr -dc 0-9 <"$1")
  gone "$2" >/dev/null && { echo "the server ended"; return 1; }
  # Whole once its line ends.
  [ -n "$number" ] && [ "$(wc -l <"$1")" -ge 1 ] || { echo "nothing written yet"; return 1; }
  echo "$number"
}

# own_display DISPLAY PID: whether DISPLAY is the server PID's: it runs, the sockets that
# listen for the display are among its open files (Xvfb writes no lock file with -displayfd),
# and the display answers.
own_display() {
  local inode inodes
  gone "$2" >/dev/null && { echo "the server ended"; return 1; }
  inodes=$(awk -v path="/tmp/.X11-unix/X${1#:}" '$8 == path || $8 == "@" path {print $7}' /proc/net/unix)
  [ -n "$inodes" ] || { echo "no socket listens for $1"; return 1; }
  for inode in $inodes; do
    find "/proc/$2/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q . ||
      { echo "a socket for $1 that is not the server's"; return 1; }
  done
  DISPLAY=$1 xdpyinfo >/dev/null 2>&1 || { echo "no answer on $1"; return 1; }
}

# The window manager is openbox, or the command in $WINDOW_MANAGER (a benchmark's choice).
start_window_manager() {
  local command
  read -r -a command <<<"${WINDOW_MANAGER:-openbox}"
  "${command[@]}" >/dev/null 2>&1 &
  window_manager_pid=$!
  # A window mapped before the manager has taken over may never be shown: wait until it
  # announces itself on the root window.
  wait_until "the window manager (${command[*]}) to mark the root window" 30 window_manager_running >/dev/null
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
  wait_until "the window manager's mark to leave the root window" 10 no_window_manager >/dev/null
}
no_window_manager() { ! window_manager_running || { echo "the mark is still there"; return 1; }; }

# Waits until a window of exactly that title is viewable and prints its id. Where a window
# manager runs, only a window it manages counts (it has a WM_STATE): a frame that a window
# manager has drawn by a client of its own (mutter from 44 on) bears the same title.
wait_for_window() {
  wait_until "a window titled \"$1\" to be shown" 30 shown_window "$1"
}
shown_window() {
  local candidate managed
  managed=$(window_manager_running && echo yes)
  for candidate in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" == "$1" ] || continue
    [ -z "$managed" ] || xprop -id "$candidate" WM_STATE 2>/dev/null | grep -q 'window state' || continue
    echo "$candidate"
    return 0
  done
  echo "${managed:+managed }windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
  return 1
}

stop_xserver() {
  # shellcheck disable=SC2086
  kill $window_manager_pid $xserver_pids 2>/dev/null || true
}
