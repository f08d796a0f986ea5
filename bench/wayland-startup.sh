#!/usr/bin/env bash
# Start-up of the program as a native Wayland client against a minimal Qt window and against
# its own form built with Qt alone, interleaved in one run on a headless compositor of the
# run's own (COMPOSITOR: weston, the default, or sway; bench/compositor.sh). Each start is
# timed by the client's own log of the protocol (bench/wayland_startup.py): to the
# compositor's first configure of its window and to its first frame, the first buffer it
# commits after that; with the processor time its threads had used by that frame and its
# resident memory half a second later, once it has settled. Prints per window the median,
# minimum–maximum and interquartile range of each, and the ratios of the medians
# (bench/startup_stats.py).
# Where the toolkit is older than 6.8 and the compositor draws the title bars (sway, not
# weston), the program starts without the graphics stack that the other two windows load.
# Everything runs on the cores in CORES (default 6,7; empty for any), kept from the others.
# Usage: [COMPOSITOR=weston|sway] bench/wayland-startup.sh BUILD_DIR [RUNS] [PROGRAM]
set -euo pipefail
usage="usage: [COMPOSITOR=weston|sway] bench/wayland-startup.sh BUILD_DIR [RUNS] [PROGRAM]"
build=${1:?$usage}
runs=${2:-15}
program=${3:-$build/app/Zizovuzazar}
compositor=${COMPOSITOR:-weston}
cores=${CORES-6,7}
if [ -n "$cores" ] && [ -z "${STARTUP_BENCH_PINNED:-}" ]; then
  STARTUP_BENCH_PINNED=1 exec taskset -c "$cores" "$0" "$@"
fi
here=$(dirname "$0")
names=(minimal form program)
titles=(MINIMAL FORM ZIZOVUZAZAR)
commands=("$build/bench/minimal_window" "$build/bench/form_window" "$program")
for command in "${commands[@]}"; do
  [ -x "$command" ] || { echo "not built: $command"; exit 1; }
done
command -v "$compositor" >/dev/null || { echo "no $compositor installed"; exit 1; }

work=$(mktemp -d)
. "$here/compositor.sh"
# The compositor and the windows keep their files, and the compositor its socket, in a home of
# the run's own.
. "$here/../tests/support/home.sh"
. "$here/interleaved.sh"
own_home "$work"
trap 'stop_compositor; rm -rf "$work"' EXIT
start_compositor "$compositor" "$work" || exit 1
export QT_QPA_PLATFORM=wayland
# start I: one start of window I, timed.
start() { /usr/bin/python3 "$here/wayland_startup.py" "${titles[$1]}" "${commands[$1]}"; }

# One start of each before counting: the first start reads the libraries and fonts from disk.
for i in 0 1 2; do start "$i" >/dev/null; done
interleaved_runs "$runs" "$work"
/usr/bin/python3 "$here/startup_stats.py" \
  "start-up on $compositor in ms, memory in MiB, over $runs interleaved runs${cores:+ on cores $cores}" \
  configured,first_frame,cpu_to_frame,rss_mib form/minimal,program/minimal,program/form "${files[@]}"
