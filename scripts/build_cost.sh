#!/usr/bin/env bash
# What a clean build costs: configures the tree as scripts/build.sh does into
# a fresh folder ($QX_COST_BUILD_DIR, default build-cost/, emptied first),
# builds it with ccache off and prints the CPU-seconds of every compiler and
# linker run (user + system), the wall time, the number of translation units
# and, from ninja's log, the slowest ones and the targets that take the most.
# Extra arguments go to cmake's configure step (e.g. -DQX_UNITY=OFF).  It
# takes a full build's time: run it on an idle machine for figures to compare.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_COST_BUILD_DIR:-$root/build-cost}
bash "$root/scripts/setup.sh"
rm -rf "$build"
export CCACHE_DISABLE=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_WERROR=ON "$@" >/dev/null
times=$build/time.txt
/usr/bin/time -o "$times" -f "%U %S %e" cmake --build "$build" >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log"; exit 1; }
read -r user sys wall <"$times"
python3 - "$build/.ninja_log" "$user" "$sys" "$wall" <<'EOF'
import collections, re, sys
log, user, sys_, wall = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
units, targets = [], collections.Counter()
for line in open(log):
    if line.startswith('#'):
        continue
    start, end, _, out, _ = line.split('\t')
    if not out.endswith('.o'):
        continue
    secs = (int(end) - int(start)) / 1000
    units.append((secs, out))
    m = re.search(r'CMakeFiles/([^/]+)\.dir/', out)
    targets[m.group(1) if m else out] += secs
print(f"build_cost: {user + sys_:.0f} CPU-seconds ({user:.0f} user, {sys_:.0f} system), "
      f"{wall:.0f} s wall, {len(units)} translation units")
print("build_cost: slowest translation units (wall seconds, as ninja ran them):")
for secs, out in sorted(units, reverse=True)[:10]:
    print(f"  {secs:6.1f}  {out}")
print("build_cost: targets by the sum of their units' wall seconds:")
for name, secs in targets.most_common(8):
    print(f"  {secs:7.1f}  {name}")
EOF
