#!/usr/bin/env bash
# Builds the system and starts it on the built-in demo installation.
# Arguments are passed on as start switches (/P=, /F=, ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" >/dev/null
demo="$build/demo/QX5"
# The demo installation lives on drive Q: unless the caller mapped it already.
export QX_DRIVE_Q=${QX_DRIVE_Q:-$build/demo}
exec "$demo/qxeval" /D=Q: "$@"
