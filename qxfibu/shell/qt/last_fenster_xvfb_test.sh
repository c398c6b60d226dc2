#!/usr/bin/env bash
# The accounting's windows opened on a real X screen with real input (keys
# sent through the X server by xdotool, no window manager) while every
# processor is kept busy beside the program (a busy loop per processor):
# the creditor's and the debtor's "Bankverbindung" (F6 in their lists) and
# the other windows of the table below.  Each window must come up within
# its limit, show its content in the server's own pixels (not a black or
# one-coloured rectangle) and take keys: the keys typed into it close it.
# A window that stalls fails its case within the limit; the program runs
# under timeout, nothing waits without a bound.
# Usage: last_fenster_xvfb_test.sh BUILD_DIR [CASE...] (under xvfb-run)
#   QX_LAST=0 runs the cases without the busy loops.
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
demo=$build/demo
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qxlast.XXXXXX")
pid=
hogs=()
# shellcheck source=../../common/xvfb_testutil.sh
. "$here/../../common/xvfb_testutil.sh"
stop_program() { stoppen; }
cleanup() {
  stop_program
  local h
  for h in "${hogs[@]}"; do kill -KILL "$h" 2>/dev/null || true; done
  for h in "${hogs[@]}"; do wait "$h" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# A window by its name's beginning, or by its whole name written "=Name"
# (a form whose name begins the main window's too, as the main window
# takes the running form's name before its own).
fenster() { case "$1" in =*) window_exactly "${1#=}" ;; *) window_named "$1" ;; esac; }
offen() { [ -n "$(fenster "$1")" ]; }
zu() { [ -z "$(fenster "$1")" ]; }
painted() { local w; w=$(fenster "$1"); [ -n "$w" ] && python3 "$here/pixel_farben.py" "$w" >/dev/null; }

demo_kopieren "$demo" "$tmp"

# Starts the program and logs in; the main window then has the keyboard.
start_program() {
  (cd "$tmp/QX5" && QX_DRIVE_Q="$tmp" exec timeout 300 ./qxfwin '/TEMP=Q:\QX5\TEMP\' >>"$tmp/qxfwin.out" 2>&1) &
  pid=$!
  local grund
  grund=$(anmelden) || { echo "FAIL: $grund"; return 1; }
}

limit=${QX_LAST_LIMIT:-30}
failed=0
# run_case NAME LIST MENUKEYS KEYS TITLE CLOSEKEYS: the menu keys open the
# list LIST (none when empty), KEYS in it open the window TITLE, which must
# be painted and go on CLOSEKEYS ("klick" clicks into it); then Esc closes
# the list.
run_case() {
  local name=$1 list=$2 keys=$3 key=$4 title=$5 close=$6
  # shellcheck disable=SC2086
  xdotool key --delay 200 $keys
  if [ -n "$list" ]; then
    wait_for 60 shown "$list" || { echo "FAIL $name: the list \"$list\" did not open"; return 1; }
    wait_for 60 painted "$list" || { echo "FAIL $name: the list \"$list\" stays unpainted"; return 1; }
    sleep 0.5
    # shellcheck disable=SC2086
    xdotool key --delay 200 $key
  fi
  local t1=$SECONDS
  wait_for "$limit" offen "$title" || { echo "FAIL $name: \"$title\" did not open within ${limit}s"; return 1; }
  wait_for "$limit" painted "$title" || { echo "FAIL $name: \"$title\" stays unpainted for ${limit}s"; return 1; }
  local t2=$SECONDS
  local k
  for k in $close; do
    if [ "$k" = klick ]; then
      # a click into the window's middle (a field or the form's ground)
      eval "$(xdotool getwindowgeometry --shell "$(fenster "$title")")"
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 1
      sleep 0.3
    else
      xdotool key "$k"
      sleep 0.3
    fi
  done
  wait_for "$limit" zu "$title" || { echo "FAIL $name: \"$title\" took no key within ${limit}s"; return 1; }
  echo "ok $name: painted after $((t2 - t1))s, closed after $((SECONDS - t2))s"
  if [ -n "$list" ]; then
    xdotool key Escape
    wait_for 30 gone "$list" || { echo "FAIL $name: the list \"$list\" stays"; return 1; }
  fi
}

if [ "${QX_LAST:-1}" != 0 ]; then
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    hogs+=($!)
  done
fi

start_program || { cat "$tmp/qxfwin.out"; exit 1; }
# name | list | menu keys | key in the list | window | keys that close it
cases=(
  "debitor_bank|Debitoren|alt+v d|F6|Bankverbindung|Escape"
  "debitor_bank_f10|Debitoren|alt+v d|F6|Bankverbindung|F10"
  "debitor_bank_klick|Debitoren|alt+v d|Down Down F6|Bankverbindung|klick Tab Escape"
  "kreditor_bank|Kreditoren|alt+v k|F6|Bankverbindung|Escape"
  "kreditor_bank_f10|Kreditoren|alt+v k|F6|Bankverbindung|F10"
  "kreditor_bank_klick|Kreditoren|alt+v k|Down Down F6|Bankverbindung|klick Tab Escape"
  "offene_posten||alt+b o||Offene Posten|Escape"
  "sepa_neuer_auftrag|SEPA-Auftr|alt+s l|F1|Neuer Auftrag|Escape"
  "debitorenzahlung||alt+b d||=Debitorenzahlung|Escape"
  "kassenbuch||alt+z k||=Kassenbuch|Escape"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name list keys key title close <<<"$c"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  if ! run_case "$name" "$list" "$keys" "$key" "$title" "$close"; then
    failed=1
    for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do echo "  shown: $(xdotool getwindowname "$w")"; done
    stop_program
    start_program || break
  fi
done
[ $failed = 0 ] || { tail -20 "$tmp/qxfwin.out"; exit 1; }
echo "every window painted and took its keys"
