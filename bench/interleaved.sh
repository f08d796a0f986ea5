# Sourced by the start-up benchmarks: the interleaved runs, timed by the script's own
# start I (one start of window I, its measures on one line) over the windows in names.
# interleaved_runs RUNS FOLDER: RUNS runs of every window, each run in another order so that no
# window always follows the same one, each window's lines in FOLDER/NAME; a start that shows no
# frame is left out and named (the helper that timed it says why). Leaves "NAME=FILE" for each
# window in $files, for startup_stats.py.
interleaved_runs() {
  local runs=$1 folder=$2 count=${#names[@]} run k i missed=()
  for run in $(seq "$runs"); do
    for k in $(seq 0 $((count - 1))); do
      i=$(((run + k) % count))
      start "$i" >>"$folder/${names[i]}" || missed+=("${names[i]}")
    done
  done
  ((${#missed[@]} == 0)) || echo "left out, no frame within 20 s: ${missed[*]}"
  files=()
  for i in "${!names[@]}"; do files+=("${names[i]}=$folder/${names[i]}"); done
}
