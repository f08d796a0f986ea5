#!/usr/bin/env bash
# The instructions of one InvolutionCount(N) in BUILD (default N = 1839), counted by callgrind
# inside that call only: start-up and printing are left out.
# Usage: bench/count-instructions.sh BUILD [N]
set -euo pipefail
build=${1:?usage: bench/count-instructions.sh BUILD [N]}
n=${2:-1839}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
         --toggle-collect='InvolutionCount(int)' "$build/bench/one_count" "$n" >/dev/null 2>&1
awk '/^summary:/ { printf "InvolutionCount(%s): %d instructions\n", n, $2 }' n="$n" "$out"
