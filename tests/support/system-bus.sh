# Sourced (after wait.sh) by the test and the benchmark of the machine's locale service: a
# system bus of their own, which carries systemd-localed as the machine's bus does.

# start_system_bus FOLDER [SERVICES]: a bus daemon of the system bus's type, listening on
# FOLDER/system_bus_socket, on which every user may own and call every name (localed owns
# its name as root, the program calls it as any user); with SERVICES, a folder of service
# files, it starts their services when a call names them. Its log goes to FOLDER/bus.log.
# Leaves system_bus_pid and system_bus (its address); says what did not come and returns 1
# on a failure.
start_system_bus() {
  local folder=$1
  cat >"$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$folder/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  ${2:+<servicedir>$2</servicedir>}
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$folder/bus.conf" --nofork --nopidfile >"$folder/bus.log" 2>&1 &
  system_bus_pid=$!
  system_bus=unix:path=$folder/system_bus_socket
  wait_until "the system bus (PID $system_bus_pid) to listen on $folder/system_bus_socket" 10 \
    socket_there "$folder/system_bus_socket" "$system_bus_pid" >/dev/null
}
socket_there() {  # socket_there PATH PID: whether PATH is a socket, while PID runs
  [ -S "$1" ] && return 0
  gone "$2" >/dev/null && { echo "the bus ended: $(tail -n 1 "$(dirname "$1")/bus.log")"; return 1; }
  echo "no socket yet"
  return 1
}
