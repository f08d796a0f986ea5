# Sourced by the tests that change the desktop's resolution as a settings daemon publishes it
# (Xft/DPI, through xsettingsd), after driver.sh: $xsettings_pid is the daemon's once it runs,
# for the test to stop; its files go to $work.
# xsettings DPI: the daemon publishes DPI (dots per inch); waits until the X server holds it.
xsettings() {
  echo "Xft/DPI $(($1 * 1024))" >"$work/xsettingsd.conf"
  if [ -z "${xsettings_pid:-}" ]; then
    xsettingsd -c "$work/xsettingsd.conf" >>"$work/xsettingsd.log" 2>&1 &
    xsettings_pid=$!
  else
    kill -HUP "$xsettings_pid"
  fi
  wait_until "the X settings to publish Xft/DPI $1" 10 published_dpi "$1" >/dev/null
}
published_dpi() {
  /usr/bin/python3 - "$1" <<'EOF_DPI'
import struct, sys
from Xlib import X, display
screen = display.Display()
owner = screen.get_selection_owner(screen.intern_atom("_XSETTINGS_S0"))
data = owner.get_full_property(screen.intern_atom("_XSETTINGS_SETTINGS"), X.AnyPropertyType) if owner else None
blob = bytes(data.value) if data else b""
# The one integer setting that follows the name "Xft/DPI" (little-endian, as xsettingsd writes).
at = blob.find(b"Xft/DPI")
value = struct.unpack_from("<i", blob, at + 8 + 4)[0] // 1024 if at >= 0 else None
print(f"Xft/DPI {value}")
sys.exit(0 if value == int(sys.argv[1]) else 1)
EOF_DPI
}
