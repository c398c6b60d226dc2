#!/bin/sh
# Links one of our shared libraries so that it binds, besides its own
# functions (-Bsymbolic-functions), its own vtables and type information
# (_ZTV, _ZTI, _ZTS) inside itself; every other variable stays shared with the
# program and the other libraries the usual way.
#
#   link_bound.sh OUTPUT COMPILER ARGS...   (the link command as CMake gives it)
#
# Without it each vtable and type_info a library uses is looked up by name in
# every loaded object at the program's start (about 1,100 look-ups for the
# base library).  Bound inside the library, a class's vtable and type_info may
# exist twice (the program's copy and the library's): their contents are the
# same, and type_info compares by the mangled name, so dynamic_cast, catch and
# typeid work across the two.  Variables are left alone on purpose: an inline
# function's static variable, a static data member or a variable the program
# copies must stay one object for the program and every library.
#
# The rule as a dynamic list: the library's defined global symbols that are
# no function and no vtable or type information stay preemptible; the linker
# binds everything else locally.  The list is read from the objects and
# archives of the link; a command without -Wl,-Bsymbolic-functions runs as
# given.
set -eu
out=$1
shift
case " $* " in
  *" -Wl,-Bsymbolic-functions "*) ;;
  *) exec "$@" ;;
esac
list="$out.dynlist"
inputs=$(mktemp)
trap 'rm -f "$inputs"' EXIT
for a in "$@"; do
  case $a in
    @*) tr ' ' '\n' < "${a#@}" | grep -E '\.(o|a)$' >> "$inputs" || true ;;
    *.o|*.a) printf '%s\n' "$a" >> "$inputs" ;;
  esac
done
{
  # (a name nothing defines, so that a library without such symbols gets a
  # list the linker takes)
  echo "{"
  echo "  \"qx_link_bound_no_variable\";"
  if [ -s "$inputs" ]; then
    # readelf -s: Num Value Size Type Bind Vis Ndx Name
    xargs readelf -sW < "$inputs" 2>/dev/null |
      awk 'NF >= 8 && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK" || $5 == "UNIQUE") &&
           $4 != "FUNC" && $4 != "IFUNC" && $4 != "FILE" && $4 != "SECTION" && $8 !~ /^_ZT[VIS]/ { print "  \"" $8 "\";" }' |
      sort -u
  fi
  echo "};"
} > "$list.tmp"
mv "$list.tmp" "$list"
rm -f "$inputs"
trap - EXIT
for a in "$@"; do
  if [ "$a" = "-Wl,-Bsymbolic-functions" ]; then
    set -- "$@" "-Wl,--dynamic-list=$list"
  else
    set -- "$@" "$a"
  fi
  shift
done
exec "$@"
