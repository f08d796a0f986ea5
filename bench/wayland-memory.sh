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
pid=""
. "$(dirname "$0")/compositor.sh"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_compositor; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_compositor "$compositor" "$work" || exit 1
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
