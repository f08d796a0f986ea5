# Sourced by driver.sh: own_home gives a test a home of its own; begin_tally calls it.

# own_home FOLDER: HOME, the desktop's folders (XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME,
# XDG_STATE_HOME), a private XDG_RUNTIME_DIR and TMPDIR, all made under FOLDER and exported,
# so that what the window managers, compositors, the screen reader, the settings daemons and
# the program write for their user (settings, caches, locks, sockets) goes with FOLDER and
# never into the user's own. A test that cannot have them says so and fails: it never falls
# back to the user's.
# The locale is the test's too, C.UTF-8, which every system has: what the program writes (the
# decimal separator of a count among it) and what the desktop's programs say then never depend
# on the locale of the shell that runs the test. A test of another locale names it.
own_home() {
  local folder=$1
  if [ -z "$folder" ] || [ ! -d "$folder" ] ||
     ! mkdir -p "$folder/home" "$folder/config" "$folder/cache" "$folder/data" "$folder/state" "$folder/tmp" ||
     ! { [ -d "$folder/runtime" ] || mkdir -m 700 "$folder/runtime"; }; then
    echo "FAIL no home and runtime folder of the test's own could be made in '${folder}'" >&2
    exit 1
  fi
  export HOME=$folder/home XDG_CONFIG_HOME=$folder/config XDG_CACHE_HOME=$folder/cache \
         XDG_DATA_HOME=$folder/data XDG_STATE_HOME=$folder/state XDG_RUNTIME_DIR=$folder/runtime \
         TMPDIR=$folder/tmp
  local variable
  for variable in LC_ALL LANGUAGE $(compgen -e LC_); do unset "$variable"; done
  export LANG=C.UTF-8
}
