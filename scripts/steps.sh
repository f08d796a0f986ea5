# Sourced by the commands that run many steps (scripts/test, scripts/test-windows): every step
# runs, whatever became of the ones before it, and the end says what passed, what failed and
# what was skipped and why (scripts/verdict).
#   begin_steps FOLDER   where the steps' record and ctest's reports go (emptied)
#   step NAME COMMAND... runs COMMAND, says how long it took, and notes whether it passed
#   step_ctest ARGS...   ctest ARGS..., its report kept for the verdict (inside a step), under
#                        the command of the array ctest_env where the caller sets one (env ...)
#   end_steps            the verdict; its status is the command's: 0 only if nothing failed

begin_steps() {
  steps_folder=$1
  rm -rf "$steps_folder"
  mkdir -p "$steps_folder" || { echo "cannot make the steps' folder $steps_folder"; exit 1; }
  : >"$steps_folder/steps"
  step_number=0
}

step() {  # step NAME COMMAND...
  local name=$1 start=$SECONDS status
  shift
  step_number=$((step_number + 1))
  current_step=$(printf '%02d' "$step_number")
  echo "== $name"
  # Its output is kept too, for the skips it names ("skipped: ..." or "SKIP ...").
  "$@" 2>&1 | tee "$steps_folder/$current_step.log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ]; then
    echo "-- $name: $((SECONDS - start)) s"
  else
    echo "FAIL $name (exit $status, after $((SECONDS - start)) s)"
  fi
  printf '%s\t%s\t%s\n' "$current_step" "$status" "$name" >>"$steps_folder/steps"
  return 0
}

ctest_env=()
step_ctest() { "${ctest_env[@]}" ctest --output-junit "$steps_folder/$current_step.xml" "$@"; }

end_steps() { "$(dirname "${BASH_SOURCE[0]}")/verdict" "$steps_folder"; }
