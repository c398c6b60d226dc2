#!/bin/sh
# A program under the Qt backend that ends while another thread of it still
# runs: the process ends right after the loop (the application not put
# away), with the program's exit code, its output written and its tables
# closed (the append it made is in the file).
set -eu
qxeval=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
run() { QX_GUI=qt QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$dir" "$qxeval" "$@" 2>/dev/null; }
busy="oT:start({|| AEVAL(ARRAY(2000), {|| AEVAL(ARRAY(2000), {|| SLEEP(1)})})})"
for n in 1 2 3; do
  rm -f T.DBF
  rc=0
  run "DBCREATE('T.DBF', {{'N', 'N', 5, 0}})" "oT := Thread():new()" "$busy" \
      "DBUSEAREA(.T., , 'T.DBF', 'T', .T.)" "T->(DBAPPEND()), T->N := 7" "oT:active" >out.txt || rc=$?
  out=$(tr '\n' '|' <out.txt)
  [ "$rc" = 0 ] || { echo "run $n: exit code $rc, output $out"; exit 1; }
  case "$out" in *'|.t.|') ;; *) echo "run $n: the output came out as $out"; exit 1 ;; esac
  back=$(QX_GUI=headless "$qxeval" "DBUSEAREA(.T., , 'T.DBF', 'T', .T.)" "T->(LASTREC())" "T->N" 2>/dev/null | tr '\n' '|')
  [ "$back" = 'nil|1|7|' ] || { echo "run $n: the table holds $back"; exit 1; }
done
# An error in a text: exit code 1, the thread still at work.
rc=0
run "oT := Thread():new()" "$busy" "1 + 'a'" "oT:active" >out.txt || rc=$?
out=$(tr '\n' '|' <out.txt)
[ "$rc" = 1 ] || { echo "the error's run ended with $rc, output $out"; exit 1; }
case "$out" in *'Error: '*'|.t.|') ;; *) echo "the error's run wrote $out"; exit 1 ;; esac
echo "ended after the loop"
