#!/usr/bin/env bash
# Long fuzzing, by hand or on a spare machine: the fuzz targets of
# scripts/fuzz.sh, side by side, for $QX_FUZZ_SECONDS seconds each (default
# 900).  The working corpus in build-fuzz/corpus/ grows from run to run; a
# finding is kept in build-fuzz/findings/ and, once mended, belongs in the
# target's fuzz_corpus/ folder, which every short round runs again.
set -euo pipefail
export QX_FUZZ_SECONDS=${QX_FUZZ_SECONDS:-900}
exec bash "$(dirname "$0")/fuzz.sh"
