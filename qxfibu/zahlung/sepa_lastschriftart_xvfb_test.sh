#!/usr/bin/env bash
# The debit kind "Lastschriftart" of a new SEPA order on a bare X server,
# worked by mouse and keyboard through the X server (xdotool), as the clerk
# works it: SEPA / Lastschrift, F1 "Neuer Auftrag", the fields typed; a
# click into the choice field's text, then "Speichern" (refused: no bank
# account) and Esc; then a click on the field's arrow opens the list, a
# click on "3 1.Basislastschrift" takes it and "Speichern" saves the order
# of kind 3.  A second order: Alt+Down opens the list, Down and Enter take
# "2 Basislastschrift"; a third: F4, Down, Esc leaves kind 1.  The program
# must live through all of it (it ended in free() after the first click),
# and the orders saved carry the kinds chosen (read with an independent
# dBase reader).
# Usage: sepa_lastschriftart_xvfb_test.sh BUILD_DIR (under xvfb-run, DISPLAY set)
set -euo pipefail
build=$1
demo=$build/demo
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qxsepaart.XXXXXX")
pid=
# shellcheck source=../common/xvfb_testutil.sh
. "$(dirname "$0")/../common/xvfb_testutil.sh"
cleanup() {
  stoppen
  rm -rf "$tmp"
}
trap cleanup EXIT
demo_kopieren "$demo" "$tmp"

visible_windows() { xdotool search --onlyvisible --name "" 2>/dev/null | sort; }
alive() { kill -0 "$pid" 2>/dev/null || { echo "FAIL: qxfwin ended ($1)"; tail -20 "$tmp/qxfwin.out"; exit 1; }; }
fail() { echo "FAIL: $1"; visible_windows | while read -r w; do echo "  $w $(xdotool getwindowname "$w")"; done; exit 1; }

# The program started afresh (the one before ended), the clerk logged in
# and in SEPA / Lastschrift.
starten() {
  stoppen
  cd "$tmp/QX5"
  QX_DRIVE_Q="$tmp" timeout 240 ./qxfwin '/TEMP=Q:\QX5\TEMP\' >"$tmp/qxfwin.out" 2>&1 &
  pid=$!
  grund=$(anmelden) || fail "$grund"
  xdotool key alt+s
  sleep 0.5
  xdotool key l
  wait_for 30 shown "SEPA-Auftr" || fail "no SEPA order list"
  sleep 1
}

# The new order's form, its fields typed: bank account, transit account,
# the date (the proposal cleared first); the cursor is then in the choice
# field.  The choice field's place in the form's client area: the mask puts
# it at x 192..488, y 136..152 (its arrow at the right end).
neuer_auftrag() {
  xdotool key F1
  wait_for 30 shown "Neuer Auftrag" || fail "F1 opened no new order"
  form=$(window_named "Neuer Auftrag")
  sleep 1
  xdotool type --delay 30 1200
  xdotool key Return
  sleep 0.5
  xdotool type --delay 30 1360
  xdotool key Return
  sleep 0.5
  xdotool key Home Delete Delete Delete Delete Delete Delete Delete Delete Delete Delete
  xdotool type --delay 30 20240628
  xdotool key Return
  sleep 1
}
klick() { xdotool mousemove --window "$form" "$1" "$2" click 1; sleep 1; }
kinds=
# Speichern: the order's head is written (its kind noted here) and its
# positions shown.
speichern() {
  klick 104 188
  wait_for 30 gone "Neuer Auftrag" || fail "Speichern left the new order open"
  wait_for 30 shown "Auftrag " || fail "no positions after the save"
  alive "after Speichern"
  kinds="$kinds$(/usr/bin/python3 -c '
import dbfread, sys
rs = [r for r in dbfread.DBF(sys.argv[1], encoding="cp850") if r["ART"] == "LD"]
print(int(rs[-1]["ZART"]) if rs else 0, end="")' "$tmp/QX5/FIRMA1/QXSEPA_K.DBF")"
}

# 1. A click into the field's text, Speichern refused for the empty bank
#    account's sake (the message's Esc), Esc out of the form.
starten
xdotool key F1
wait_for 30 shown "Neuer Auftrag" || fail "F1 opened no new order"
form=$(window_named "Neuer Auftrag")
sleep 1
klick 300 144
klick 104 188
sleep 1
alive "after the click into the field and Speichern"
xdotool key Escape
sleep 1
xdotool key Escape
sleep 1
alive "after Esc"
wait_for 30 gone "Neuer Auftrag" || xdotool key Escape
wait_for 30 gone "Neuer Auftrag" || fail "Esc left the new order open"
alive "after the form closed"

# 2. The arrow clicked: Qt's list opens; its third entry clicked.
neuer_auftrag
before=$(visible_windows)
klick 480 144
popup_opened() { [ "$(visible_windows)" != "$before" ]; }
wait_for 10 popup_opened || fail "a click on the arrow opened no list"
popup=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
eval "$(xdotool getwindowgeometry --shell "$popup")"
alive "with the list open"
xdotool mousemove --window "$popup" 20 $((HEIGHT * 5 / 8)) click 1
sleep 1
[ "$(visible_windows)" = "$before" ] || fail "the list stays open after an entry was clicked"
alive "after the entry was clicked"
speichern

# 3. Alt+Down, Down, Enter (in a program of its own: the order saved before
#    stands in its positions).
starten
neuer_auftrag
xdotool key alt+Down
sleep 1
xdotool key Down
sleep 0.5
xdotool key Return
sleep 1
alive "after the keyboard's choice"
speichern

# 4. F4, Down, Esc: the list closes and the kind stays 1.
starten
neuer_auftrag
xdotool key F4
sleep 1
xdotool key Down
sleep 0.5
xdotool key Escape
sleep 1
shown "Neuer Auftrag" || fail "Esc in the open list closed the form"
alive "after Esc in the open list"
speichern
alive "at the end"

[ "$kinds" = "321" ] || fail "the orders saved carry the kinds $kinds, not 3, 2, 1"
echo "the orders saved carry the kinds 3, 2 and 1, and the program lives"
