#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $QX_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${QX_BUILD_DIR:-$root/build}
# Our own builds treat warnings as errors (QX_WERROR, off for a packager's
# build); QX_WERROR=OFF in the environment leaves them warnings.
werror=${QX_WERROR:-ON}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_WERROR="$werror" >/dev/null
else
  cmake -S "$root" -B "$build" -DQX_WERROR="$werror" >/dev/null
fi
cmake --build "$build" "$@"
