#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, address and undefined-behaviour
# checks halting on the first report, into build-fuzz/ (or
# $QX_FUZZ_BUILD_DIR), and runs all of them side by side for
# $QX_FUZZ_SECONDS seconds each (default 12, the short round of the test
# command; scripts/fuzz_long.sh fuzzes for longer).
#
# Each run first executes every input of its seed corpus kept in the
# repository (<folder>/fuzz_corpus/<target>/: the seeds and every input that
# once made a finding, kept there once it is mended) and of its working
# corpus, so a fault that comes back is found at once; then it fuzzes from
# there.  New inputs go to the build folder's working corpus; an input that
# crashes, hangs or makes a sanitizer report is kept in build-fuzz/findings/
# and fails the run.  Without clang it says so and does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${QX_FUZZ_SECONDS:-12}
jobs=${QX_JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzz targets skipped"
  exit 0
fi
started=$(date +%s)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQX_FUZZ=ON -DQX_SANITIZE=ON -DQX_WERROR=OFF >/dev/null
fi
targets=(qx_lang_eval_fuzz table_fuzz rtf_fuzz html_fuzz)
seeds=("$root/platform/lang/fuzz_corpus/eval" "$root/platform/table/fuzz_corpus/table"
       "$root/platform/text/fuzz_corpus/rtf" "$root/platform/text/fuzz_corpus/html")
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
built=$(date +%s)
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
findings=$build/findings
mkdir -p "$findings"
echo "fuzz: ${targets[*]} for ${seconds}s each, side by side"
pids=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  mkdir -p "$build/corpus/$t"
  "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$t-" "$build/corpus/$t" "${seeds[$i]}" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    tail -n 60 "$build/$t.log"
    echo "fuzz: $t found a fault; the input is in $findings/"
    status=1
  else
    runs=$(grep -m1 -oE "stat::number_of_executed_units: *[0-9]+" "$build/$t.log" | grep -oE "[0-9]+$" || true)
    echo "fuzz: $t ran ${runs:-?} inputs, no finding"
  fi
done
ended=$(date +%s)
echo "fuzz: build $((built - started)) s, runs $((ended - built)) s"
exit $status
