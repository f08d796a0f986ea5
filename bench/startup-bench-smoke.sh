#!/usr/bin/env bash
# That the start-up benchmark runs: one round, each window's row with its four medians and the
# rows of ratios. No timing is judged. Usage: bench/startup-bench-smoke.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: bench/startup-bench-smoke.sh BUILD_DIR}
for tool in Xvfb openbox xdpyinfo xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib.ext.damage' 2>/dev/null || { echo "skipped: no python3-xlib with the damage extension"; exit 77; }
output=$(CORES= "$(dirname "$0")/startup-bench.sh" "$build" 1 2>&1) || { echo "the benchmark failed: $output"; exit 1; }
number='[0-9]+\.[0-9]'
row="$number \\($number–$number, $number–$number\\)"
for window in minimal form form+icon program; do
  grep -Eq "^${window//+/\\+} +$row +$row +$row +$row *\$" <<<"$output" ||
    { echo "no row of four medians for $window in: $output"; exit 1; }
done
for pair in form/minimal form+icon/form program/minimal program/form; do
  grep -Eq "^${pair//+/\\+} +([0-9]+\.[0-9]{2} +){3}[0-9]+\.[0-9]{2}\$" <<<"$output" ||
    { echo "no ratios $pair in: $output"; exit 1; }
done
echo "$output"
