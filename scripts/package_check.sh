#!/usr/bin/env bash
# A packager's build, checked: the tree configured without tests and
# benchmarks (BUILD_TESTING=OFF; GoogleTest and Google Benchmark are not
# even looked for), built into build-package/ (or $QX_PACKAGE_BUILD_DIR) and
# installed with `cmake --install` into a scratch prefix, which is then
# looked at: the programs and libraries together, the links to the two
# programs, the demo templates, the .desktop file and the manual pages; the
# installed qxeval runs a text; the installed qxfwin started without an
# installation says where it looked and names qxdemo (on its error output
# too); the installed qxdemo, run by an ordinary user (the clerk qxclerk
# that scripts/setup.sh makes, when this runs as root), makes the demo
# installation from the installed templates in a folder of that user's
# whose name holds a quote, where its qxeval opens the templates' catalogue
# and the start command qxdemo names starts qxfwin as that user with its
# temp folder inside the installation (never the machine's /QX5/TEMP).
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
check "bin/qxdemo is not installed" "[ -x '$prefix/bin/qxdemo' ]"
check "the demo's table script is missing" "[ -s '$prefix/share/qx/make_tables.txt' ]"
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
check "man page qxdemo.1 missing" "[ -s '$prefix/share/man/man1/qxdemo.1' ]"
check "the page of qxfwin does not tell how to make an installation" "grep -q 'qxdemo' '$prefix/share/man/man1/qxfwin.1'"
# Without an installation (HOME a scratch folder, no display).
rc=0
out=$(cd "$stage" && env -u DISPLAY -u QX_GUI_SCRIPT QX_GUI=headless HOME="$stage" timeout 60 "$prefix/bin/qxfwin" 2>&1) || rc=$?
check "the installed qxfwin without an installation ends with $rc: $out" "[ $rc = 1 ]"
check "the installed qxfwin without an installation does not say where it looked: $out" \
  "printf '%s' \"\$out\" | grep -q 'Keine Installation gefunden: Datei .*QXFIRMA.INI ($prefix/$libdir/FIRMA1/QXFIRMA.INI)'"
check "the installed qxfwin without an installation does not name qxdemo: $out" "printf '%s' \"\$out\" | grep -q qxdemo"
# The demo installation from the installed templates, made and started by
# an ordinary user in a folder of that user's.
home=$stage/home
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  id qxclerk >/dev/null 2>&1 || { echo "package_check: the user qxclerk is missing (scripts/setup.sh makes it)" >&2; exit 1; }
  chmod 755 "$stage"
  chown qxclerk:qxclerk "$home"
  as_user() { setpriv --reuid=qxclerk --regid=qxclerk --init-groups -- env HOME="$home" "$@"; }
else
  as_user() { env HOME="$home" "$@"; }
fi
demo="$home/Demo's QX"
if as_user timeout 1900 "$prefix/bin/qxdemo" "$demo" >"$stage/qxdemo.out" 2>&1; then
  check "qxdemo names no start: $(cat "$stage/qxdemo.out")" "grep -q 'The start: QX_DRIVE_Q=' '$stage/qxdemo.out'"
  check "qxdemo made no company table" "[ -s \"\$demo/QX5/FIRMA1/QXKTO.DBF\" ]"
  out=$(cd "$demo/QX5" && as_user QX_DRIVE_Q="$demo" timeout 120 ./qxeval '/TEMP=Q:\QX5\TEMP\' 'qxopen("QXOPEN.INI", "")' \
        'LEN(aINIQxDateien) > 10 .AND. SELECT("KTO") > 0 .AND. KTO->(LASTREC()) > 0' 2>&1 | tail -1 || true)
  check "the demo installation's qxeval does not open the catalogue: $out" "[ \"\$out\" = .t. ]"
  # The start as qxdemo names it, headless: the login, then System/Ende.
  start=$(sed -n 's/^qxdemo: .* The start: //p' "$stage/qxdemo.out")
  printf '%s\n' 'GuiTestScript({"demo", 13, {"MENUBAR", "System", "Ende"}})' >"$home/ende.txt"
  chmod 644 "$home/ende.txt"
  rc=0
  out=$(cd "$home" && as_user QX_GUI=headless QX_GUI_SCRIPT="$home/ende.txt" timeout 120 sh -c "$start" 2>&1 </dev/null) || rc=$?
  check "the start qxdemo names ends with $rc: $out" "[ $rc = 0 ]"
  check "the start qxdemo names wants rights the user has not: $out" "! printf '%s' \"\$out\" | grep -q Schreibrechte"
  check "the start qxdemo names has no temp folder inside the installation" "[ -e \"\$demo/QX5/TEMP/QXTEMP.OK\" ]"
else
  echo "package_check: qxdemo failed: $(cat "$stage/qxdemo.out"; tail -20 "$demo/qxdemo.log" 2>/dev/null)" >&2
  fail=1
fi
if [ "$fail" != 0 ]; then exit 1; fi
echo "package_check: the build without tests installs $(find "$prefix" -type f | wc -l) files, all in place"
