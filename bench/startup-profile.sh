#!/usr/bin/env bash
# Where start-up goes: the instructions (callgrind) of the minimal Qt window, of the form built
# with Qt alone and of the program, each counted from its start to its first frame drawn (the
# count is dumped as bench/startup.py sees that frame), on a virtual X server with openbox; then
# the program's functions with the highest inclusive counts, and its system calls to that frame
# (strace -c -f) beside the form's. The environment is passed on, so that a variable that
# switches a part of Qt off can be measured. The counts stay in OUT_DIR (default: a new folder).
# Usage: bench/startup-profile.sh BUILD_DIR [OUT_DIR] [PROGRAM]
set -euo pipefail
build=${1:?usage: bench/startup-profile.sh BUILD_DIR [OUT_DIR] [PROGRAM]}
out=${2:-$(mktemp -d)}
program=${3:-$build/app/Zizovuzazar}
here=$(dirname "$0")
names=(minimal form program)
titles=(MINIMAL FORM ZIZOVUZAZAR)
commands=("$build/bench/minimal_window" "$build/bench/form_window" "$program")
command -v valgrind >/dev/null && command -v callgrind_control >/dev/null || { echo "needs valgrind"; exit 1; }
mkdir -p "$out"

. "$here/../tests/support/xserver.sh"
trap stop_xserver EXIT
start_xserver

# count I: callgrind of window I to its first frame, in $out/NAME.PID.1; prints its instructions.
count() {
  local pid dump
  read -r _ _ _ _ pid < <(/usr/bin/python3 "$here/startup.py" --keep "${titles[$1]}" \
    valgrind --tool=callgrind --callgrind-out-file="$out/${names[$1]}.%p" "${commands[$1]}")
  [ -n "${pid:-}" ] || { echo "no frame of ${names[$1]} under callgrind" >&2; exit 1; }
  callgrind_control --dump="first frame" "$pid" >/dev/null  # returns once the dump is written
  kill "$pid"
  for _ in $(seq 200); do [ -e "/proc/$pid" ] || break; sleep 0.05; done
  dump=$out/${names[$1]}.$pid.1
  ln -sf "$(basename "$dump")" "$out/${names[$1]}.first-frame"
  awk '/^summary:/ { print $2 }' "$dump"
}

declare -A ir
for i in 0 1 2; do ir[${names[i]}]=$(count "$i"); done
echo "instructions from start to the first frame (callgrind), in millions"
for name in "${names[@]}"; do
  awk -v n="$name" -v a="${ir[$name]}" -v m="${ir[minimal]}" -v f="${ir[form]}" \
    'BEGIN { printf "%-8s %8.1f  %+7.1f over minimal  %+7.1f over form\n", n, a / 1e6, (a - m) / 1e6, (a - f) / 1e6 }'
done

echo
echo "the program's highest inclusive counts (millions) to its first frame"
callgrind_annotate --inclusive=yes --threshold=100 "$out/program.first-frame" 2>/dev/null |
  awk '/^-+$/ { rule++ } rule >= 4 && $1 ~ /^[0-9,]+$/ { n = $1; gsub(",", "", n); if (n >= 1e6) { $2 = ""; printf "%8.1f %s\n", n / 1e6, substr($0, index($0, $3)) } }' |
  grep -v -E '0x[0-9a-f]+ \[|\(below main\)' | head -60

echo
echo "system calls to the first frame (strace -c -f): form, then program"
for i in 1 2; do
  /usr/bin/python3 "$here/startup.py" "${titles[i]}" strace -c -f -o "$out/${names[i]}.strace" "${commands[i]}" >/dev/null
  echo "== ${names[i]}"
  head -25 "$out/${names[i]}.strace"
done
echo "counts kept in $out"
