# Sourced by the scripts that build the Debian package: a copy of the source tree to build
# in (dpkg-buildpackage writes into the tree and beside it), and the check that lintian,
# pedantic and with experimental tags, finds nothing to say.

# Copies the tree at SOURCE into DEST, leaving out version control and build folders.
copy_source() {  # copy_source SOURCE DEST
  mkdir -p "$2"
  tar -C "$1" --exclude-vcs --exclude=./build --exclude='./obj-*' --exclude=./debian/zizovuzazar \
      --exclude=./debian/.debhelper -cf - . | tar -C "$2" -xf -
}

# Prints lintian's errors, warnings, pedantic and experimental tags on the given files.
lintian_findings() {  # lintian_findings FILE...
  lintian --pedantic -E --info --tag-display-limit 0 "$@" 2>&1 | grep -E '^[EWPX]: ' || true
}
