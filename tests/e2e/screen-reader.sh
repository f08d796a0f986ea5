#!/usr/bin/env bash
# The window worked with a real screen reader, as a blind user works it: Orca on the
# accessibility bus of a session of the test's own, the real program in Xvfb with openbox,
# real key presses, and what Orca says read back from its debug output ("SPEECH OUTPUT").
# A count made from the keyboard is spoken with the focus left where it was; the whole window
# read right after it includes the result; each field is read whole; an error speaks its box.
# Usage: screen-reader.sh PROGRAM
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

# Orca starts once per user: beside another of this user's it ends at once, and there would
# be nothing to hear. That one is not this test's to end.
if others=$(pgrep -u "$(id -u)" -x orca); then
  echo "skipped: another screen reader of this user runs (PID $(tr '\n' ' ' <<<"$others"| sed 's/ $//')), and Orca starts only once per user"
  exit 77
fi
. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"
# Orca keeps its settings and its one-instance lock in the test's own home and runtime folder,
# and so do the services that the session's bus, the test's own, starts for it (the settings'
# store among them).
begin_session accessible
speech=$work/orca.log
# Orca buffers its debug file unless that file is a terminal: it writes to a pseudo-terminal
# of its own, whose output script(1) copies to the log as it comes.
script -q -f -c "orca --debug-file=/dev/stdout" "$speech" >/dev/null 2>&1 &
orca_pid=$!
trap 'kill "${pid:-}" 2>/dev/null; pkill -P "$orca_pid" 2>/dev/null; kill "$orca_pid" 2>/dev/null; end_session' EXIT
# Orca's logged utterances as the text spoken, one a line: without the voice that follows it
# (a settings dictionary, a list of them, or None, as Orca's releases write it, the newest over
# several lines of which only the first is an utterance's), the spaces around it and the
# quotes it may be logged in.
utterances() {
  sed -E "s/\r$//; s/.*SPEECH OUTPUT: //; s/' *(\[?\{.*|None) *$/'/; s/ +$//; s/^'(.*)'$/\1/; s/^ +| +$//g"
}
# Everything Orca has said, one utterance a line.
all_said() { grep -a "SPEECH OUTPUT: " "$speech" 2>/dev/null | utterances; }
# says_all SINCE PATTERN...: whether Orca has said, after its first SINCE utterances, for each
# extended regular expression PATTERN a line that matches it in full; prints what is missing.
says_all() {
  local since=$1 pattern missing="" now
  shift
  now=$(all_said | tail -n +"$((since + 1))")
  for pattern in "$@"; do grep -qxE "$pattern" <<<"$now" || missing+=" /$pattern/"; done
  [ -z "$missing" ] || { echo "nothing like$missing; heard: $(tr '\n' '|' <<<"$now")"; return 1; }
}
# hear [-t SECONDS] PATTERN...: waits until Orca has said, since the last hear, for each
# PATTERN a line that matches it in full, for at most SECONDS (20): Orca takes its time on a
# busy machine. Leaves in $heard, one utterance a line, what it said since the last hear.
spoken=0  # the utterances that an earlier hear took
heard=""
hear() {
  local seconds=20 code all
  [ "$1" != -t ] || { seconds=$2; shift 2; }
  wait_until "Orca to say$(printf ' /%s/' "$@")" "$seconds" says_all "$spoken" "$@" >/dev/null
  code=$?
  all=$(all_said)
  heard=$(tail -n +"$((spoken + 1))" <<<"$all")
  [ -z "$heard" ] || heard+=$'\n'
  [ -z "$all" ] || spoken=$(wc -l <<<"$all")
  return $code
}
# heard_line PATTERN: "yes" when a line of what was heard matches PATTERN in full.
heard_line() { grep -qxE "$1" <<<"$heard" && echo yes || echo "no: $heard"; }
# heard_speech PATTERN: "yes" when what was heard, its utterances run together as a listener
# hears them, has PATTERN as a whole run of words: Orca says a role and its text in one
# utterance or in two, by release.
heard_speech() {
  grep -qE "(^| )($1)( |$)" <<<"$(tr '\n' ' ' <<<"$heard")" && echo yes || echo "no: $heard"
}

