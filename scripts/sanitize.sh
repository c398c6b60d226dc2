#!/usr/bin/env bash
# Builds the whole tree with the address and undefined-behaviour sanitizers
# (-DQX_SANITIZE=ON) into build-san/ (or $QX_SAN_BUILD_DIR) and runs every
# test there.  Any report of either sanitizer (also a leak) ends the test
# binary with an error, so a clean run means no report.  Warnings are not
# errors here (gcc warns differently with the sanitizers).  A report of a
# child program that no test reads fails the run too (the reports are
# files, see below).  Takes about twice
# the normal build; extra arguments go to ctest (e.g. -R qx_lang).  The
# suppressions of scripts/sanitize.supp apply (each entry names its reason).
# The build is the normal one's (unity batches, precompiled headers, ccache;
# no benchmarks), with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL (or
# QX_JOBS) allows on a shared machine, 4 when neither is set.
# Each checked program runs several times slower, so in this build every
# test's time limit is its normal one times QX_SANITIZE_TIMEOUT_FACTOR (4;
# cmake/qx.cmake), and the shuffled rounds ("<binary>.shuffled*") are left
# out: they run again in one process the tests that already ran each alone
# under the checker here, and take up to a quarter of an hour each.
#
# QX_SANITIZE_KIND=thread builds with the thread sanitizer instead
# (-DQX_SANITIZE_THREAD=ON) into build-tsan/ (or $QX_SAN_BUILD_DIR) the test
# programs of the threads' own work (sockets, the monitor, the mail gateway,
# the GUI layer's threads and queues, the Qt backend's window thread, the
# network clients) and runs their tests; any data race ends the test program
# with an error, and its report is a file below build-tsan/sanitizer-reports
# as in the address run, so a child program's race fails the run too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${QX_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-4}}
bash "$root/scripts/setup.sh"
# Every report goes into a file of its own below <build>/sanitizer-reports
# (log_path, one file per process and checker, named after the program and
# its process id), not only to the program's error output: a child program
# (qxeval, qxfwin, a helper) whose output no test reads, or whose exit code
# its test does not look at, still leaves its report there, and any report
# fails the run (reports_checked), printed whole.  The folder is the clerk's
# as well: the "*.as_clerk" tests run their program as the user qxclerk
# (scripts/as_clerk.sh), whose reports would otherwise be lost.
new_reports() {
  reports=$1/sanitizer-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  if [ "$(id -u)" -eq 0 ] && id qxclerk >/dev/null 2>&1; then chown qxclerk "$reports"; fi
}
# Ends the run: with an error when any report was written, else with the
# tests' own code ($1).
reports_checked() {
  local found
  found=$(find "$reports" -type f -size +0c | sort)
  if [ -n "$found" ]; then
    while IFS= read -r f; do
      echo "==== sanitizer report $(basename "$f")"
      cat "$f"
    done <<<"$found"
    echo "sanitize: $(printf '%s\n' "$found" | wc -l) sanitizer report(s) in $reports" >&2
    exit 1
  fi
  exit "$1"
}
if [ "${QX_SANITIZE_KIND:-address}" = thread ]; then
  build=${QX_SAN_BUILD_DIR:-$root/build-tsan}
  if [ ! -f "$build/build.ninja" ]; then
    # Line tables only, compressed, as in the address run below: the
    # reports' stacks name function, file and line, and the checked test
    # programs take a fraction of the disk full debug information fills.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_SANITIZE_THREAD=ON \
      -DQX_WERROR=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -gz=zlib -DNDEBUG" >/dev/null
  fi
  targets="qxvykbasics_tests qxvykmonitor_tests qxvykmonitormail_tests qx_gui_tests qx_net_tests"
  # The Qt backend's own tests (its window thread beside the tests' thread),
  # offscreen, where Qt is built.
  qt=
  if grep -q '^build qxguiqt_tests:' "$build/build.ninja"; then
    targets+=" qxguiqt_tests"
    qt='|^qxguiqt_tests$'
  fi
  # shellcheck disable=SC2086
  cmake --build "$build" -j "$jobs" --target $targets
  # Races inside libraries that are not built with the checker (their own
  # locking is invisible to it) are suppressed in scripts/sanitize.supp's
  # "race:" and "called_from_lib:" lines, each with its reason.
  grep -E '^(race|thread|mutex|deadlock|signal|called_from_lib):' "$root/scripts/sanitize.supp" >"$build/tsan.supp" || true
  new_reports "$build"
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$build/tsan.supp:log_path=$reports/tsan:log_exe_name=1
  # The socket tests of the base library by their suites (basics/function/socket).
  socket='Anfrage|AnfrageCopy|Fernkopie|Frame|FramePair|Gepackt|Kommando|Notfall|NotfallFirma|Rar|Server|Sockets'
  socket+='|Transfer|Ueberwachung|UniSuche|Verzeichnis|Zuruecksetzen'
  tests="^(qxvykmonitor|qxvykmonitormail|qx_gui|qx_net)\\.|^qxvykbasics\\.($socket)\\.$qt"
  cd "$build"
  rc=0
  ctest --output-on-failure -j "$jobs" -R "$tests" "$@" || rc=$?
  reports_checked "$rc"
fi
build=${QX_SAN_BUILD_DIR:-$root/build-san}
if [ ! -f "$build/build.ninja" ]; then
  # Line tables only (-g1), compressed (-gz): the reports' stacks name
  # function, file and line, and the build takes a fraction of the disk
  # that full debug information of every checked object and program fills.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_SANITIZE=ON \
    -DQX_WERROR=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -gz=zlib -DNDEBUG" >/dev/null
fi
cmake --build "$build" -j "$jobs"
# scripts/sanitize.supp: the suppressions, each with its reason; every
# checker gets the lines of its own kind (each refuses the others' kinds).
supp="$root/scripts/sanitize.supp"
entries() { grep -E -v '^[[:space:]]*(#|$)' "$supp" || true; }
entries | grep -E '^leak:' >"$build/lsan.supp" || true
entries | grep -E '^(interceptor_name|interceptor_via_fun|interceptor_via_lib|odr_violation):' >"$build/asan.supp" || true
entries | grep -E -v '^(leak|interceptor_name|interceptor_via_fun|interceptor_via_lib|odr_violation|race|thread|mutex|deadlock|signal|called_from_lib):' >"$build/ubsan.supp" || true
# verify_asan_link_order=0: the tests that run qxeval with the monitor's or
# the mail gateway's library preloaded (LD_PRELOAD, as the program loads
# them) put that library, itself built with the checker, before its runtime.
# No session bus: without an address, libdbus (under Qt's xcb platform, the
# tests on an X server) forks from one of Qt's threads to start one, and the
# child allocates before its exec; the checker's allocator, unlike glibc's,
# is not made ready for a fork, so that child hangs for good on the lock
# another thread held at the fork, and with it the program.  An address
# where no bus listens is refused at once, and no child is started.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$build/no-session-bus}
new_reports "$build"
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1:verify_asan_link_order=0:suppressions=$build/asan.supp:log_path=$reports/asan:log_exe_name=1
export LSAN_OPTIONS=suppressions=$build/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$build/ubsan.supp:log_path=$reports/ubsan:log_exe_name=1
cd "$build"
rc=0
ctest --output-on-failure -j "$jobs" "$@" || rc=$?
reports_checked "$rc"
