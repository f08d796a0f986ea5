#!/usr/bin/env bash
# Runs a Windows program under Wine in a virtual desktop of the given size, where Wine frames
# and places the windows itself, as Windows does. On the X server's own desktop the window
# manager frames Wine's windows instead and moves one that its own frame would take off the
# screen, by extents that no Windows program sees.
# Usage: wine-desktop.sh WIDTHxHEIGHT PROGRAM.exe [ARGUMENT...]; exits with the program's status.
set -uo pipefail
[ $# -ge 2 ] && [[ $1 =~ ^[0-9]+x[0-9]+$ ]] ||
  { echo "usage: $0 WIDTHxHEIGHT PROGRAM.exe [ARGUMENT...]" >&2; exit 2; }
size=$1 program=$2
shift 2
# Wine gives a program its desktop by the program's file name, through the prefix's registry.
desktop="tests-$size"
desktops='HKCU\Software\Wine\Explorer\Desktops'
defaults="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$program")"
reg() { timeout 60 wine reg "$@" >/dev/null 2>&1; }
forget() { reg delete "$defaults" /f; reg delete "$desktops" /v "$desktop" /f; }
trap forget EXIT
trap 'exit 143' TERM INT HUP
reg add "$desktops" /v "$desktop" /d "$size" /f && reg add "$defaults\\Explorer" /v Desktop /d "$desktop" /f ||
  { echo "could not give $(basename "$program") a Wine desktop of $size in the prefix ${WINEPREFIX:-~/.wine}" >&2; exit 1; }
wine "$program" "$@"
code=$?
forget
trap - EXIT
exit $code