# press CHORD: presses the keys of CHORD (key symbols joined by "+") as they lie on the
# keyboard, adding no modifier of its own (xdotool presses Alt with the keypad's keys on some
# systems, Debian unstable's, which Orca then takes for no command), and holds them as a hand
# does until Orca speaks: Orca reads the modifiers held when it handles a key, not when it
# came. The keys go down once Orca has said all it had to say of the last ones: what it says
# late of those would release these before it handled them, and a key released before its
# command runs makes the command start afresh from the focus (as Orca 51 does). On giving up
# after 10 seconds it says so and counts a failure.
press() {
  local gave_up
  gave_up=$(/usr/bin/python3 - "$1" "$speech" <<'EOF'
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

chord, speech = sys.argv[1], sys.argv[2]


def utterances():
    with open(speech, "rb") as log:
        return sum(1 for line in log if b"SPEECH OUTPUT: " in line)


# Orca done with the last keys: nothing new said for a second (for at most 10 s).
before, since = utterances(), time.monotonic()
end = since + 10
while time.monotonic() - since < 1:
    if time.monotonic() >= end:
        print(f"Orca still speaking after 10 s; pressing {chord} anyway", file=sys.stderr, flush=True)
        break
    time.sleep(0.05)
    now = utterances()
    if now != before:
        before, since = now, time.monotonic()

screen = display.Display()
codes = [screen.keysym_to_keycode(XK.string_to_keysym(name)) for name in chord.split("+")]
for code in codes:
    xtest.fake_input(screen, X.KeyPress, code)
    screen.sync()
end = time.monotonic() + 10
while utterances() <= before and time.monotonic() < end:
    time.sleep(0.05)
spoke = utterances() > before
for code in reversed(codes):
    xtest.fake_input(screen, X.KeyRelease, code)
    screen.sync()
if not spoke:
    print(f"gave up after 10 s waiting for Orca to speak on {chord}; it said nothing", flush=True)
    sys.exit(1)
EOF
) || { fail "${gave_up:-no key pressed: $1}"; return 1; }
}

# An Orca of this user's that started since the check above (another run of this test) makes
# this one end at once, saying so: then too there is nothing to hear.
beside_another() { grep -aq "Another screen reader process is already running" "$speech" 2>/dev/null; }
started_or_beside() { beside_another || says_all "$spoken" "Screen reader on\.?"; }
wait_until -n "Orca to start" 60 started_or_beside >/dev/null
if beside_another; then
  echo "skipped: another screen reader of this user started beside this one, and Orca starts only once per user"
  exit 77
fi
hear -t 60 "Screen reader on\.?"
check "Orca started" "yes" "$(heard_line "Screen reader on\.?")"
! failed || { summary; exit; }  # nothing else can be heard

start "$program"
hear "N= text\.?"
xdotool type --delay 80 "10"
hear "0"

xdotool key --delay 80 Tab space
hear "(notification )?Numero di Zizovuzazar = 9496\.?"
check "the count is spoken with the focus on CONTEGGIA" "yes" \
  "$(heard_speech "notification Numero di Zizovuzazar = 9496\.?")"

# The whole window read line by line in flat review, from its top (Orca+KP_Home) down
# (KP_Page_Up), then back out of flat review (KP_Subtract).
press Insert+KP_Home
hear ".+"
lines=$heard
for _ in $(seq 8); do
  grep -qxE "N° Zizovuzazar = 9496" <<<"$lines" && break
  press KP_Page_Up || break
  hear ".+"
  lines+=$heard
done
heard=$lines
check "reading the window includes the result" "yes" "$(heard_line "N° Zizovuzazar = 9496")"
press KP_Subtract
hear "Leaving flat review\.?"

# Each field read whole, whichever order the reader takes the focus and the selection in.
xdotool key --delay 80 Tab Tab
hear "9496 selected\.?" "Numero di Zizovuzazar text\.?"
check "the result field is read whole" "yes" \
  "$(grep -qxE "949( selected\.?)?" <<<"$heard" && echo "no: $heard" || heard_line "9496 selected\.?")"
check "the result field is named as it speaks well" "yes" "$(heard_line "Numero di Zizovuzazar text\.?")"
xdotool key Tab
hear "10 selected\.?"
check "the input field is read whole" "yes" \
  "$(grep -qxE "1( selected\.?)?" <<<"$heard" && echo "no: $heard" || heard_line "10 selected\.?")"

xdotool type --delay 80 "abc"
hear "c"
xdotool key --delay 80 Tab space
hear "OK (push )?button\.?" "'abc' is not a valid integer value\.?"
check "an error speaks its box" "yes" "$(heard_line "'abc' is not a valid integer value\.?")"
# All that is said from the count until the focus is back, for what must not be said.
failed_count=$heard
xdotool key Escape
hear "CONTEGGIA (push )?button\.?"
check "the focus goes back to CONTEGGIA" "yes" "$(heard_line "CONTEGGIA (push )?button\.?")"
check "a failed count announces no result" "no" "$(grep -q "notification" <<<"$failed_count$heard" && echo yes || echo no)"

xdotool key Tab space  # Esci
finish "exit code after Esci"
if failed; then
  echo "Orca said:"
  grep -a "SPEECH OUTPUT: " "$speech" | utterances | sed 's/^/  /'
fi
summary
