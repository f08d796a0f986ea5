#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a minimal Qt window and against its own
# form built with Qt alone, both built the same way (MinimalWindow.cpp and FormWindow.cpp, by
# the same cross compiler and link options against the same toolkit, run from the same
# folder), interleaved, on a virtual X server of its own with openbox, in a fresh Wine prefix
# of its own whose server stays up between the starts. Each start is timed by the X server's
# events (startup.py): to the window mapped, first exposed and first drawn; with the
# processor time of the Wine process by then, the processor time the Wine server spent
# meanwhile (on the process's behalf for the most part), and the process's resident memory
# once it has settled. Prints per window the median, minimum–maximum and interquartile range
# of each, and the ratios of the medians (startup_stats.py). Measured, never judged.
# Everything runs on the cores in CORES (default 6,7; empty for any), kept from the others.
# Usage: bench/windows-startup.sh [RUNS]   (after scripts/build-windows, which makes the zip)
set -euo pipefail
runs=${1:-10}
cores=${CORES-6,7}
if [ -n "$cores" ] && [ -z "${STARTUP_BENCH_PINNED:-}" ]; then
  STARTUP_BENCH_PINNED=1 exec taskset -c "$cores" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$root/tests/support/wine.sh"
for tool in wine wineboot wineserver Xvfb openbox unzip cmake ninja x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || { echo "windows-startup: $tool is missing"; exit 1; }
done
zips=("$root"/build/windows/Zizovuzazar-*-windows-x86_64.zip)
[ -f "${zips[0]}" ] || { echo "windows-startup: no zip in build/windows (scripts/build-windows makes it)"; exit 1; }
qt=$("$root/scripts/build-windows-toolkit")

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
. "$root/tests/support/xserver.sh"
. "$here/interleaved.sh"
trap 'end_wine; stop_xserver; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

# The minimal window and the form alone, built as the program is.
mkdir -p "$work/minimal"
cat >"$work/minimal/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(yardsticks LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
qt_add_executable(minimal_window WIN32 $here/MinimalWindow.cpp)
target_link_libraries(minimal_window PRIVATE Qt6::Widgets)
qt_add_executable(form_window WIN32 $here/FormWindow.cpp)
set_target_properties(form_window PROPERTIES AUTOUIC ON AUTOUIC_SEARCH_PATHS $root/ui)
target_include_directories(form_window PRIVATE $here/form)
target_link_libraries(form_window PRIVATE Qt6::Widgets)
EOF
cmake -S "$work/minimal" -B "$work/minimal/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" -DZIZ_WINDOWS_ROOT="$qt" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  >"$work/minimal.log" 2>&1 && cmake --build "$work/minimal/build" >>"$work/minimal.log" 2>&1 ||
  { echo "windows-startup: building the minimal window and the form failed:"; tail -n 5 "$work/minimal.log"; exit 1; }

# Both from the program's own folder, as the zip lays it out.
unzip -q "${zips[0]}" -d "$work/app"
folder=$(find "$work/app" -mindepth 1 -maxdepth 1 -type d | head -1)
cp "$work/minimal/build/minimal_window.exe" "$work/minimal/build/form_window.exe" "$folder/"

start_xserver
# The server stays between the starts, as it does on a desktop where Wine programs run.
mkdir -p "$WINEPREFIX"
wineserver -p
booted=$SECONDS
timeout 120 wineboot -i >/dev/null 2>&1 || { echo "windows-startup: wineboot -i failed or took over 120 s"; exit 1; }
echo "a fresh Wine prefix in $((SECONDS - booted)) s"

# The prefix's server: the process named wineserver (wineserver64 on Debian 12) whose folder
# is the prefix's server folder, where it works.
id=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
server=""
for process in /proc/[0-9]*; do
  case $(cat "$process/comm" 2>/dev/null) in wineserver*) ;; *) continue ;; esac
  case $(readlink "$process/cwd" 2>/dev/null) in */"$id") server=${process#/proc/}; break ;; esac
done
[ -n "$server" ] || { echo "windows-startup: the prefix's server is not running"; exit 1; }

names=(minimal form program)
titles=(MINIMAL FORM ZIZOVUZAZAR)
commands=("$folder/minimal_window.exe" "$folder/form_window.exe" "$folder/Zizovuzazar.exe")
start() { /usr/bin/python3 "$here/startup.py" --server "$server" "${titles[$1]}" wine "${commands[$1]}"; }
# The first start of each reads the libraries from disk and fills Wine's caches.
for i in 0 1 2; do echo "first start of ${names[i]}: $(start "$i" | cut -d' ' -f1,3) ms (mapped, frame)"; done
mkdir -p "$work/times"
interleaved_runs "$runs" "$work/times"
/usr/bin/python3 "$here/startup_stats.py" \
  "start-up under Wine in ms, memory in MiB, over $runs interleaved runs${cores:+ on cores $cores}" \
  mapped,exposed,first_frame,cpu_to_frame,rss_mib,server_cpu form/minimal,program/minimal,program/form "${files[@]}"
