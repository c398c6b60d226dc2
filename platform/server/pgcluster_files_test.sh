#!/usr/bin/env bash
# The throwaway cluster keeps none of its caller's files open: a lock held
# by flock around the start is free again once flock's command has ended,
# although the server runs on.  Usage: pgcluster_files_test.sh SCRIPT DIR
set -euo pipefail
script=$1
dir=$2
lock="$dir.lock"
trap 'bash "$script" stop "$dir" >/dev/null 2>&1 || true; rm -f "$lock"' EXIT
flock "$lock" bash "$script" start "$dir"
if ! flock -n "$lock" true; then
  echo "the server keeps the caller's lock file open" >&2
  exit 1
fi
