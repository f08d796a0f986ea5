#!/usr/bin/env bash
# Where start-up goes: the instructions (callgrind) of the minimal Qt window, of the form built
# with Qt alone, of that form with the program's window icon and of the program, each counted
# from its start to its first frame drawn (the count is dumped as bench/startup.py sees that
# frame), on a virtual X server with openbox; then the functions whose inclusive counts grew
# most from the minimal window to the form and from the form to the program
# (bench/inclusive-diff.py), and the system calls to that frame (strace -c -f) of the form and
# of the program. The environment is passed on, so that a variable that switches a part of Qt
# off can be measured. The counts stay in OUT_DIR (default: a new folder).
# Usage: bench/startup-profile.sh BUILD_DIR [OUT_DIR] [PROGRAM]
set -euo pipefail
build=${1:?usage: bench/startup-profile.sh BUILD_DIR [OUT_DIR] [PROGRAM]}
out=${2:-$(mktemp -d)}
program=${3:-$build/app/Zizovuzazar}
here=$(dirname "$0")
names=(minimal form form+icon program)
titles=(MINIMAL FORM FORM ZIZOVUZAZAR)
commands=("$build/bench/minimal_window" "$build/bench/form_window" "$build/bench/form_window" "$program")
icons=("$here/../app/resources/MAINICON.xpm")
for size in 64 128 256; do icons+=("$here/../packaging/icons/io.zizovuzazar.zizovuzazar-$size.png"); done
# arguments I: the arguments of window I.
arguments() { [ "${names[$1]}" != form+icon ] || printf '%s\n' "${icons[@]}"; }
command -v valgrind >/dev/null && command -v callgrind_control >/dev/null || { echo "needs valgrind"; exit 1; }
mkdir -p "$out"

. "$here/../tests/support/xserver.sh"
trap stop_xserver EXIT
start_xserver

# count I: callgrind of window I to its first frame, in $out/NAME.PID.1; prints its instructions.
count() {
  local pid dump
  mapfile -t extra < <(arguments "$1")
  read -r _ _ _ _ _ pid < <(/usr/bin/python3 "$here/startup.py" --keep "${titles[$1]}" \
    valgrind --tool=callgrind --callgrind-out-file="$out/${names[$1]}.%p" "${commands[$1]}" "${extra[@]}")
  [ -n "${pid:-}" ] || { echo "no frame of ${names[$1]} under callgrind" >&2; exit 1; }
  callgrind_control --dump="first frame" "$pid" >/dev/null  # returns once the dump is written
  kill "$pid"
  for _ in $(seq 200); do [ -e "/proc/$pid" ] || break; sleep 0.05; done
  dump=$out/${names[$1]}.$pid.1
  ln -sf "$(basename "$dump")" "$out/${names[$1]}.first-frame"
  awk '/^summary:/ { print $2 }' "$dump"
}

declare -A ir
for i in 0 1 2 3; do ir[${names[i]}]=$(count "$i"); done
echo "instructions from start to the first frame (callgrind), in millions"
for name in "${names[@]}"; do
  awk -v n="$name" -v a="${ir[$name]}" -v m="${ir[minimal]}" -v f="${ir[form]}" \
    'BEGIN { printf "%-9s %8.1f  %+7.1f over minimal  %+7.1f over form\n", n, a / 1e6, (a - m) / 1e6, (a - f) / 1e6 }'
done

echo
for pair in minimal/form form/program; do
  echo "what the ${pair#*/} spent beyond the ${pair%/*}, by inclusive count to the first frame"
  /usr/bin/python3 "$here/inclusive-diff.py" "$out/${pair%/*}.first-frame" "$out/${pair#*/}.first-frame" 50
  echo
done
echo
echo "system calls to the first frame (strace -c -f): form, then program"
for i in 1 3; do
  /usr/bin/python3 "$here/startup.py" "${titles[i]}" strace -c -f -o "$out/${names[i]}.strace" "${commands[i]}" >/dev/null
  echo "== ${names[i]}"
  head -25 "$out/${names[i]}.strace"
done
echo "counts kept in $out"
