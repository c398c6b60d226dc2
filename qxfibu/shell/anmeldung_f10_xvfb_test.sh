#!/usr/bin/env bash
# The clerk's first key after the login reaches the program on a bare X
# server (no window manager, as the test screens run): the main window has
# the keyboard once the login window is gone, and F10 opens the menu bar's
# first menu.  The keys come through the X server (xdotool), not through the
# scripted driver, so the window system's focus is what is tested.
# Usage: anmeldung_f10_xvfb_test.sh BUILD_DIR (under xvfb-run, DISPLAY set)
set -euo pipefail
build=$1
demo=$build/demo
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY" >&2; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qxf10.XXXXXX")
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
login_shown() { [ -n "$(window_exactly Anmeldung)" ]; }
login_gone() { [ -z "$(window_exactly Anmeldung)" ]; }

cd "$tmp/QX5"
QX_DRIVE_Q="$tmp" timeout 120 ./qxfwin '/TEMP=Q:\QX5\TEMP\' >"$tmp/qxfwin.out" 2>&1 &
pid=$!
wait_for 60 login_shown || { echo "FAIL: no login window"; cat "$tmp/qxfwin.out"; exit 1; }
# The clerk types once the login window has the keyboard and its field is up.
login_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(window_exactly Anmeldung)" ]; }
wait_for 30 login_focused || { echo "FAIL: the login window never had the keyboard"; exit 1; }
sleep 1
xdotool type --delay 30 demo
xdotool key Return
wait_for 30 login_gone || { echo "FAIL: the login window stays"; exit 1; }
main=$(xdotool search --onlyvisible --name "^QX Demo" 2>/dev/null | head -1)
[ -n "$main" ] || { echo "FAIL: no main window after the login"; visible_windows; exit 1; }
before=$(visible_windows)
xdotool key F10
popup_opened() { [ "$(visible_windows)" != "$before" ]; }
if ! wait_for 10 popup_opened; then
  echo "FAIL: F10 right after the login opened no menu (focus: $(xdotool getwindowfocus 2>&1), main: $main)"
  exit 1
fi
new=$(comm -13 <(echo "$before") <(visible_windows) | head -1)
eval "$(xdotool getwindowgeometry --shell "$main")"
mainX=$X mainY=$Y mainW=$WIDTH
eval "$(xdotool getwindowgeometry --shell "$new")"
# The first menu drops from the bar's left end, inside the main window.
if [ "$X" -lt "$mainX" ] || [ "$X" -gt $((mainX + mainW / 2)) ] || [ "$Y" -lt "$mainY" ]; then
  echo "FAIL: the window F10 opened is not the first menu (at $X,$Y; main at $mainX,$mainY)"
  exit 1
fi
xdotool key Escape
echo "F10 after the login opened the first menu at $X,$Y"
