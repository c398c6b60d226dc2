#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, address and undefined-behaviour
# checks halting on the first report, into build-fuzz/ (or
# $QX_FUZZ_BUILD_DIR), and runs each for $QX_FUZZ_SECONDS seconds (default
# 60) on its seed corpus kept in the repository (<folder>/fuzz_corpus/<target>/).
# New inputs go to the build folder; an input that crashes, hangs or makes
# a sanitizer report is kept in build-fuzz/findings/ and fails the run.
# Without clang it says so and does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${QX_FUZZ_SECONDS:-60}
jobs=${QX_JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzz targets skipped"
  exit 0
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQX_FUZZ=ON -DQX_SANITIZE=ON -DQX_WERROR=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target qx_lang_eval_fuzz table_fuzz rtf_fuzz html_fuzz
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
findings=$build/findings
mkdir -p "$findings"
status=0
fuzz() {  # target, seed folder
  local work=$build/corpus/$1
  mkdir -p "$work"
  echo "fuzz: $1 for ${seconds}s"
  if ! "$build/bin/$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$1-" "$work" "$2" >"$build/$1.log" 2>&1; then
    tail -n 60 "$build/$1.log"
    echo "fuzz: $1 found a fault; the input is in $findings/"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$build/$1.log" | tail -n 2 || true
  fi
}
fuzz qx_lang_eval_fuzz "$root/platform/lang/fuzz_corpus/eval"
fuzz table_fuzz "$root/platform/table/fuzz_corpus/table"
fuzz rtf_fuzz "$root/platform/text/fuzz_corpus/rtf"
fuzz html_fuzz "$root/platform/text/fuzz_corpus/html"
exit $status
