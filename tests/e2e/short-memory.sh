#!/usr/bin/env bash
# Start-up when memory is short: under a table of address-space limits the real program, on a
# real X server, either starts normally (and ends with code 0 on SIGTERM) or ends by itself
# within seconds with a report and code 1. Below some limit the dynamic loader refuses it
# before it runs (code 127). It never hangs. Usage: short-memory.sh PROGRAM
set -uo pipefail
program=$1
. "$(dirname "$0")/../support/xserver.sh"
. "$(dirname "$0")/../support/driver.sh"
begin_session

# outcome LIMIT_KIB: "starts", "reports: FIRST LINE", "loader refuses", or what went wrong.
outcome() {
  local pid code
  (ulimit -v "$1"; exec "$program") >"$work/out.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    if xdotool search --onlyvisible --name '^ZIZOVUZAZAR$' >/dev/null 2>&1; then
      kill -TERM "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; wait "$pid"; echo "does not end on SIGTERM"; return; }
      wait "$pid"; code=$?
      [ "$code" -eq 0 ] && echo starts || echo "starts, then exit code $code"
      return
    fi
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"; sleep 1
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; echo "hangs, deaf to SIGTERM"; } || echo "hangs"
    wait "$pid"
    return
  fi
  wait "$pid"; code=$?
  if [ "$code" -eq 1 ] && grep -qE '^Exception E[A-Za-z]+ in module ' "$work/out.log"; then
    echo "reports: $(grep -A1 '^Exception' "$work/out.log" | tail -1)"
  elif [ "$code" -eq 127 ] && grep -q 'error while loading shared libraries' "$work/out.log"; then
    echo "loader refuses"
  else
    echo "exit code $code: $(head -c 200 "$work/out.log")"
  fi
}

seen=""
for megabytes in $(seq 50 5 150) 200; do
  result=$(outcome $((megabytes * 1000)))
  printf 'ulimit -v %6d: %s\n' $((megabytes * 1000)) "$result"
  seen="$seen|$result"
  check "outcome at $megabytes MB" "yes" \
    "$(grep -qE '^(starts|reports: .*|loader refuses)$' <<<"$result" && echo yes || echo "no: $result")"
done
check "some limit reports exhausted memory" "yes" "$(grep -q 'reports: Out of memory\.' <<<"$seen" && echo yes || echo no)"
check "the largest limits start" "yes" "$(grep -qE '\|starts\|starts$' <<<"$seen" && echo yes || echo no)"
summary
