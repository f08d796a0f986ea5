#!/usr/bin/env bash
# A second Windows build of this tree, in another folder at another time: the zip and the
# installer must be the same bytes as the first build's. Then that second build is signed with
# a throwaway certificate, and each signature checked, the uninstaller's as the installer
# writes it under Wine; a key of another certificate and a missing one must fail in one line
# and leave the files as they were.
# Usage: second-build.sh FIRST   (FIRST: the first build's folder, build/windows of this tree)
set -uo pipefail
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: $0 FIRST (the first build's build/windows)" >&2; exit 2; }
first=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)
. "$here/../support/wine.sh"
for tool in openssl osslsigncode unzip zipinfo cmp x86_64-w64-mingw32-objdump wine wineboot wineserver; do
  command -v "$tool" >/dev/null || { echo "FAIL the second Windows build: $tool is missing"; exit 1; }
done
. "$here/../support/driver.sh"
begin_tally
unset TMPDIR  # Wine runs without it (tests/support/wine.sh)
# A Wine prefix of the test's own, for the signed installer; its server ends with the test.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'end_wine; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

artefacts() {  # artefacts BUILD: the zip and the installer of BUILD
  find "$1" -maxdepth 1 -type f \( -name 'Zizovuzazar-*-windows-x86_64.zip' -o -name 'Zizovuzazar-*-setup.exe' \) | sort
}
sums() { local file; for file in $(artefacts "$1"); do echo "$(sha256sum <"$file" | cut -c1-64)  $(basename "$file")"; done; }
[ "$(artefacts "$first" | wc -l)" -eq 2 ] || { fail "the first build in $first: not one zip and one installer"; summary; exit; }

