#!/usr/bin/env bash
# Builds the system and starts it on the built-in demo installation.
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

[ -f "$build/build.ninja" ] || echo "run: first build into $build, this takes a few minutes" >&2
if ! log=$(bash "$root/scripts/build.sh" 2>&1); then
  printf '%s\n' "$log" >&2
  echo "run: the build failed" >&2
  exit 1
fi

demo="$build/demo/QX5"
switches=("$@")
if [ -z "${QX_DRIVE_Q:-}" ]; then
  export QX_DRIVE_Q="$build/demo"
  if ! printf '%s\n' "$@" | grep -qiE '/(TEMP=|TCLIENT)'; then
    switches+=('/TEMP=Q:\QX5\TEMP\')
  fi
fi

cd "$demo"
exec "$demo/qxeval" "${switches[@]}"
