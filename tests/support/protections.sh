# Sourced by the tests that check a built program's protections: every check of the release's
# hardening-check that belongs to the program's architecture, and no library search path of
# its own.
#
# Two of the checks read what the program's code does rather than the flags it was built with,
# so where they say "unknown" or "no" the program's own compile units are asked instead:
#  - stack clash protection shows only in functions whose frames exceed a page, which this
#    program has none of: "unknown" passes when every compile unit was built with
#    -fstack-clash-protection;
#  - the linker marks a program as ready for control-flow (x86-64: IBT, SHSTK) or branch
#    (arm64: BTI, PAC) protection only when every object it links has the mark, and Debian's
#    C library start files (Scrt1.o, crti.o, crtn.o) have none: "no" passes when those start
#    files lack the mark and every compile unit of the program was built with the flag.
# The compile units are read from the debug information of UNSTRIPPED (the program itself, or
# its unstripped build when PROGRAM is the stripped, packaged one).

# The options of each of the program's compile units, one unit a line.
compile_units() {  # compile_units UNSTRIPPED
  readelf --debug-dump=info "$1" 2>/dev/null | sed -nE 's/.*DW_AT_producer *:( \(indirect string[^)]*\):)? *//p'
}

# Whether every compile unit of UNSTRIPPED that was compiled as C++ (the program's own) has FLAG.
built_with() {  # built_with UNSTRIPPED FLAG
  local units
  units=$(compile_units "$1" | grep '^GNU C++')
  [ -n "$units" ] && ! grep -vqF -- " $2" <<<"$units" && ! grep -qF -- " $2=none" <<<"$units"
}

# Whether the C library's start files, as the compiler COMPILER links them, lack MARK.
start_files_lack() {  # start_files_lack COMPILER MARK
  local file
  for file in Scrt1.o crti.o crtn.o; do
    readelf -n "$("$1" -print-file-name="$file")" 2>/dev/null | grep -qF "feature: $2" && return 1
  done
  return 0
}

# Prints each protection that PROGRAM lacks, as hardening-check words it, and its search path
# if it has one; nothing when it has them all. COMPILER is the one that built it (g++).
missing_protections() {  # missing_protections PROGRAM [UNSTRIPPED [COMPILER]]
  local program=$1 unstripped=${2:-$1} compiler=${3:-g++} machine line
  # (hardening-check says nothing of a file it cannot read, which would read as no fault.)
  [ -f "$program" ] || { echo "no program at $program"; return 0; }
  machine=$(readelf -h "$program" | sed -nE 's/^ *Machine: *//p')
  hardening-check "$program" 2>/dev/null | tail -n +2 | while IFS= read -r line; do
    case "$line" in
      *": yes"*) ;;
      " Stack clash protection: unknown"*)
        built_with "$unstripped" -fstack-clash-protection || echo "$line" ;;
      " Control flow integrity: no"*)
        [[ "$machine" == *X86-64* ]] || continue
        start_files_lack "$compiler" "IBT, SHSTK" && built_with "$unstripped" -fcf-protection || echo "$line" ;;
      " Branch Protection: no"*)
        [[ "$machine" == *AArch64* ]] || continue
        start_files_lack "$compiler" "BTI, PAC" && built_with "$unstripped" -mbranch-protection=standard ||
          echo "$line" ;;
      *) echo "$line" ;;
    esac
  done
  readelf -d "$program" | grep -E 'RPATH|RUNPATH'
  return 0
}
