#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
# Run under faketime (a machine on another date), the tests see the shifted
# clock.  Three settings make it such a machine: the monotonic clock stays
# the kernel's (a machine's clock since its start; libfaketime would shift it
# too, and the timed waits of the standard library's condition variables,
# which it does not see, would then wait for the whole shift); libfaketime
# leaves the file times alone (it guards its own shifting of them with a
# semaphore shared by all processes of the run, which a process killed or
# ended while holding it keeps taken for good, so that every other process
# then waits in stat() for ever; the kill trials end processes on purpose);
# and, for the tests, the preload library in front of it shifts them
# instead, both ways and without a lock
# (platform/os/testhelper/faketime_utime.cpp).
faked=0
if [[ "${LD_PRELOAD:-}" == *libfaketime* ]]; then
  faked=1
  export FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1
  # The run's processes share faketime's clock state (FAKETIME_SHARED, made
  # by faketime for its own user alone).  A process of another user the
  # tests start (the database server's, the clerk's) cannot open it and
  # makes one of its own, named by its process number, which a server or a
  # killed process leaves behind; a later process of a third user that gets
  # the same number then cannot make its own and ends at once ("sem_open
  # failed and recreation attempts failed").  So the run's state is opened
  # to the tests' other users, and what processes now gone left is removed.
  if [ -n "${FAKETIME_SHARED:-}" ]; then
    read -r ft_sem ft_shm _ <<<"$FAKETIME_SHARED"
    chmod 0666 "/dev/shm/sem.${ft_sem#/}" "/dev/shm/${ft_shm#/}" 2>/dev/null || true
  fi
  for f in /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
    [ -e "$f" ] || continue
    n=${f##*_}
    if [[ "$n" =~ ^[0-9]+$ ]] && [ ! -d "/proc/$n" ]; then rm -f "$f"; fi
  done
fi
t0=$(date +%s)
bash "$root/scripts/build.sh"
t1=$(date +%s)
cd "$build"
# Each binary also runs with its tests shuffled (<binary>.shuffled, large
# ones split into shards that run side by side), most of them in two more
# orders, the next two seeds (<binary>.shuffled.seed2, .seed3; see
# qx_test_binary in cmake/qx.cmake); QX_TEST_SEED=<n> repeats the orders of
# a run.
seed=${QX_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "test.sh: shuffled runs use the seed $seed (further rounds the seeds $((seed % 99999 + 1)) and $(((seed + 1) % 99999 + 1)))"
if [ "$faked" = 1 ]; then
  [ -f "$build/bin/libqx_faketime_utime.so" ] && export LD_PRELOAD="$build/bin/libqx_faketime_utime.so:$LD_PRELOAD"
  echo "test.sh: under faketime, the clock reads $(date '+%Y-%m-%d %H:%M')"
fi
# What failed is told again at the very end, the failure lines only, so that
# the end of the log names it (the whole output stands above, where ctest
# printed it).  A shuffled round that fails while each of its tests passed in
# its own entry is run once more in the same order (the same seed): failing
# again, the order is at fault and the run fails; passing, the failure
# depended on the moment (the load of the other entries beside it), and the
# run goes on, naming it at the end.
rc=0
# The tests keep to their own folders: a program folder named as the demo's
# (QX5...) that appears at the machine's root meanwhile is one a test's
# program made on a drive it left mapped to the root (C:), and fails the run.
wurzel_vorher=$(ls -d /QX5* 2>/dev/null || true)
GTEST_RANDOM_SEED=$seed ctest --output-on-failure -j "$(nproc)" || rc=$?
wurzel_nachher=$(ls -d /QX5* 2>/dev/null || true)
if [ "$wurzel_nachher" != "$wurzel_vorher" ]; then
  echo "test.sh: the tests made folders at the machine's root:"
  comm -13 <(echo "$wurzel_vorher") <(echo "$wurzel_nachher")
  exit 1
fi
first="" again=""
if [ "$rc" != 0 ]; then
  log=$build/Testing/Temporary/LastTest.log
  first=$(python3 "$root/scripts/ctest_failures.py" "$log" || true)
  names=$(python3 "$root/scripts/ctest_failures.py" "$log" --names || true)
  if [ -n "$names" ] && ! grep -qv '\.shuffled' <<<"$names"; then
    echo "test.sh: only shuffled rounds failed; they run once more with the seed $seed"
    rc=0
    GTEST_RANDOM_SEED=$seed ctest --rerun-failed --output-on-failure -j "$(nproc)" || rc=$?
    [ "$rc" != 0 ] && again=$(python3 "$root/scripts/ctest_failures.py" "$log" || true)
  fi
  if [ "$rc" != 0 ]; then
    echo "test.sh: failed (shuffled runs with the seed $seed):"
    echo "$first"
    [ -n "$again" ] && { echo "test.sh: and when run once more:"; echo "$again"; }
    exit "$rc"
  fi
fi
t2=$(date +%s)
# The short round of the fuzz targets (a few seconds each, side by side), where
# clang is present; scripts/fuzz_long.sh fuzzes for longer.
# Under faketime it runs on the machine's own clock: libFuzzer times its
# inputs with clocks of which libfaketime shifts some and not others, and
# then takes an input for one that hangs.
if command -v clang++ >/dev/null 2>&1; then
  if [ "$faked" = 1 ]; then
    env -u LD_PRELOAD -u FAKETIME -u FAKETIME_SHARED bash "$root/scripts/fuzz.sh"
  else
    bash "$root/scripts/fuzz.sh"
  fi
fi
t3=$(date +%s)
# The slow round: a packager's build without tests, installed into a scratch
# prefix and looked at (scripts/package_check.sh, into build-package/);
# QX_PACKAGE_CHECK=0 leaves it out.  Like the fuzz round on the machine's
# own clock: nothing in it depends on the day.
if [ "${QX_PACKAGE_CHECK:-1}" != 0 ]; then
  if [ "$faked" = 1 ]; then
    env -u LD_PRELOAD -u FAKETIME -u FAKETIME_SHARED bash "$root/scripts/package_check.sh"
  else
    bash "$root/scripts/package_check.sh"
  fi
fi
t4=$(date +%s)
if [ -n "$first" ]; then
  echo "test.sh: these shuffled rounds failed at first and passed in the same order when run again (seed $seed):"
  echo "$first"
fi
echo "test.sh: build $((t1 - t0)) s, ctest $((t2 - t1)) s, fuzz $((t3 - t2)) s, package $((t4 - t3)) s, in all $((t4 - t0)) s"
