#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each for many inputs from
# its seeds, printing the inputs run, the crashes and the differences from the reference.
# Usage: bench/fuzz-long.sh [RUNS] [BUILD_DIR]   (RUNS defaults to 10^7)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10000000}
build=${2:-$here/build/fuzz}
"$here/scripts/install-deps"
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIZ_WITH_GUI=OFF \
      -DZIZ_FUZZ=ON -DZIZ_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

printf '%-10s %12s %8s %12s %8s\n' target inputs crashes differences seconds
for target in strtoint counttext; do
  work=$(mktemp -d)
  mkdir "$work/corpus"
  start=$(date +%s)
  (cd "$work" && "$build/tests/fuzz/${target}_fuzz" -runs="$runs" -print_final_stats=1 \
     "$work/corpus" "$here/tests/fuzz/seeds/$target" >"$work/log" 2>&1)
  inputs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/log")
  crashes=$(find "$work" -maxdepth 1 -name 'crash-*' | wc -l)
  differences=$(grep -c DIFFERENCE "$work/log")
  printf '%-10s %12s %8s %12s %8s\n' "$target" "${inputs:-?}" "$crashes" "$differences" "$(( $(date +%s) - start ))"
  if [ "$crashes" -gt 0 ]; then
    mkdir -p "$here/build/fuzz-findings/$target"
    cp "$work"/crash-* "$here/build/fuzz-findings/$target/"
    echo "  inputs kept in build/fuzz-findings/$target"
  fi
  rm -rf "$work"
done
