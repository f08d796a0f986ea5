# Sourced by the scripts that build the Debian package: a copy of the source tree to build
# in (dpkg-buildpackage writes into the tree and beside it), and the check that lintian,
# pedantic and with experimental tags, finds nothing to say.

# Copies the tree at SOURCE into DEST, leaving out version control and build folders.
copy_source() {  # copy_source SOURCE DEST
  mkdir -p "$2"
  # (Never into what is mounted below it: a system's /proc, /dev or /sys.)
  tar -C "$1" --one-file-system --exclude-vcs --exclude=./build --exclude='./obj-*' --exclude=./debian/zizovuzazar \
      --exclude=./debian/.debhelper -cf - . | tar -C "$2" -xf -
}

# Two pedantic tags of unstable's lintian that one debian/ for every release cannot avoid. The
# fields they call redundant are needed by Debian 12's dpkg (1.21 gives no Priority, "unknown"
# in the .dsc, and builds the binary targets as root without them), and Debian 12's and 13's
# lintian want them (recommended-field, silent-on-rules-requiring-root); an override of either
# tag is an error to those two, which do not know the tags ("alien-tag", never overridable).
accepted_findings='^P: zizovuzazar source: redundant-(priority-optional|rules-requires-root-no)-field '

# Prints lintian's errors, warnings, pedantic and experimental tags on the given files, but
# for the two above; or, when lintian itself fails (an unreadable file, a crash), that it did,
# so that a run that checked nothing never passes.
lintian_findings() {  # lintian_findings FILE...
  local output status scratch
  # Its temporary files (mldbm-elf-*) in a folder of the test's own, which goes after it.
  scratch=$(mktemp -d) || { echo "no temporary folder for lintian could be made"; return; }
  output=$(TMPDIR=$scratch lintian --pedantic -E --info --tag-display-limit 0 --fail-on none "$@" 2>&1)
  status=$?
  rm -rf "$scratch"
  [ "$status" -eq 0 ] || { echo "lintian failed (exit $status): $(grep -v '^running with root' <<<"$output" | tail -1)"; return; }
  grep -E '^[EWPX]: ' <<<"$output" | grep -vE "$accepted_findings" || true
}
