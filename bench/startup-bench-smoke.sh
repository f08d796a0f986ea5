#!/usr/bin/env bash
# That a start-up benchmark runs: one round, each window's row with a median of each column and
# the rows of ratios. No timing is judged.
# Usage: bench/startup-bench-smoke.sh BUILD_DIR [x11|wayland]   (x11 unless given)
set -uo pipefail
build=${1:?usage: bench/startup-bench-smoke.sh BUILD_DIR [x11|wayland]}
road=${2:-x11}
here=$(dirname "$0")
case $road in
  x11)
    tools=(Xvfb openbox xdpyinfo xprop)
    bench=$here/startup-bench.sh columns=5
    windows=(minimal form form+icon program)
    pairs=(form/minimal form+icon/form program/minimal program/form)
    /usr/bin/python3 -c 'import Xlib.ext.damage' 2>/dev/null ||
      { echo "skipped: no python3-xlib with the damage extension"; exit 77; } ;;
  wayland)
    tools=(weston)
    bench=$here/wayland-startup.sh columns=4
    windows=(minimal form program)
    pairs=(form/minimal program/minimal program/form) ;;
  *) echo "unknown road: $road (x11 or wayland)"; exit 2 ;;
esac
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
output=$(CORES= "$bench" "$build" 1 2>&1) || { echo "the benchmark failed: $output"; exit 1; }
number='[0-9]+\.[0-9]'
cell="$number \\($number–$number, $number–$number\\)"
for window in "${windows[@]}"; do
  grep -Eq "^${window//+/\\+} +($cell +){$((columns - 1))}$cell\$" <<<"$output" ||
    { echo "no row of $columns medians for $window in: $output"; exit 1; }
done
for pair in "${pairs[@]}"; do
  grep -Eq "^${pair//+/\\+} +([0-9]+\.[0-9]{2} +){$((columns - 1))}[0-9]+\.[0-9]{2}\$" <<<"$output" ||
    { echo "no $columns ratios $pair in: $output"; exit 1; }
done
echo "$output"
