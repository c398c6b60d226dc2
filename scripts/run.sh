#!/usr/bin/env bash
# Builds the system and starts the accounting program qxfwin on the built-in
# demo installation (the command prompt qxeval where there is no display).
# Arguments are passed on as start switches (/P=, /F=, /D=, /TEMP= ...).
#
# The demo installation (<build>/demo/QX5, made by the build) is drive Q:
# unless QX_DRIVE_Q is set already: the program then sees itself as
# Q:\QX5\qxeval, its company FIRMA1 in Q:\QX5\FIRMA1\.  Unless a switch
# says otherwise, its temp folder is Q:\QX5\TEMP\ inside the build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
export QX_BUILD_DIR=$build

# Passes the build's output through to its log (standard output) and shows
# its progress on the terminal (standard error) as one updating line, which
# is cleared at the end; the setup's own messages are shown as they come.
progress() {
  local line shown=0
  while IFS= read -r line; do
    printf '%s\n' "$line"
    if [[ $line =~ ^\[([1-9][0-9]*)/([0-9]+)\] ]]; then
      printf '\r\033[Krun: building %s/%s (%d%%)' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" \
        $((100 * BASH_REMATCH[1] / BASH_REMATCH[2])) >&2
      shown=1
    elif [[ $line == setup:* ]]; then
      printf '\r\033[K%s\n' "$line" >&2
    fi
  done
  [ "$shown" = 0 ] || printf '\r\033[K' >&2
}

# The build is quiet when there is nothing to do.  Its output is kept in a
# log that is shown when it fails; on a terminal its progress shows on one
# line, and the first build says how long it took.
first=0
[ -f "$build/build.ninja" ] || first=1
[ "$first" = 0 ] || echo "run: first build into $build, this takes a few minutes" >&2
log=$(mktemp "${TMPDIR:-/tmp}/qx-run-build.XXXXXX")
trap 'rm -f "$log"' EXIT
started=$SECONDS
built=1
if [ -t 2 ]; then
  bash "$root/scripts/build.sh" 2>&1 | progress >"$log" || built=0
else
  bash "$root/scripts/build.sh" >"$log" 2>&1 || built=0
fi
if [ "$built" = 0 ]; then
  cat "$log" >&2
  echo "run: the build failed" >&2
  exit 1
fi
if [ "$first" = 1 ]; then
  took=$((SECONDS - started))
  printf 'run: first build done in %d min %02d s\n' $((took / 60)) $((took % 60)) >&2
fi
rm -f "$log"
trap - EXIT

demo="$build/demo/QX5"
switches=("$@")
if [ -z "${QX_DRIVE_Q:-}" ]; then
  export QX_DRIVE_Q="$build/demo"
  if ! printf '%s\n' "$@" | grep -qiE '/(TEMP=|TCLIENT)'; then
    switches+=('/TEMP=Q:\QX5\TEMP\')
  fi
fi

cd "$demo"
# With a display the accounting program opens its window (log in as the demo
# clerk, see the README); without one the command prompt starts instead.
if [ "${QX_GUI:-}" != headless ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$demo/qxfwin" "$(printf '%s' "${switches[@]}")"
fi
if [ "${QX_GUI:-}" = headless ]; then
  echo "run: QX_GUI=headless asks for no window, so the command prompt qxeval starts instead of qxfwin" >&2
else
  echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset), so the command prompt qxeval starts instead of qxfwin" >&2
fi
exec "$demo/qxeval" "${switches[@]}"
