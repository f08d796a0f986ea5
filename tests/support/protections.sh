# Sourced by the tests that check a built program's protections: what Debian's hardened
# builds give (hardening-check's five checks), and no library search path of its own.

# Prints each protection that PROGRAM lacks, and its search path if it has one; nothing when
# it has them all.
missing_protections() {  # missing_protections PROGRAM
  hardening-check "$1" |
    grep -E '^ (Position Independent Executable|Stack protected|Fortify Source functions|Read-only relocations|Immediate binding):' |
    grep -v ': yes'
  readelf -d "$1" | grep -E 'RPATH|RUNPATH'
  return 0
}
