#!/usr/bin/env bash
# Runs a test program with an ordinary clerk's rights: as the user qxclerk
# (made by scripts/setup.sh) when the tests run as root, else as the user
# who runs them, who is no root already.  Tests of files without rights and
# of other users' files only test something without root's rights.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  if ! id qxclerk >/dev/null 2>&1; then
    echo "as_clerk.sh: the user qxclerk is missing (scripts/setup.sh makes it)" >&2
    exit 1
  fi
  # A build folder the clerk cannot reach (a clone below a private home)
  # cannot be tested so: the test is reported skipped (exit 77), not passed.
  if ! setpriv --reuid=qxclerk --regid=qxclerk --init-groups -- test -x "$1"; then
    echo "as_clerk.sh: the user qxclerk cannot run $1 (a folder above it is closed to others)" >&2
    exit 77
  fi
  # A folder of its own for what the program writes below TMPDIR.
  tmp=$(mktemp -d)
  chown qxclerk:qxclerk "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  TMPDIR=$tmp HOME=$tmp setpriv --reuid=qxclerk --regid=qxclerk --init-groups -- "$@"
else
  exec "$@"
fi
