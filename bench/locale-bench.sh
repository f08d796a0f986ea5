#!/usr/bin/env bash
# Start-up to the mapped window with the machine's locale service, against a minimal Qt window,
# on a virtual X server: with no system bus, with systemd-localed already running on a private
# system bus, and with localed started on demand by that bus (as on a desktop, where it exits
# when idle). Prints each case's median of RUNS interleaved runs and their ratio.
# Needs root (localed owns its name on the bus). Usage: bench/locale-bench.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build directory}
runs=${2:-10}
program=$build/app/Zizovuzazar
minimal=$build/bench/minimal_window
localed=$(ls /lib/systemd/systemd-localed /usr/lib/systemd/systemd-localed 2>/dev/null | head -1)
[ "$(id -u)" -eq 0 ] && [ -n "$localed" ] || { echo "needs root and systemd-localed"; exit 1; }

work=$(mktemp -d)
. "$(dirname "$0")/../tests/support/xserver.sh"
. "$(dirname "$0")/../tests/support/system-bus.sh"
bus_pid=""
trap '[ -n "$bus_pid" ] && kill "$bus_pid"; pkill -f "^$localed" || true; stop_xserver; rm -rf "$work"' EXIT
start_xserver

# A private system bus that starts localed when a call names it, as the machine's bus does.
mkdir "$work/services"
printf '[D-BUS Service]\nName=org.freedesktop.locale1\nExec=%s\n' "$localed" >"$work/services/org.freedesktop.locale1.service"
start_system_bus "$work" "$work/services"
bus_pid=$system_bus_pid
bus=$system_bus

localed_up() { DBUS_SYSTEM_BUS_ADDRESS=$bus dbus-send --system --print-reply --dest=org.freedesktop.DBus / \
                 org.freedesktop.DBus.NameHasOwner string:org.freedesktop.locale1 2>/dev/null | grep -q true; }
start_localed() {
  DBUS_SYSTEM_BUS_ADDRESS=$bus dbus-send --system --print-reply --dest=org.freedesktop.locale1 /org/freedesktop/locale1 \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.locale1 string:Locale >/dev/null
}
stop_localed() { pkill -f "^$localed" || true; for _ in $(seq 100); do localed_up || break; sleep 0.05; done; }

startup_ms() {  # startup_ms BUS BINARY TITLE
  DBUS_SYSTEM_BUS_ADDRESS=$1 /usr/bin/python3 "$(dirname "$0")/mapped.py" "$3" "$2"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf '%-28s %12s %12s %8s\n' "system bus" program_ms minimal_ms ratio
for case in none running on-demand; do
  : >"$work/p" ; : >"$work/m"
  address=$bus
  [ "$case" == none ] && address=unix:path=$work/no_bus_here
  for _ in $(seq "$runs"); do
    case $case in running) localed_up || start_localed ;; on-demand) stop_localed ;; esac
    startup_ms "$address" "$program" ZIZOVUZAZAR >>"$work/p"
    startup_ms "$address" "$minimal" MINIMAL >>"$work/m"
  done
  p=$(median <"$work/p"); m=$(median <"$work/m")
  label=$case; [ "$case" == running ] && label="localed already running"; [ "$case" == on-demand ] && label="localed started on demand"
  printf '%-28s %12s %12s %8s\n' "$label" "$p" "$m" "$(awk -v a="$p" -v b="$m" 'BEGIN { printf "%.2f", a / b }')"
done
