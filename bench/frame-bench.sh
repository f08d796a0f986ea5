#!/usr/bin/env bash
# Start-up to the first frame drawn, resident memory once shown, and CPU ticks over 10 idle
# seconds with the caret in the input field: the program against its form built with Qt alone
# and against a minimal Qt window, side by side in one run on a virtual X server. Start-up is
# timed by the X server's events (bench/startup.py; bench/startup-bench.sh gives its spread).
# Given LIMIT_MIB, the program also runs under that address-space limit (ulimit -v), beside
# its run without one.
# Usage: bench/frame-bench.sh BUILD_DIR [RUNS] [LIMIT_MIB]
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
limit=${3:-}
program=$build/app/Zizovuzazar
minimal=$build/bench/minimal_window
form=$build/bench/form_window
here=$(dirname "$0")

. "$(dirname "$0")/../tests/support/xserver.sh"
trap stop_xserver EXIT
start_xserver

measure() {  # measure BINARY TITLE [LIMIT_MIB]: prints milliseconds to the first frame, RSS in KiB, idle ticks
  local frame pid rss ticks0 ticks1
  read -r _ _ frame _ _ pid < <(/usr/bin/python3 "$here/startup.py" --keep "$2" \
    bash -c 'if [ -n "$1" ]; then ulimit -v $(($1 * 1024)); fi; exec "$0"' "$1" "${3:-}")
  [ -n "${pid:-}" ] || { echo "no frame of $2" >&2; exit 1; }
  sleep 1
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  ticks0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 10
  ticks1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"
  # The timer reaps it (this shell's own child is the timer, which exits then).
  for _ in $(seq 100); do [ -e "/proc/$pid" ] || break; sleep 0.05; done
  [ ! -e "/proc/$pid" ] || { echo "$2 (PID $pid) still runs 5 s after it was told to end" >&2; exit 1; }
  echo "${frame%.*} $rss $((ticks1 - ticks0))"
}

printf '%-12s %10s %10s %10s\n' run frame_ms rss_kib idle_ticks
for run in $(seq "$runs"); do
  read -r pm pr pt < <(measure "$program" ZIZOVUZAZAR)
  read -r fm fr ft < <(measure "$form" FORM)
  read -r mm mr mt < <(measure "$minimal" MINIMAL)
  printf '%-12s %10s %10s %10s\n' "program-$run" "$pm" "$pr" "$pt" "form-$run" "$fm" "$fr" "$ft" "minimal-$run" "$mm" "$mr" "$mt"
  awk -v a="$pm" -v b="$mm" -v c="$pr" -v d="$mr" 'BEGIN { printf "ratio-%-6s %10.2f %10.2f\n", "'"$run"'", a / b, c / d }'
  if [ -n "$limit" ]; then
    read -r lm lr lt < <(measure "$program" ZIZOVUZAZAR "$limit")
    printf '%-12s %10s %10s %10s\n' "limited-$run" "$lm" "$lr" "$lt"
    awk -v a="$lm" -v b="$pm" -v c="$lr" -v d="$pr" 'BEGIN { printf "limit/none-%-1s %10.2f %10.2f\n", "'"$run"'", a / b, c / d }'
  fi
done