# The tree as it stands, uncommitted changes too, in a folder of another name and length; the
# first build took its time from the last commit (or SOURCE_DATE_EPOCH), and so does this one.
copy=$work/another/place/zizovuzazar
mkdir -p "$copy"
tree_files() {  # the tree's files, NUL-separated: git's where it is a checkout, else all but build/
  if git -C "$tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$tree" ls-files -z --cached --others --exclude-standard
  else
    (cd "$tree" && find . -path ./build -prune -o -type f -print0)
  fi
}
(cd "$tree" && tree_files | tar --null -T - -c) | tar -x -C "$copy" || { fail "copying the tree to $copy"; summary; exit; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$tree" log -1 --format=%ct 2>/dev/null)}
[ -n "$epoch" ] || { fail "the time of the sources: not a git checkout, and no SOURCE_DATE_EPOCH"; summary; exit; }
build() { (cd "$copy" && SOURCE_DATE_EPOCH=$epoch scripts/build-windows) >>"$work/build.log" 2>&1; }
build || { fail "the second build: $(grep -E 'build-windows|make-' "$work/build.log" | tail -1)"; summary "$work/build.log"; exit; }
second=$copy/build/windows
echo "first build:"; sums "$first" | sed 's/^/  /'
echo "second build:"; sums "$second" | sed 's/^/  /'
# Where two builds differ: the files of the zips that differ, each with its sizes, how many of
# its bytes differ and from where, and for a program or DLL the lines of its headers that do.
differences() {  # differences FIRST SECOND
  local zip a=$work/differences/first b=$work/differences/second name
  mkdir -p "$a" "$b"
  for zip in "$a=$1" "$b=$2"; do
    unzip -q -o "$(artefacts "${zip#*=}" | grep '\.zip$')" -d "${zip%%=*}" || { echo "  the zip of ${zip#*=} does not unpack"; return; }
  done
  (cd "$a" && find . -type f | sort) >"$work/differences/first.list"
  (cd "$b" && find . -type f | sort) >"$work/differences/second.list"
  comm -23 "$work/differences/first.list" "$work/differences/second.list" | sed 's|^\./|  in the first zip alone: |'
  comm -13 "$work/differences/first.list" "$work/differences/second.list" | sed 's|^\./|  in the second zip alone: |'
  while IFS= read -r name; do
    [ -n "$name" ] && ! cmp -s "$a/$name" "$b/$name" || continue
    echo "  ${name#./}: $(stat -c %s "$a/$name") and $(stat -c %s "$b/$name") bytes, $(cmp -l "$a/$name" "$b/$name" 2>/dev/null | wc -l) differ, the first at byte $(cmp "$a/$name" "$b/$name" 2>/dev/null | sed -nE 's/.* byte ([0-9]+).*/\1/p')"
    case "$name" in
      *.exe | *.dll)
        (cd "$a" && x86_64-w64-mingw32-objdump -x "$name") >"$work/differences/first.headers" 2>&1
        (cd "$b" && x86_64-w64-mingw32-objdump -x "$name") >"$work/differences/second.headers" 2>&1
        diff "$work/differences/first.headers" "$work/differences/second.headers" | grep '^[<>]' | head -n 8 | sed 's/^/    /' ;;
    esac
  done <<<"$(comm -12 "$work/differences/first.list" "$work/differences/second.list")"
  # The same files, yet other bytes: the zip's own records (times, attributes, order).
  if ! cmp -s "$(artefacts "$1" | grep '\.zip$')" "$(artefacts "$2" | grep '\.zip$')" &&
     [ -z "$(comm -3 "$work/differences/first.list" "$work/differences/second.list")" ] && diff -rq "$a" "$b" >/dev/null; then
    echo "  the zips hold the same files; their records differ:"
    zipinfo -l "$(artefacts "$1" | grep '\.zip$')" | sed 1d >"$work/differences/first.records"
    zipinfo -l "$(artefacts "$2" | grep '\.zip$')" | sed 1d >"$work/differences/second.records"
    diff "$work/differences/first.records" "$work/differences/second.records" | grep '^[<>]' | head -n 8 | sed 's/^/    /'
  fi
  cmp -s "$(artefacts "$1" | grep 'setup\.exe$')" "$(artefacts "$2" | grep 'setup\.exe$')" ||
    echo "  the installers: $(stat -c %s "$(artefacts "$1" | grep 'setup\.exe$')") and $(stat -c %s "$(artefacts "$2" | grep 'setup\.exe$')") bytes"
}
check "the second build: the same zip and installer, byte for byte" "$(sums "$first")" "$(sums "$second")"
[ "$(sums "$first")" == "$(sums "$second")" ] || { echo "where they differ:"; differences "$first" "$second"; }

# A throwaway code-signing certificate, valid for a day.
openssl req -x509 -newkey rsa:3072 -nodes -days 1 -subj "/CN=Zizovuzazar test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 &&
  openssl req -x509 -newkey rsa:3072 -nodes -days 1 -subj "/CN=Another" \
    -keyout "$work/other-key.pem" -out "$work/other-cert.pem" >/dev/null 2>&1 ||
  { fail "making the throwaway certificates"; summary; exit; }

# A key that does not belong to the certificate, and a certificate that is not there: the build
# stops in one line that names it, and nothing it made is signed or half signed.
before=$(sums "$second")
refused() {  # refused CERT KEY: the build's last line, and whether the files stayed as they were
  local status
  (cd "$copy" && SOURCE_DATE_EPOCH=$epoch ZIZ_SIGN_CERT=$1 ZIZ_SIGN_KEY=$2 scripts/build-windows) >"$work/refused.log" 2>&1
  status=$?
  [ "$status" -ne 0 ] && echo "failed" || echo "exit code $status"
  grep -c . <(grep -E '^(sign|build-windows|make-)' "$work/refused.log")
  grep -E '^sign: ' "$work/refused.log" | sed -E 's|/[^ ]*/||g'
  find "$copy/build/windows" -name '*.signing.*' | sed 's/.*/a half-signed file left: &/'
}
check "signing with another certificate's key: stops in one line naming it" \
  $'failed\n1\nsign: the key key.pem does not belong to the certificate other-cert.pem' \
  "$(refused "$work/other-cert.pem" "$work/key.pem")"
check "signing with a certificate that is missing: stops in one line naming it" \
  $'failed\n1\nsign: cannot read missing.pem' "$(refused "$work/missing.pem" "$work/key.pem")"
check "after the refusals: the files as they were" "$before" "$(sums "$second")"

# Signed: the program, its uninstaller inside the installer, and the installer itself.
(cd "$copy" && SOURCE_DATE_EPOCH=$epoch ZIZ_SIGN_CERT=$work/cert.pem ZIZ_SIGN_KEY=$work/key.pem scripts/build-windows) \
  >"$work/signed.log" 2>&1 || { fail "the signed build: $(tail -1 "$work/signed.log")"; summary "$work/signed.log"; exit; }
check "the signed build says so" "yes" "$(grep -q '^build-windows: signed with .*Zizovuzazar test signing' "$work/signed.log" && echo yes || echo no)"
verified() {  # verified FILE: osslsigncode's verdict, with the signer and the digest
  local output
  output=$(osslsigncode verify -CAfile "$work/cert.pem" -in "$1" 2>&1)
  echo "$1" >>"$work/verify.log"; echo "$output" >>"$work/verify.log"
  grep -qE '^Signature verification: ok' <<<"$output" && echo -n "ok" || echo -n "not verified"
  grep -qiE '^[[:space:]]*Message digest algorithm[[:space:]]*:[[:space:]]*SHA256' <<<"$output" && echo -n ", SHA-256"
  grep -qE 'Subject: .*CN ?= ?Zizovuzazar test signing' <<<"$output" && echo -n ", by the test's certificate"
  echo
}
signed_by="ok, SHA-256, by the test's certificate"
installer=$(artefacts "$second" | grep 'setup\.exe$')
unzip -q -o "$(artefacts "$second" | grep '\.zip$')" -d "$work/zip" 2>/dev/null
check "the signature of the program in the zip" "$signed_by" "$(verified "$(find "$work/zip" -name Zizovuzazar.exe)")"
check "the signature of the installer" "$signed_by" "$(verified "$installer")"
# What Windows checks: the installed uninstaller, as the installer writes it.
timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 && windows_version win10 &&
  timeout 120 wine "$installer" /S >"$work/setup.log" 2>&1 ||
  fail "installing the signed installer silently under Wine"
installed="$WINEPREFIX/drive_c/Program Files/Zizovuzazar"
check "the signature of the uninstaller it writes" "$signed_by" "$(verified "$installed/Uninstall.exe")"
check "the signature of the program it installs" "$signed_by" "$(verified "$installed/Zizovuzazar.exe")"
grep -E '^Signature verification|^[[:space:]]*Message digest algorithm|Subject:' "$work/verify.log" | sort | uniq -c | sed 's/^/  /'
summary "$work/signed.log"
