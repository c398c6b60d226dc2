#!/usr/bin/env bash
# The statement lines of the booking form on a bare X server, worked by
# mouse and keyboard through the X server (xdotool) as the clerk works
# them: Buchen / Buchungserfassung on the bank tab of 1200, whose statement
# (twelve more lines on the 29th) is longer than the list's page.  A click
# on the line "29 Zeile 1" and F6 take it into the booking fields,
# "Speichern" books it; then a click on the line below it (where "29 Zeile
# 2" stood before the save: the page must not have moved) and F6 and
# "Speichern" book that one.  An independent dBase reader then finds both
# lines booked (their journal lines' numbers, one after the other) and the
# line after them, and the demo's own, not.
# The places of the lines and of the button come from a first run of the
# program on the same server, driven by the scripted driver: its window
# tree (the model's geometry, which the Qt peers follow).
# Usage: bankzeilen_xvfb_test.sh BUILD_DIR (under xvfb-run, DISPLAY set)
set -euo pipefail
build=$1
demo=$build/demo
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qxbankzeilen.XXXXXX")
pid=
# shellcheck source=../common/xvfb_testutil.sh
. "$(dirname "$0")/../common/xvfb_testutil.sh"
cleanup() {
  stoppen
  rm -rf "$tmp"
}
trap cleanup EXIT
demo_kopieren "$demo" "$tmp"

alive() { kill -0 "$pid" 2>/dev/null || { echo "FAIL: qxfwin ended ($1)"; tail -20 "$tmp/qxfwin.out"; exit 1; }; }
fail() { echo "FAIL: $1"; tail -20 "$tmp/qxfwin.out"; exit 1; }

# 1. The scripted run: the twelve lines added to the statement, the form's
#    window tree written to DUMP.TXT.
cat >"$tmp/SKRIPT.TXT" <<'EOF'
GuiTestScript({"demo", 13, {"MENUBAR", "Buchen", "Buchungserfassung"}, {"EVAL", "AEVAL(ARRAY(12), {|x, i| BVK->(DBAPPEND()), BVK->PERIODE := '202403', BVK->KONTONR := '1200', BVK->TAG := '29', BVK->UMSATZ := i * 10, BVK->TEXT := 'Zeile ' + STR(i, 2), BVK->AUSZUGNR := 'KA-4', BVK->GKONTONR := '1000', BVK->(DBUNLOCK())}), oProjekt:aBrowser[2]:Datenladen('HOME')"}, {"EVAL", "QxStrfile(GuiTestDump(), 'Q:\DUMP.TXT', .F.)"}, {"CLICK", "BEENDEN"}, {"MENUBAR", "System", "Ende"}})
EOF
(cd "$tmp/QX5" && QX_DRIVE_Q="$tmp" QX_GUI_SCRIPT="$tmp/SKRIPT.TXT" timeout 120 ./qxfwin '/TEMP=Q:\QX5\TEMP\' \
  >"$tmp/skript.out" 2>&1) || { tail -20 "$tmp/skript.out"; fail "the scripted run"; }
[ -s "$tmp/DUMP.TXT" ] || fail "the scripted run wrote no window tree"

# The centre of a part of the booking form's window in the pixels of its
# X window, the window's client area (top-left origin): the parts named by rubric, the nth of a name
# (1-based) for the rows of the list, or a row cell by its caption's start.
ort() {
  /usr/bin/python3 - "$tmp/DUMP.TXT" "$1" "${2:-1}" <<'EOF'
import re, sys
lines = open(sys.argv[1], encoding='cp850').read().splitlines()
want, nth = sys.argv[2], int(sys.argv[3])
node = re.compile(r'^( *)(\S+)(?: #(\S+))? pos=(-?\d+),(-?\d+) size=(\d+)x(\d+)(.*)$')
stack, found, top = [], [], None
for l in lines:
    m = node.match(l)
    if not m:
        continue
    depth = len(m.group(1)) // 2
    cls, name = m.group(2), m.group(3) or ''
    x, y, w, h = (int(m.group(i)) for i in range(4, 8))
    rest = m.group(8)
    if depth == 0:
        top = 'caption="Buchungserfassung"' in rest
        stack = [{'cls': cls, 'w': w, 'h': h, 'left': 0, 'top': 0, 'ch': None}]
        continue
    if not top:
        continue
    del stack[depth:]
    p = stack[-1]
    if depth == 1 and cls == 'GuiDrawingArea' and p['ch'] is None:
        # the top-level's client: the X window shows it (the frame and the
        # title bar are the layer's constants around it)
        p['ch'] = h
    ch = p['ch'] if p['ch'] is not None else p['h']
    n = {'cls': cls, 'w': w, 'h': h, 'left': p['left'] + x, 'top': p['top'] + ch - (y + h), 'ch': None}
    stack.append(n)
    caption = re.search(r'caption="([^"]*)"', rest)
    if name.upper() == want.upper() or (caption and want.startswith('=') and caption.group(1).startswith(want[1:])):
        found.append(n)
if len(found) < nth:
    sys.exit('no part ' + want)
n = found[nth - 1]
print(n['left'] + n['w'] // 2, n['top'] + n['h'] // 2)
EOF
}
zeile1=$(ort "=29  Zeile  1") || fail "no row of the line 29 Zeile 1 in the window tree"
zeile2=$(ort "=29  Zeile  2") || fail "no row of the line 29 Zeile 2 in the window tree"
speichern=$(ort SPEICHERN) || fail "no Speichern in the window tree"

# 2. The clerk's run.
cd "$tmp/QX5"
QX_DRIVE_Q="$tmp" timeout 240 ./qxfwin '/TEMP=Q:\QX5\TEMP\' >"$tmp/qxfwin.out" 2>&1 &
pid=$!
grund=$(anmelden) || fail "$grund"
xdotool key alt+b
sleep 0.5
xdotool key b
form_shown() { [ -n "$(window_exactly Buchungserfassung)" ]; }
wait_for 30 form_shown || fail "no booking form"
form=$(window_exactly Buchungserfassung)
sleep 2
klick() {  # klick "X Y": a click at the place in the form's window
  # shellcheck disable=SC2086
  xdotool mousemove --window "$form" $1 click 1
  sleep 1
}
gebucht() {  # the journal line numbers of the statement lines, in record order
  /usr/bin/python3 -c '
import dbfread, sys
print(" ".join(str(int(r["BUCH_SNR"] or 0)) for r in dbfread.DBF(sys.argv[1], encoding="cp850")))' \
    "$tmp/QX5/FIRMA1/202403/QXBVK.DBF"
}
klick "$zeile1"
xdotool key F6
sleep 1
alive "after F6 on the clicked line"
klick "$speichern"
alive "after the first save"
# the place where "29 Zeile 2" stood before the save
klick "$zeile2"
xdotool key F6
sleep 1
klick "$speichern"
alive "after the second save"
stoppen
zeilen=$(gebucht)
# the five lines of the demo unbooked, then Zeile 1 and Zeile 2 booked (a
# journal line each, one after the other), Zeile 3 and the rest not
read -r -a snr <<<"$zeilen"
[ "${#snr[@]}" = 17 ] && [ "${snr[*]:0:5}" = "0 0 0 0 0" ] && [ "${snr[5]}" -gt 0 ] &&
  [ "${snr[6]}" = $((snr[5] + 1)) ] && [ "${snr[*]:7}" = "0 0 0 0 0 0 0 0 0 0" ] ||
  fail "the statement lines carry the journal lines $zeilen, not Zeile 1 and Zeile 2 booked"
echo "the clicked lines were taken by F6 and booked, the list kept its page"
