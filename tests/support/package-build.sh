# Sourced by the scripts that build the Debian package: a copy of the source tree to build
# in (dpkg-buildpackage writes into the tree and beside it), and the check that lintian,
# pedantic and with experimental tags, finds nothing to say.

# Copies the tree at SOURCE into DEST, leaving out version control and build folders.
copy_source() {  # copy_source SOURCE DEST
  mkdir -p "$2"
  tar -C "$1" --exclude-vcs --exclude=./build --exclude='./obj-*' --exclude=./debian/zizovuzazar \
      --exclude=./debian/.debhelper -cf - . | tar -C "$2" -xf -
}

# Two pedantic tags of unstable's lintian that one debian/ for every release cannot avoid: the
# fields they call redundant are needed by Debian 12's dpkg (1.21 defaults to no Priority and
# to root for the binary targets), and an override of them is an error ("alien-tag") to the
# lintian of Debian 12 and 13, which do not know the tags.
accepted_findings='^P: zizovuzazar source: redundant-(priority-optional|rules-requires-root-no)-field '

# Prints lintian's errors, warnings, pedantic and experimental tags on the given files, but
# for the two above.
lintian_findings() {  # lintian_findings FILE...
  lintian --pedantic -E --info --tag-display-limit 0 "$@" 2>&1 | grep -E '^[EWPX]: ' | grep -vE "$accepted_findings" || true
}
