# Sourced by the scripts that run Wine: where no wineserver is on the PATH, as with Debian's
# Wine from 10.0~repack-12 on, which keeps it in Wine's own folder alone, that folder goes at
# the end of the PATH (the wine on the PATH stays first).
if ! command -v wineserver >/dev/null; then
  for wine_folder in "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)/wine" /usr/lib/wine; do
    if [ -x "$wine_folder/wineserver" ]; then
      export PATH=$PATH:$wine_folder
      break
    fi
  done
  unset wine_folder
fi

# windows_version VERSION [LOCALE]: the Windows version that the prefix's programs are told, as
# winecfg names it (win7, win81, win10), by a Wine process under LOCALE where given. A new
# prefix of Debian 12's Wine says Windows 7, where the installer refuses to install.
windows_version() { timeout 60 env ${2:+LC_ALL="$2"} wine winecfg /v "$1" >/dev/null 2>&1; }

# Debian's Wine 10 aborts ("free(): invalid pointer") whenever TMPDIR is set, so Wine runs
# without it, and its server keeps its socket where it does by default: in a folder of /tmp,
# "server-DEVICE-INODE" of the prefix (in wine-XXXXXX with Debian's Wine), which it leaves
# behind when it ends.
unset TMPDIR
# end_wine: ends the server of WINEPREFIX and takes away its folder in /tmp.
end_wine() {
  local id folder
  id=$(stat -c '%d %i' "$WINEPREFIX" 2>/dev/null) && id=$(printf 'server-%x-%x' $id)
  timeout -k 5 20 wineserver -k >/dev/null 2>&1 || true  # no server left is no failure (set -e)
  [ -n "$id" ] || return 0
  for folder in /tmp/wine-*/"$id" "/tmp/.wine-$(id -u)/$id"; do
    [ -d "$folder" ] || continue
    rm -rf "$folder"
    rmdir "$(dirname "$folder")" 2>/dev/null || true
  done
  return 0
}
