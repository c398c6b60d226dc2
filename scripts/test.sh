#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
# The fuzz targets, about a minute each, where clang is present.
if command -v clang++ >/dev/null 2>&1; then bash "$root/scripts/fuzz.sh"; fi
