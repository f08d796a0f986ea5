#!/usr/bin/env bash
# The program installed from its package in the system at ROOT (a chroot), started as a user
# of that system by its desktop entry's command, on an X server of this machine: a count of
# 10, and the end by "Esci"; with SHOT, a screenshot of the count there.
# Usage: installed-program.sh ROOT USER [SHOT]
set -uo pipefail
root=$1
user=$2
shot=${3:-}
. "$(dirname "$0")/../support/xserver.sh"
. "$(dirname "$0")/../support/driver.sh"
begin_session

command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/io.zizovuzazar.zizovuzazar.desktop")
check "command of the desktop entry" "Zizovuzazar" "$command"
# The server's socket is this machine's; the program reaches it through the system's /tmp.
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
trap 'umount "$root/tmp/.X11-unix"; stop_xserver; rm -rf "$work"' EXIT
start chroot --userspec="$user:$user" "$root" env -i DISPLAY="$DISPLAY" HOME="/home/$user" \
  PATH=/usr/bin:/bin LANG=C.UTF-8 $command
check "window of the installed program" "yes" "$([ -n "$window" ] && echo yes || echo no)"
count 10
check "count 10" "9496" "$(result)"
[ -z "$shot" ] || import -window root "$shot"
click 76 244
finish "exit code after Esci"
summary
