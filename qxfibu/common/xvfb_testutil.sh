# The shell pieces of the accounting's tests on a bare X server driven by
# xdotool (sourced, not run): a copy of the demo installation to work in,
# the windows by their names, bounded waits, the program's start and stop.
#   demo_kopieren DEMO TMP  the demo's tables and masks copied into TMP (the
#                           program writes into them), its programs and
#                           libraries linked (only read)
#   window_named PREFIX     the visible top-level window whose name begins so
#   window_exactly NAME     the visible top-level window of that name (blanks
#                           at the end of a window's name aside)
#   wait_for SECONDS CMD... true once the command is, false after SECONDS
#   shown PREFIX / gone PREFIX
#   focused PREFIX          that window is shown and has the keyboard
#   anmelden                the program just started logs clerk "demo" in and
#                           waits for its main window; false with the reason
#                           on stdout when a step does not come
#   stoppen                 ends the program started as $pid (timeout hands
#                           the signal on), its children too
# The caller sets pid= before it sources this and calls stoppen on exit.

demo_kopieren() {
  local demo=$1 tmp=$2
  (cd "$demo" && find . -type d -print0 | (cd "$tmp" && xargs -0 mkdir -p))
  (cd "$demo" && find . -type f \( -name '*.so' -o -name qxfwin -o -name qxeval -o -name '*.exe' \) -print0 |
    xargs -0 -I{} ln {} "$tmp/{}")
  (cd "$demo" && find . -type f ! \( -name '*.so' -o -name qxfwin -o -name qxeval -o -name '*.exe' \) -print0 |
    xargs -0 -I{} cp -p {} "$tmp/{}")
}

window_named() {
  local w
  for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in "$1"*) echo "$w"; return ;; esac
  done
}
window_exactly() {
  local w
  for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null | sed 's/ *$//')" = "$1" ] && { echo "$w"; return; }
  done
}
wait_for() {
  local until=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $until ]; do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}
shown() { [ -n "$(window_named "$1")" ]; }
gone() { [ -z "$(window_named "$1")" ]; }
focused() { local w; w=$(window_named "$1"); [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; }

anmelden() {
  wait_for 90 shown Anmeldung || { echo "no login window"; return 1; }
  wait_for 30 focused Anmeldung || { echo "the login window never had the keyboard"; return 1; }
  sleep 1
  xdotool type --delay 30 demo
  xdotool key Return
  wait_for 60 gone Anmeldung || { echo "the login window stays"; return 1; }
  wait_for 30 shown "QX Demo" || { echo "no main window"; return 1; }
  sleep 1
}

stoppen() {
  if [ -n "${pid:-}" ]; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    pkill -KILL -P "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
  fi
}
