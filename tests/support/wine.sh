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

# windows_version VERSION: the Windows version that the prefix's programs are told, as
# winecfg names it (win7, win81, win10). A new prefix of Debian 12's Wine says Windows 7,
# where the installer refuses to install.
windows_version() { timeout 60 wine winecfg /v "$1" >/dev/null 2>&1; }
