#!/bin/sh
# Numbers under a locale whose decimal sign is the comma (a German office's
# de_DE.UTF-8): the program reads and writes them with the point, with the
# Qt backend as without it.  The locale is made into a folder of the test's
# own with localedef (from the system's locale sources).
set -eu
qxeval="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
localedef -i de_DE -f UTF-8 "$dir/de_DE.UTF-8" >/dev/null 2>&1 ||
  { echo "no de_DE locale could be made (localedef and the locales package's sources)"; exit 1; }
# The locale is the one the C library takes: its decimal sign is the comma.
[ "$(LOCPATH="$dir" LC_ALL=de_DE.UTF-8 locale decimal_point)" = "," ] || { echo "the made locale has no decimal comma"; exit 1; }
for gui in headless qt; do
  out=$(LOCPATH="$dir" LANG=de_DE.UTF-8 LC_ALL= QX_GUI=$gui QT_QPA_PLATFORM=offscreen \
        "$qxeval" "1.5 * 2" "Str(2.25, 6, 2)" "Val('3.75') + 0.5" "Transform(1234.5, '9999.99')" 2>/dev/null | tr '\n' '|')
  [ "$out" = '3.0|"  2.25"|4.25|"1234.50"|' ] || { echo "$gui: the numbers came out as $out"; exit 1; }
done
echo "numbers ok"
