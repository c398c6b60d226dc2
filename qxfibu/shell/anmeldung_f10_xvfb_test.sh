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
cleanup() {
  if [ -n "$pid" ]; then
    # timeout hands the signal on to the program
    kill -TERM "$pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    pkill -KILL -P "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# A copy of the demo installation: its tables and masks copied (the program
# writes into them), the programs and libraries linked (only read).
(cd "$demo" && find . -type d -print0 | (cd "$tmp" && xargs -0 mkdir -p))
(cd "$demo" && find . -type f \( -name '*.so' -o -name qxfwin -o -name qxeval -o -name '*.exe' \) -print0 |
  xargs -0 -I{} ln {} "$tmp/{}")
(cd "$demo" && find . -type f ! \( -name '*.so' -o -name qxfwin -o -name qxeval -o -name '*.exe' \) -print0 |
  xargs -0 -I{} cp -p {} "$tmp/{}")

# The visible top-level window whose name is $1 exactly ("" for none).
window_named() {
  local w
  for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    if [ "$(xdotool getwindowname "$w" 2>/dev/null | sed 's/ *$//')" = "$1" ]; then
      echo "$w"
      return
    fi
  done
}
visible_windows() { xdotool search --onlyvisible --name "" 2>/dev/null | sort; }
wait_for() {  # wait_for SECONDS COMMAND...: true once the command is
  local until=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $until ]; do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}
login_shown() { [ -n "$(window_named Anmeldung)" ]; }
login_gone() { [ -z "$(window_named Anmeldung)" ]; }

cd "$tmp/QX5"
QX_DRIVE_Q="$tmp" timeout 120 ./qxfwin '/TEMP=Q:\QX5\TEMP\' >"$tmp/qxfwin.out" 2>&1 &
pid=$!
wait_for 60 login_shown || { echo "FAIL: no login window"; cat "$tmp/qxfwin.out"; exit 1; }
# The clerk types once the login window has the keyboard and its field is up.
login_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(window_named Anmeldung)" ]; }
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
