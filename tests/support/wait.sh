# Sourced by xserver.sh and driver.sh: the one way the tests wait for an event.

# wait_until [-n] DESCRIPTION SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds, for at most SECONDS (whole seconds) of the clock, and prints what it printed last.
# On giving up it says on standard error in one line what it waited for and what COMMAND
# printed last, counts a failure (in $work/gave-up when there is a $work, so that a wait in a
# command substitution counts too: summary reads it) and returns 1. With -n giving up is no
# failure (the caller judges what came of it): the line has no "FAIL" and nothing is counted.
# COMMAND is polled: it is a condition of the shell's tools, which have no event to wait on.
wait_until() {
  local counted=yes description seconds seen end
  [ "$1" != -n ] || { counted=""; shift; }
  description=$1 seconds=$2
  shift 2
  end=$(( $(now_us) + seconds * 1000000 ))
  while :; do
    if seen=$("$@"); then
      [ -z "$seen" ] || printf '%s\n' "$seen"
      return 0
    fi
    [ "$(now_us)" -lt "$end" ] || break
    sleep 0.1
  done
  seen=$(tr '\n' ' ' <<<"$seen")
  printf '%sgave up after %s s waiting for %s; saw: %s\n' "${counted:+FAIL }" "$seconds" "$description" "${seen:0:300}" >&2
  [ -z "$counted" ] || [ -z "${work:-}" ] || [ ! -d "$work" ] || echo "$description" >>"$work/gave-up"
  return 1
}

# The clock in microseconds (the decimal sign in EPOCHREALTIME follows the locale).
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# gone PID: whether the process PID has ended; prints "running" while it has not.
gone() { kill -0 "$1" 2>/dev/null && { echo running; return 1; }; return 0; }

# file_has FILE PATTERN: whether a line of FILE matches PATTERN (extended); prints the file's
# last line while none does.
file_has() { grep -qE "$2" "$1" 2>/dev/null || { tail -n 1 "$1" 2>/dev/null || echo "no $1"; return 1; }; }
