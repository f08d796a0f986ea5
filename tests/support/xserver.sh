# Sourced by the tests that need a real X server: starts Xvfb at 96 pixels per inch with
# openbox on a free display, exports DISPLAY, and stops both when the sourcing script exits.
xserver_pids=""

start_xserver() {
  local number
  for number in $(shuf -i 200-899 -n 20); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
  done
  export DISPLAY=":$number"
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
  xserver_pids="$!"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  xserver_pids="$! $xserver_pids"
  sleep 0.5
}

stop_xserver() {
  # shellcheck disable=SC2086
  kill $xserver_pids 2>/dev/null || true
}
