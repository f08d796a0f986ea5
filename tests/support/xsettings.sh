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
  /usr/bin/python3 - "$1" "$(dirname "${BASH_SOURCE[0]}")" <<'EOF_DPI'
import sys
sys.path.insert(0, sys.argv[2])
from drive.x11 import X11View
value = X11View().published_dpi()
print(f"Xft/DPI {value}")
sys.exit(0 if value == int(sys.argv[1]) else 1)
EOF_DPI
}
