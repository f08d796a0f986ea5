#!/usr/bin/env bash
# The real program of another architecture, under user-mode emulation, in a real X server:
# the largest count, the overflow box, a normal count after it, and the end by "Esci", its
# controls found by their accessible names.
# Usage: emulated-e2e.sh EMULATOR PROGRAM
set -uo pipefail
emulator=$1
program=$2
. "$(dirname "$0")/../support/xserver.sh"
. "$(dirname "$0")/../support/driver.sh"
begin_session accessible

start "$emulator" -L / "$program"
check "window of the emulated program" "yes" "$([ -n "$window" ] && echo yes || echo no)"
count 1839
check "count 1839" "6.56220314366553E2620" "$(result)"
count 1840
check "overflow box" "$(box_text Zizovuzazar "Floating point overflow.")" "$(error_box Zizovuzazar)"
count 10
check "count after the overflow" "9496" "$(result)"
click_control EXIT
finish "exit code after Esci"
summary
