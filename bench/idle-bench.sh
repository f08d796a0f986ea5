#!/usr/bin/env bash
# Wake-ups of an idle program: context switches of all its threads over the first and the
# second 10 seconds of doing nothing once its window shows, with the caret in the input field,
# side by side with a minimal Qt window (two line edits, two buttons), on a virtual X server
# with openbox.
# The program's caret stops 10 seconds after the last input; the minimal window's never does.
# Usage: bench/idle-bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build directory}
runs=${2:-3}
program=$build/app/Zizovuzazar
minimal=$build/bench/minimal_window

. "$(dirname "$0")/../tests/support/xserver.sh"
trap stop_xserver EXIT
start_xserver

switches() {  # switches PID: voluntary and involuntary context switches of all its threads
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}

measure() {  # measure BINARY TITLE: prints the switches in the first and in the second 10 s
  local pid s0 s1 s2
  "$1" >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --name "^$2\$" >/dev/null
  s0=$(switches "$pid")
  sleep 10
  s1=$(switches "$pid")
  sleep 10
  s2=$(switches "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$((s1 - s0)) $((s2 - s1))"
}

printf '%-10s %10s %10s %10s %10s\n' run prog_0-10 prog_10-20 min_0-10 min_10-20
for run in $(seq "$runs"); do
  read -r p1 p2 < <(measure "$program" ZIZOVUZAZAR)
  read -r m1 m2 < <(measure "$minimal" MINIMAL)
  printf '%-10s %10s %10s %10s %10s\n' "$run" "$p1" "$p2" "$m1" "$m2"
done
