#!/usr/bin/env bash
# Runs a fuzz target for a bounded time from its committed seeds; what it finds is written to
# a temporary folder, never into the seeds. Usage: run-fuzzer.sh FUZZER SEEDS SECONDS
set -uo pipefail
fuzzer=$(realpath "$1")
seeds=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cd "$work"
"$fuzzer" -max_total_time="$3" -print_final_stats=1 "$work/corpus" "$seeds" >"$work/log" 2>&1
status=$?
grep -E 'stat::number_of_executed_units|DIFFERENCE|ERROR|SUMMARY' "$work/log"
[ "$status" -eq 0 ] || tail -n 30 "$work/log"
exit "$status"
