#!/usr/bin/env bash
# The program installed from its package in the system at ROOT (a chroot), started as a user
# of that system by its desktop entry's command, on an X server of this machine: a count of
# 10, and the end by "Esci", its controls found by their accessible names; with SHOT, a
# screenshot of the count there.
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
# So do the session bus and the accessibility bus, which run as the system's user (a bus lets
# in its own user, and root): their folder is bound at the same path in the system, where
# the accessibility bus's address, which the session bus gives, leads too.
buses=$work/buses
ids="$(chroot "$root" id -u "$user"):$(chroot "$root" id -g "$user")"
trap 'stop_buses; ! mountpoint -q "$root$buses" || umount "$root$buses"; rmdir "$root$buses" "$root$work" 2>/dev/null
      umount "$root/tmp/.X11-unix"; end_session' EXIT
mkdir -p "$buses" "$root$buses" && chown "$ids" "$buses" && chmod go+x "$work" && mount --bind "$buses" "$root$buses" ||
  { fail "a folder for the buses, bound in $root"; summary; exit; }
start_accessibility "$ids" "$buses" || { summary; exit; }
start chroot --userspec="$user:$user" "$root" env -i DISPLAY="$DISPLAY" HOME="/home/$user" \
  PATH=/usr/bin:/bin LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 $command
check "window of the installed program" "yes" "$([ -n "$window" ] && echo yes || echo no)"
count 10
check "count 10" "9496" "$(result)"
[ -z "$shot" ] || import -window root "$shot"
click_control EXIT
finish "exit code after Esci"
summary
