#!/usr/bin/env bash
# Puts the demo company on a database server of its own:
#
#   scripts/server.sh        starts a local PostgreSQL server (a throwaway
#                            cluster in <build>/pgserver, scripts/pgcluster.sh),
#                            uploads the demo company's tables with their
#                            index files (QxADSUploadFirma) and switches the
#                            company INI to the server; scripts/run.sh then
#                            starts the program on it
#   scripts/server.sh stop   switches the company back to its folder and
#                            stops the server (what was booked on the server
#                            is gone with it; QxADSDownload fetches a table
#                            back first)
#
# The password is random and stands only in the server's password file
# <build>/pgserver/pgpass (mode 0600), which the company INI names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QX_BUILD_DIR:-$root/build}
build=$(cd "$build" 2>/dev/null && pwd || echo "$build")
cluster=$build/pgserver
demo=$build/demo

if [ "${1:-start}" = stop ]; then
  rm -f "$demo/SERVER.INI"
  [ -d "$demo/QX5" ] && cmake -DSRC="$root/demo/QX5" -DDST="$demo/QX5" -P "$root/demo/install.cmake"
  bash "$root/scripts/pgcluster.sh" stop "$cluster"
  echo "server: the demo company works on its folder again"
  exit 0
fi

log=$(mktemp "${TMPDIR:-/tmp}/qx-server-build.XXXXXX")
trap 'rm -f "$log"' EXIT
bash "$root/scripts/build.sh" >"$log" 2>&1 || { cat "$log" >&2; echo "server: the build failed" >&2; exit 1; }

bash "$root/scripts/pgcluster.sh" start "$cluster"
# shellcheck disable=SC1091
. "$cluster/conn.env"
{
  echo "ADS-HOST=\"$QX_PG_HOST\""
  echo "ADS-PORT=\"$QX_PG_PORT\""
  echo "ADS-DATENBANK=\"$QX_PG_DATABASE\""
  echo "ADS-BENUTZER=\"$QX_PG_USER\""
  echo "ADS-PASSDATEI=\"$QX_PG_PASSFILE\""
} >"$demo/SERVER.INI"

# The keys first with the server still off: the upload reads the tables
# from the folder.  Then the switch.
cmake -DSRC="$root/demo/QX5" -DDST="$demo/QX5" -P "$root/demo/install.cmake"
cmake -DDEMO="$demo" -DON=OFF -P "$root/demo/server.cmake"
out=$(cd "$demo/QX5" && echo 'QxADSUploadFirma()' | QX_DRIVE_Q="$demo" ./qxeval '/TEMP=Q:\QX5\TEMP\' 2>&1)
case "$out" in
  *Error*|*error*) echo "$out" >&2; echo "server: the upload failed" >&2; exit 1 ;;
esac
tables=$(grep -o 'DBF"' <<<"$out" | wc -l)
cmake -DDEMO="$demo" -P "$root/demo/server.cmake"
echo "server: $tables tables of the demo company are on the server at $QX_PG_HOST:$QX_PG_PORT; scripts/run.sh starts the program on it"
