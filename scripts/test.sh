#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
cd "$build"
# Each binary also runs once with its tests shuffled (<binary>.shuffled);
# QX_TEST_SEED=<n> repeats the order of a run.
seed=${QX_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "test.sh: shuffled runs use the seed $seed"
GTEST_RANDOM_SEED=$seed ctest --output-on-failure -j "$(nproc)"
# The fuzz targets, about a minute each, where clang is present.
if command -v clang++ >/dev/null 2>&1; then bash "$root/scripts/fuzz.sh"; fi
