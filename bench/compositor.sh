# Sourced by the Wayland benchmarks: a headless compositor of the run's own.
# start_compositor NAME FOLDER: weston (it draws no title bars), sway or kwin (they draw them),
# headless and rendering in software, logging into FOLDER, on a socket in XDG_RUNTIME_DIR
# (which must be the run's own); exports WAYLAND_DISPLAY, sets compositor_pid, and unsets
# DISPLAY, so that every window is a Wayland client. Returns 1, saying why, when no socket
# came within 15 s. stop_compositor ends it.
compositor_pid=""
start_compositor() {
  local name=$1 folder=$2 socket="" as_user=()
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  case $name in
    weston)
      weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 --no-config \
             --socket=wayland-bench >"$folder/compositor.log" 2>&1 &
      compositor_pid=$! ;;
    sway)
      # sway will not run as root: as root it runs as an ordinary user of a namespace of its own.
      ((EUID != 0)) || as_user=(unshare --user --map-user=1000 --map-group=1000 --)
      printf '%s\n' 'output HEADLESS-1 mode 1024x768 position 0 0' >"$folder/sway.conf"
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" \
        sway --config "$folder/sway.conf" >"$folder/compositor.log" 2>&1 &
      compositor_pid=$! ;;
    kwin)
      # A copy: the installed binary's file capability may be refused in a container.
      cp /usr/bin/kwin_wayland "$folder/kwin_wayland"
      "$folder/kwin_wayland" --virtual --width 1024 --height 768 --socket wayland-bench --no-lockscreen \
        --no-global-shortcuts >"$folder/compositor.log" 2>&1 &
      compositor_pid=$! ;;
    *) echo "unknown compositor: $name (weston, sway or kwin)"; return 1 ;;
  esac
  # sway names its socket itself.
  for _ in $(seq 150); do
    socket=$(ls "$XDG_RUNTIME_DIR"/wayland-* 2>/dev/null | grep -v '\.lock$' | head -1)
    [ -S "$socket" ] && break
    kill -0 "$compositor_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -S "$socket" ] || { echo "$name offered no socket within 15 s:"; tail -n 5 "$folder/compositor.log"; return 1; }
  export WAYLAND_DISPLAY=${socket##*/}
}
stop_compositor() {
  [ -n "$compositor_pid" ] || return 0
  kill "$compositor_pid" 2>/dev/null
  wait "$compositor_pid" 2>/dev/null
  compositor_pid=""
}
