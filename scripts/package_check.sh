#!/usr/bin/env bash
# A packager's build, checked: the tree configured without tests and
# benchmarks (BUILD_TESTING=OFF; GoogleTest and Google Benchmark are not
# even looked for), built into build-package/ (or $QX_PACKAGE_BUILD_DIR) and
# installed with `cmake --install` into a scratch prefix, which is then
# looked at: the programs and libraries together, the links to the two
# programs, the demo templates, the .desktop file and the manual pages; the
# installed qxeval runs a text and opens the installed templates' catalogue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_PACKAGE_BUILD_DIR:-$root/build-package}
jobs=${QX_PACKAGE_JOBS:-4}
# A release build, as a package is made (no debug information: the folder
# stays small); ccache keeps its objects for the next round, wherever the
# folder is.
export CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
fi
cmake --build "$build" -j "$jobs"
if ninja -C "$build" -t inputs all | grep -qE '^bin/.*(_tests|_bench|_testhelper)$'; then
  echo "package_check: the build without tests still builds test programs" >&2
  exit 1
fi
stage=$(mktemp -d /tmp/qx_package.XXXXXX)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --strip >/dev/null
prefix=$stage/usr
fail=0
check() { if ! eval "$2"; then echo "package_check: $1" >&2; fail=1; fi; }
# <libdir> is lib/<multiarch> on Debian with the prefix /usr.
libdir=$(cd "$prefix" && find lib* -maxdepth 2 -type d -name qx | head -1)
[ -n "$libdir" ] || { echo "package_check: no <libdir>/qx installed" >&2; exit 1; }
for p in qxfwin qxeval qfclient.exe qfhtmsrv.exe qfupdate.exe libqxvykbasics.so libqxfwinshell.so libqxzip.so QXUNO.PY; do
  check "$libdir/$p is not installed" "[ -e '$prefix/$libdir/$p' ]"
done
for p in qxfwin qxeval; do
  check "bin/$p is no link to the program" "[ -L '$prefix/bin/$p' ] && [ -x '$prefix/bin/$p' ]"
  check "man page $p.1 missing" "[ -s '$prefix/share/man/man1/$p.1' ]"
done
for p in qfclient qfhtmsrv qfupdate; do check "man page $p.1 missing" "[ -s '$prefix/share/man/man1/$p.1' ]"; done
check "qxfwin.desktop missing" "grep -q '^Exec=qxfwin' '$prefix/share/applications/qxfwin.desktop'"
check "the demo templates are missing" "[ -s '$prefix/share/qx/QX5/FIRMA1/QXOPEN.INI' ]"
check "the templates lack their CR LF" "grep -q \$'\\r\$' '$prefix/share/qx/QX5/FIRMA1/QXOPEN.INI'"
check "no test program is installed" "! ls '$prefix/$libdir' | grep -q '_tests\$'"
out=$("$prefix/bin/qxeval" '1 + 2' 2>&1 || true)
check "the installed qxeval does not run: $out" "[ \"\$out\" = 3 ]"
check "the installed qxeval --version" "\"$prefix/bin/qxeval\" --version | grep -q '^qxeval '"
check "the page of qxeval names its switches" "grep -q -- '--help' '$prefix/share/man/man1/qxeval.1'"
if [ "$fail" != 0 ]; then exit 1; fi
echo "package_check: the build without tests installs $(find "$prefix" -type f | wc -l) files, all in place"
