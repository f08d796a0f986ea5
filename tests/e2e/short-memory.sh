#!/usr/bin/env bash
# Start-up when memory is short. The real program, on a real X server with a window manager,
# without one, and with the GTK platform theme, under every address-space limit (ulimit -v)
# from 50 to 200 MiB and every data limit (ulimit -d) from 1 to 64 MiB, does exactly one of
# three things: the dynamic loader refuses it before it runs (code 127); it ends by itself
# within seconds with the failure report and code 1; or it shows its window, and SIGTERM then
# ends it with code 0.
# Never a hang, a crash, an abort or a core file, and nothing is left running.
# Usage: short-memory.sh PROGRAM
set -uo pipefail
program=$1
. "$(dirname "$0")/../support/xserver.sh"
. "$(dirname "$0")/../support/driver.sh"
begin_session
mkdir "$work/run"
# Each run in a process group of its own, whose number is its first process's: what the run
# leaves behind is found and ended by that group alone, never by the program's name or path,
# so a copy of the program that the user has open stays untouched.
set -m

# Whether a process of the run that started as PID is still there.
running() { pgrep -g "$1" >/dev/null; }
# Whether the run that started as PID has ended or shown its window; prints "running" while
# neither.
ended_or_shown() {
  kill -0 "$1" 2>/dev/null || return 0
  xdotool search --onlyvisible --name '^ZIZOVUZAZAR$' >/dev/null 2>&1 || { echo running; return 1; }
}

# outcome ULIMIT_OPTION MIB: "starts", "reports: MESSAGE", "loader refuses", or what went wrong.
outcome() {
  local pid code
  # In a folder of its own, where a core file would land, with core files allowed.
  (cd "$work/run" && ulimit -c unlimited && ulimit "$1" $(($2 * 1024)) && exec "$program") >"$work/out.log" 2>&1 &
  pid=$!
  # A start takes well under a second here, a report less, a few on a busy machine; twenty
  # seconds is a hang, which the caller's check counts.
  if ! wait_until -n "the program (PID $pid) to end or show its window" 20 ended_or_shown "$pid" >/dev/null; then
    kill -KILL "$pid"; wait "$pid"
    echo "hangs"
    return
  fi
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    wait_until "the program (PID $pid) to end on SIGTERM" 10 gone "$pid" >/dev/null ||
      { kill -KILL "$pid"; wait "$pid"; echo "does not end on SIGTERM"; return; }
    wait "$pid"; code=$?
    [ "$code" -eq 0 ] && echo starts || echo "starts, then exit code $code"
    return
  fi
  wait "$pid"; code=$?
  if [ -n "$(ls -A "$work/run")" ]; then
    echo "exit code $code, leaves $(ls -A "$work/run" | head -1)"
    rm -rf "${work:?}/run/"*
  elif running "$pid"; then
    echo "exit code $code, leaves a process"
    kill -KILL -- -"$pid"
  elif [ "$code" -eq 1 ] && grep -A1 '^Exception E[A-Za-z]* in module ' "$work/out.log" | grep -q .; then
    echo "reports: $(grep -A1 '^Exception E[A-Za-z]* in module ' "$work/out.log" | tail -1)"
  elif [ "$code" -eq 127 ] && grep -q 'error while loading shared libraries' "$work/out.log"; then
    echo "loader refuses"
  else
    echo "exit code $code: $(head -c 200 "$work/out.log" | tr '\n' ' ')"
  fi
}

# sweep NAME ULIMIT_OPTION FROM TO: every MiB from FROM to TO, the outcomes printed as runs
# of equal ones.
sweep() {
  local name=$1 option=$2 mib result seen="" first=$3 last=""
  for mib in $(seq "$3" "$4"); do
    # (Not in a command substitution, which would start the run without job control.)
    outcome "$option" "$mib" >"$work/outcome"
    result=$(<"$work/outcome")
    check "$name, ulimit $option $mib MiB: one of the three outcomes" "yes" \
      "$(grep -qE '^(starts|reports: .*|loader refuses)$' <<<"$result" && echo yes || echo "no: $result")"
    if [ "$result" != "$last" ] && [ -n "$last" ]; then
      printf '%-22s ulimit %s %4s-%4s MiB: %s\n' "$name" "$option" "$first" $((mib - 1)) "$last"
      first=$mib
    fi
    last=$result
    seen="$seen|$result"
  done
  printf '%-22s ulimit %s %4s-%4s MiB: %s\n' "$name" "$option" "$first" "$4" "$last"
  check "$name, ulimit $option: some limit reports exhausted memory" "yes" \
    "$(grep -q 'reports: Out of memory\.' <<<"$seen" && echo yes || echo no)"
  check "$name, ulimit $option: the largest limit starts" "starts" "$last"
}

# The GTK platform theme, as a GNOME desktop may ask for, is the heaviest start-up here.
QT_QPA_PLATFORMTHEME=gtk3 sweep "GTK theme" -v 50 200
QT_QPA_PLATFORMTHEME=gtk3 sweep "GTK theme" -d 1 64
sweep "window manager" -v 50 200
sweep "window manager" -d 1 64
stop_window_manager
sweep "no window manager" -v 50 200
sweep "no window manager" -d 1 64
summary
