#!/bin/sh
# Run inside an X server kept between clients (Xvfb -noreset): a program
# switches Caps Lock and Num Lock on the server, and the X server's own
# tool shows it; the program reads back what the server holds.
set -eu
qxeval="$1"
state() { xset q | grep -o "$1: *[a-z]*" | awk '{print $NF}'; }
[ "$(state 'Caps Lock')" = off ] || { echo "Caps Lock on before the test"; exit 1; }
out=$(QX_GUI=qt QT_QPA_PLATFORM=xcb "$qxeval" "{Capslock(.T.), Numlock(.T.)}" 2>/dev/null)
[ "$out" = "{.f.,.f.}" ] || { echo "switching answered $out"; exit 1; }
[ "$(state 'Caps Lock')" = on ] || { echo "Caps Lock not on"; exit 1; }
[ "$(state 'Num Lock')" = on ] || { echo "Num Lock not on"; exit 1; }
out=$(QX_GUI=qt QT_QPA_PLATFORM=xcb "$qxeval" "{Capslock(), Numlock(), ScrollLock(), Capslock(.F.), Capslock()}" 2>/dev/null)
[ "$out" = "{.t.,.t.,.f.,.t.,.f.}" ] || { echo "reading answered $out"; exit 1; }
[ "$(state 'Caps Lock')" = off ] || { echo "Caps Lock not off again"; exit 1; }
echo "lock keys ok"
