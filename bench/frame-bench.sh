#!/usr/bin/env bash
# Start-up to the mapped window, resident memory once shown, and CPU ticks over 10 idle
# seconds with the caret in the input field: the program against a minimal Qt window,
# side by side in one run on a virtual X server. Given LIMIT_MIB, the program also runs under
# that address-space limit (ulimit -v), beside its run without one.
# Usage: bench/frame-bench.sh BUILD_DIR [RUNS] [LIMIT_MIB]
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
limit=${3:-}
program=$build/app/Zizovuzazar
minimal=$build/bench/minimal_window

. "$(dirname "$0")/../tests/support/xserver.sh"
trap stop_xserver EXIT
start_xserver

measure() {  # measure BINARY TITLE [LIMIT_MIB]: prints milliseconds to the mapped window, RSS in KiB, idle ticks
  local start end pid rss ticks0 ticks1
  start=$(date +%s%N)
  (if [ -n "${3:-}" ]; then ulimit -v $(($3 * 1024)); fi; exec "$1") >/dev/null 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --name "^$2\$" >/dev/null
  end=$(date +%s%N)
  sleep 1
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  ticks0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 10
  ticks1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $rss $((ticks1 - ticks0))"
}

printf '%-12s %10s %10s %10s\n' run startup_ms rss_kib idle_ticks
for run in $(seq "$runs"); do
  read -r pm pr pt < <(measure "$program" ZIZOVUZAZAR)
  read -r mm mr mt < <(measure "$minimal" MINIMAL)
  printf '%-12s %10s %10s %10s\n' "program-$run" "$pm" "$pr" "$pt" "minimal-$run" "$mm" "$mr" "$mt"
  awk -v a="$pm" -v b="$mm" -v c="$pr" -v d="$mr" 'BEGIN { printf "ratio-%-6s %10.2f %10.2f\n", "'"$run"'", a / b, c / d }'
  if [ -n "$limit" ]; then
    read -r lm lr lt < <(measure "$program" ZIZOVUZAZAR "$limit")
    printf '%-12s %10s %10s %10s\n' "limited-$run" "$lm" "$lr" "$lt"
    awk -v a="$lm" -v b="$pm" -v c="$lr" -v d="$pr" 'BEGIN { printf "limit/none-%-1s %10.2f %10.2f\n", "'"$run"'", a / b, c / d }'
  fi
done
