#!/usr/bin/env bash
# Checks check_layout.py itself on small trees: a sound one passes, and an
# upward include, an include cycle, an internal header of another folder, a
# system header outside platform/os and a test or test helper that includes
# a floor above its own each fail with their own message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

make_tree() {
  rm -rf "$tmp/t"
  mkdir -p "$tmp/t/platform/os" "$tmp/t/basics/function/helpers" "$tmp/t/basics/function/ini"
  printf '#include <unistd.h>\n' > "$tmp/t/platform/os/system.cpp"
  printf '#pragma once\n' > "$tmp/t/basics/function/helpers/a.h"
  printf '#include "basics/function/helpers/a.h"\n#include "basics/function/helpers/c_intern.h"\n' \
    > "$tmp/t/basics/function/helpers/b.h"
  printf '#pragma once\n' > "$tmp/t/basics/function/helpers/c_intern.h"
  printf '#include "basics/function/helpers/a.h"\n#include "platform/os/system.h"\n' \
    > "$tmp/t/basics/function/ini/ini.cpp"
  # A test may include any folder of its own floor and below, and use the
  # system's headers.
  mkdir -p "$tmp/t/basics/masken/forms" "$tmp/t/qxfibu/common"
  printf '#pragma once\n' > "$tmp/t/basics/masken/forms/formular.h"
  printf '#include "basics/function/ini/ini.h"\n#include "basics/masken/forms/formular.h"\n#include <unistd.h>\n' \
    > "$tmp/t/basics/function/helpers/a_test.cpp"
  printf '#pragma once\n' > "$tmp/t/qxfibu/common/fibu_testutil.h"
}

expect() {  # expect <pass|fail> <text wanted in the output or ""> <case>
  local out rc=0
  out=$(python3 "$here/check_layout.py" "$tmp/t" 2>&1) || rc=$?
  if [ "$1" = pass ] && [ $rc -ne 0 ]; then echo "FAIL $3: $out"; exit 1; fi
  if [ "$1" = fail ] && [ $rc -eq 0 ]; then echo "FAIL $3: passed"; exit 1; fi
  if [ -n "$2" ] && ! grep -qF "$2" <<<"$out"; then echo "FAIL $3: no '$2' in: $out"; exit 1; fi
  echo "ok $3"
}

make_tree
expect pass "" "sound tree"

make_tree
printf '#include "basics/function/ini/ini.h"\n' >> "$tmp/t/basics/function/helpers/a.h"
expect fail "includes basics/function/ini/ini.h of basics/function/ini (rank 11), which is higher" "upward include"

make_tree
printf '#include "basics/function/helpers/b.h"\n' >> "$tmp/t/basics/function/helpers/a.h"
expect fail "cycle: basics/function/helpers/a -> basics/function/helpers/b" "include cycle"

make_tree
printf '#pragma once\n' > "$tmp/t/basics/function/helpers/b_intern.h"
printf '#include "basics/function/helpers/b_intern.h"\n' >> "$tmp/t/basics/function/ini/ini.cpp"
expect fail "basics/function/helpers/b_intern.h is internal to its folder" "internal header"

make_tree
printf '#include <sys/stat.h>\n' >> "$tmp/t/basics/function/helpers/a.h"
expect fail "<sys/stat.h> is the operating system's" "system header"

make_tree
printf '#include "qxfibu/common/fibu_testutil.h"\n' >> "$tmp/t/basics/function/helpers/a_test.cpp"
expect fail "a_test.cpp of basics/function/helpers (rank 10) includes qxfibu/common/fibu_testutil.h of qxfibu/common (rank 41), a floor above" "test on a floor below"

make_tree
printf '#include "basics/masken/forms/formular.h"\n' > "$tmp/t/platform/os/os_testutil.h"
expect fail "platform/os/os_testutil.h of platform/os (rank 0) includes basics/masken/forms/formular.h" "test helper on a floor below"
