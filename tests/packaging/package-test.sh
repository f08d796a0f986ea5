#!/usr/bin/env bash
# Builds the Debian source and binary packages in a copy of the tree, as a developer would
# with dpkg-buildpackage, and checks them as a user's machine would see them: validators,
# the files the package holds, lintian on everything built, the protections of the program,
# then a start of the program from its desktop entry's command in a real X server, unpacked
# into a folder of its own. The tests are left to the test command (nocheck); the
# clean-system build runs them, and installs and purges the package with apt in systems of
# its own (scripts/test-package): this machine's packages are never touched, whether or not
# it has the program installed.
# Usage: package-test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
failures=0
passes=0
. "$source/tests/support/xserver.sh"
. "$source/tests/support/driver.sh"
. "$source/tests/support/package-build.sh"
. "$source/tests/support/protections.sh"
own_home "$work"
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null; stop_xserver; rm -rf "$work"' EXIT

app_id=io.zizovuzazar.zizovuzazar
copy_source "$source" "$work/zizovuzazar"
# With the Build-Depends present, the build needs no network: as root, it gets none.
offline=()
[ "$(id -u)" -ne 0 ] || offline=(unshare --net)
(cd "$work/zizovuzazar" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" "${offline[@]}" dpkg-buildpackage -us -uc -Pnocheck) \
  >"$work/build.log" 2>&1
package=$(ls "$work"/zizovuzazar_*.deb 2>/dev/null | head -1)
check "package built" "yes" "$([ -f "$package" ] && echo yes || echo no)"
[ -f "$package" ] || { tail -40 "$work/build.log"; echo "$passes passed, $failures failed"; exit 1; }
arch=$(dpkg --print-architecture)
check "files built" "zizovuzazar-dbgsym_1.0.0_$arch.deb zizovuzazar_1.0.0.dsc zizovuzazar_1.0.0.tar.xz zizovuzazar_1.0.0_$arch.buildinfo zizovuzazar_1.0.0_$arch.changes zizovuzazar_1.0.0_$arch.deb" \
  "$(cd "$work" && ls -d zizovuzazar?* | sort | tr '\n' ' ' | sed 's/ $//')"
check "tests left out with nocheck" "" "$(grep -E 'tests passed|ctest' "$work/build.log")"
check "source without build folders" "" "$(tar -tf "$work"/zizovuzazar_*.tar.xz | grep -E '^zizovuzazar/(build|obj-[^/]*|debian/zizovuzazar)/')"

check "desktop entry valid" "" "$(desktop-file-validate "$source/packaging/$app_id.desktop" 2>&1)"
check "metainfo valid" "0" "$(appstreamcli validate --no-net "$source/packaging/$app_id.metainfo.xml" >"$work/as.log" 2>&1; echo $?)"
grep -E '^[EW]:' "$work/as.log" && check "metainfo without errors or warnings" "" "$(grep -E '^[EW]:' "$work/as.log")"

expected="./usr/bin/Zizovuzazar
./usr/share/applications/$app_id.desktop
./usr/share/doc/zizovuzazar/changelog.gz
./usr/share/doc/zizovuzazar/copyright
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/32x32/apps/$app_id.png
./usr/share/icons/hicolor/64x64/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/it/man1/Zizovuzazar.1.gz
./usr/share/man/man1/Zizovuzazar.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
check "files in the package" "$expected" "$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $6}' | sort)"
check "dependencies derived from the binary" "yes" \
  "$(dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' && echo yes || echo no)"
check "lintian on the source and both binary packages" "" "$(lintian_findings "$work"/zizovuzazar_*.changes)"
# The packaged program has a package's protections, and searches no folder of its own.
dpkg-deb -x "$package" "$work/unpacked"
check "protections of the packaged program" "" \
  "$(missing_protections "$work/unpacked/usr/bin/Zizovuzazar" "$(ls "$work"/zizovuzazar/obj-*/app/Zizovuzazar)")"
# The debug symbols are those of the very binary: found by its build id.
build_id=$(readelf -n "$work/unpacked/usr/bin/Zizovuzazar" | sed -n 's/.*Build ID: //p')
check "debug symbols of the packaged program" "./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" \
  "$(dpkg-deb -c "$work"/zizovuzazar-dbgsym_*.deb | awk '{print $6}' | grep '\.debug$')"

# The desktop entry's command, started as a desktop starts it, with the unpacked program's
# folder first on the PATH: the window must come, and from that very program, not from one
# this machine may have installed.
start_xserver || { echo "$passes passed, $((failures + 1)) failed"; exit 1; }
command=$(sed -n 's/^Exec=//p' "$work/unpacked/usr/share/applications/$app_id.desktop")
PATH="$work/unpacked/usr/bin:$PATH" $command >"$work/program.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZIZOVUZAZAR$' | head -1)
check "window of the unpacked program" "yes" "$([ -n "$window" ] && echo yes || echo no)"
check "program started by the desktop entry" "$work/unpacked/usr/bin/Zizovuzazar" "$(readlink "/proc/$pid/exe")"
kill -TERM "$pid" 2>/dev/null
finish "exit code of the unpacked program"
pid=""
[ "$failures" -eq 0 ] || cat "$work/program.log"
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
