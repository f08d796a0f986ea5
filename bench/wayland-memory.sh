#!/usr/bin/env bash
# Memory of a window program as a native Wayland client of a headless compositor, once its
# window has settled: its resident set (VmRSS), its proportional share (Pss, from
# smaps_rollup), and the graphics libraries it maps, each with its count of mappings (libEGL.so.1,
# libGLX and libGLdispatch are linked into the toolkit itself; the rest is the graphics stack
# loaded at run time). Run on the program and on the minimal Qt window to see what the program
# adds. COMPOSITOR: weston (the default; it draws no title bars), sway or kwin (they draw them).
# Usage: [COMPOSITOR=weston|sway|kwin] bench/wayland-memory.sh PROGRAM [SETTLE_SECONDS]
#   (settle: 3 s after the first frame)
set -uo pipefail
if [ -z "${WAYLAND_MEMORY_BUS:-}" ]; then
  WAYLAND_MEMORY_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
program=${1:?usage: [COMPOSITOR=weston|sway|kwin] bench/wayland-memory.sh PROGRAM [SETTLE_SECONDS]}
settle=${2:-3}
compositor=${COMPOSITOR:-weston}
work=$(mktemp -d)
compositor_pid=""
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
case $compositor in
  weston)
    weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 --no-config \
           --socket=wayland-bench >"$work/compositor.log" 2>&1 &
    compositor_pid=$! ;;
  sway)
    # sway will not run as root: as root it runs as an ordinary user of a namespace of its own.
    as_user=()
    ((EUID != 0)) || as_user=(unshare --user --map-user=1000 --map-group=1000 --)
    printf '%s\n' 'output HEADLESS-1 mode 1024x768 position 0 0' >"$work/config"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway --config "$work/config" >"$work/compositor.log" 2>&1 &
    compositor_pid=$! ;;
  kwin)
    # A copy: the installed binary's file capability may be refused in a container.
    cp /usr/bin/kwin_wayland "$work/kwin_wayland"
    "$work/kwin_wayland" --virtual --width 1024 --height 768 --socket wayland-bench --no-lockscreen \
      --no-global-shortcuts >"$work/compositor.log" 2>&1 &
    compositor_pid=$! ;;
  *) echo "unknown compositor: $compositor"; exit 2 ;;
esac
# sway names its socket itself.
for _ in $(seq 150); do
  socket=$(ls "$XDG_RUNTIME_DIR"/wayland-* 2>/dev/null | grep -v '\.lock$' | head -1)
  [ -S "$socket" ] && break
  sleep 0.1
done
export WAYLAND_DISPLAY=${socket##*/}
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { echo "$compositor did not start"; tail "$work/compositor.log"; exit 1; }
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program" >"$work/program.log" 2>&1 &
pid=$!
# The first frame: a buffer attached after the compositor configured the window.
drawn() { grep -E -A100000 'xdg_toplevel[@#][0-9]+\.configure\(' "$work/program.log" | grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer'; }
for _ in $(seq 100); do drawn && break; sleep 0.1; done
drawn || { echo "gave up after 10 s waiting for the first frame"; exit 1; }
sleep "$settle"
stack='libEGL|libGL|libgbm|libglapi|_dri\.so|libgallium|libLLVM|wayland-egl|libdrm'
echo "program: $program on $compositor"
echo "VmRSS: $(awk '/^VmRSS/ {print $2, $3}' "/proc/$pid/status")"
awk '/^(Rss|Pss):/ {print $1, $2, $3}' "/proc/$pid/smaps_rollup"
echo "graphics mappings: $(grep -cE "$stack" "/proc/$pid/maps")"
grep -E "$stack" "/proc/$pid/maps" | awk '{print $6}' | sort | uniq -c
echo "said: $(grep -v '^\[\|^ *$' "$work/program.log" | head -5)"
