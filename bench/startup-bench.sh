#!/usr/bin/env bash
# Start-up of the program against a minimal Qt window, against its own form built with Qt
# alone, and against that form with the program's window icon (the icon's cost), interleaved
# in one run on a virtual X server of its own with openbox. Each start is timed by the X
# server's events (bench/startup.py): to the window mapped, to its first exposure and to its
# first frame drawn, the moment the user sees it; the processor time its threads had used
# by that frame, which other load disturbs less; and its resident memory half a second later,
# once it has settled. Prints per window the median, minimum–maximum and interquartile range
# of each, and the ratios of the medians (bench/startup_stats.py).
# Everything runs on the cores in CORES (default 6,7; empty for any), kept from the others.
# Usage: bench/startup-bench.sh BUILD_DIR [RUNS] [PROGRAM]
set -euo pipefail
build=${1:?usage: bench/startup-bench.sh BUILD_DIR [RUNS] [PROGRAM]}
runs=${2:-15}
program=${3:-$build/app/Zizovuzazar}
cores=${CORES-6,7}
if [ -n "$cores" ] && [ -z "${STARTUP_BENCH_PINNED:-}" ]; then
  STARTUP_BENCH_PINNED=1 exec taskset -c "$cores" "$0" "$@"
fi
here=$(dirname "$0")
names=(minimal form form+icon program)
titles=(MINIMAL FORM FORM ZIZOVUZAZAR)
commands=("$build/bench/minimal_window" "$build/bench/form_window" "$build/bench/form_window" "$program")
for command in "${commands[@]}"; do
  [ -x "$command" ] || { echo "not built: $command"; exit 1; }
done
icons=("$here/../app/resources/MAINICON.xpm")
for size in 64 128 256; do icons+=("$here/../packaging/icons/io.zizovuzazar.zizovuzazar-$size.png"); done
# start I: one start of window I, timed.
start() {
  local arguments=()
  [ "${names[$1]}" != form+icon ] || arguments=("${icons[@]}")
  /usr/bin/python3 "$here/startup.py" "${titles[$1]}" "${commands[$1]}" "${arguments[@]}"
}

work=$(mktemp -d)
. "$here/../tests/support/xserver.sh"
# The window manager and the windows keep their files in a home of the run's own.
. "$here/../tests/support/home.sh"
. "$here/interleaved.sh"
own_home "$work"
trap 'stop_xserver; rm -rf "$work"' EXIT
start_xserver

# One start of each before counting: the first start reads the libraries and fonts from disk.
for i in 0 1 2 3; do start "$i" >/dev/null; done
interleaved_runs "$runs" "$work"
/usr/bin/python3 "$here/startup_stats.py" \
  "start-up in ms, memory in MiB, over $runs interleaved runs${cores:+ on cores $cores}" \
  mapped,exposed,first_frame,cpu_to_frame,rss_mib form/minimal,form+icon/form,program/minimal,program/form \
  "${files[@]}"
