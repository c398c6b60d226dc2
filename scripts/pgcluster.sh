#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the server engine.
#
#   pgcluster.sh start DIR   makes a cluster (initdb) in a new folder under
#                            /var/tmp that the server's user can reach (named
#                            in DIR/datadir), starts it on a free port of
#                            127.0.0.1 and writes
#                            DIR/conn.env (host, port, user, database and the
#                            password file, PGPASSFILE, mode 0600)
#   pgcluster.sh restart DIR stops the server (fast) and starts it again on
#                            the same port, with what it had committed: the
#                            clients' connections drop, as when a server is
#                            restarted in the middle of their work
#   pgcluster.sh stop DIR    stops it (fast, then immediate) and removes both
#                            folders
#
# The server never runs as root: when started by root, initdb and pg_ctl run
# as the system user "postgres" (made by the postgresql package).  The
# password is random, handed to initdb in a file and to clients only through
# the password file.  Every step is bounded by a timeout.  The cluster does
# not flush its commits to disk unless QX_PG_DURABLE=1 is set; with
# QX_PG_STATEMENTS=1 it loads pg_stat_statements.  QX_PG_SSL=1 turns TLS on
# with a self-signed certificate for 127.0.0.1 (DIR/root.crt); with
# QX_PG_SSL_CERT and QX_PG_SSL_KEY (files) it takes that certificate and key
# instead, such as one a test's own CA signed for a name of its choosing.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|restart|stop DIR" >&2; exit 2; }
dir=$(realpath -m -- "$dir")  # a relative DIR is the caller's, not the root's
cd /  # the server's user may not enter the caller's folder

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bindir/pg_ctl" ] || { echo "pgcluster: PostgreSQL server binaries not found (scripts/setup.sh)" >&2; exit 1; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=postgres --regid=postgres --init-groups -- "$@"
  else
    "$@"
  fi
}

# Closes every file the caller handed down beyond stdin, stdout and stderr
# (in the subshell that starts the server): the server outlives this script
# and must not keep the caller's files open, such as a lock file held by
# flock around the test run, which would stay locked for as long as the
# server runs, or the pipes of a test runner waiting for their end.
close_inherited() {
  local fd
  for fd in $(ls /proc/$BASHPID/fd); do
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
  done
}

stop_cluster() {
  local data
  data=$(cat "$dir/datadir" 2>/dev/null || true)
  case "$data" in /var/tmp/qxpg.*) ;; *) return 0 ;; esac
  if [ -f "$data/db/postmaster.pid" ]; then
    as_server timeout 30 "$bindir/pg_ctl" -D "$data/db" -m fast -t 20 stop >/dev/null 2>&1 ||
      as_server timeout 30 "$bindir/pg_ctl" -D "$data/db" -m immediate -t 10 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$data"
}

case "$cmd" in
  start)
    stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir"
    data=$(mktemp -d /var/tmp/qxpg.XXXXXX)
    echo "$data" >"$dir/datadir"
    # A random password, known only to initdb's file and the client's password file.
    pw=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    umask 077
    mkdir "$data/db"
    printf '%s\n' "$pw" >"$data/initpw"
    if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$data"; fi
    as_server timeout 120 "$bindir/initdb" -D "$data/db" -U qxtest -A scram-sha-256 --pwfile="$data/initpw" \
      -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$data/initpw"
    data="$data/db"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    {
      echo "listen_addresses = '127.0.0.1'"
      echo "port = $port"
      echo "unix_socket_directories = '$data'"
      echo "max_connections = 400"
      # The tests want speed, not durability; QX_PG_DURABLE=1 keeps the
      # server's defaults (every commit flushed to disk), for benchmarks that
      # compare the server with the folder's synchronous mode.
      # QX_PG_SSL=1: the server takes TLS with a certificate of its own
      # for 127.0.0.1 (self-signed: its own CA), handed to the clients as
      # DIR/root.crt (QX_PG_SSLROOTCERT in conn.env).
      if [ "${QX_PG_SSL:-0}" = 1 ]; then
        echo "ssl = on"
        echo "ssl_cert_file = '$data/server.crt'"
        echo "ssl_key_file = '$data/server.key'"
      fi
      # QX_PG_STATEMENTS=1: the server counts the statements its clients
      # send (pg_stat_statements; CREATE EXTENSION in the database asked),
      # for tests that count what a run sends.
      if [ "${QX_PG_STATEMENTS:-0}" = 1 ]; then
        echo "shared_preload_libraries = 'pg_stat_statements'"
        echo "pg_stat_statements.track = top"
      fi
      if [ "${QX_PG_DURABLE:-0}" != 1 ]; then
        echo "fsync = off"
        echo "synchronous_commit = off"
        echo "full_page_writes = off"
      fi
    } >>"$data/postgresql.conf"
    if [ "${QX_PG_SSL:-0}" = 1 ] && [ -n "${QX_PG_SSL_CERT:-}" ]; then
      cp -- "$QX_PG_SSL_CERT" "$data/server.crt"
      cp -- "${QX_PG_SSL_KEY:?QX_PG_SSL_KEY names the key of QX_PG_SSL_CERT}" "$data/server.key"
      chmod 600 "$data/server.key"
      chmod 644 "$data/server.crt"
      if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$data/server.key" "$data/server.crt"; fi
    elif [ "${QX_PG_SSL:-0}" = 1 ]; then
      timeout 60 openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=127.0.0.1" \
        -addext "subjectAltName=IP:127.0.0.1" -keyout "$data/server.key" -out "$data/server.crt" >"$dir/openssl.log" 2>&1 ||
        { cat "$dir/openssl.log" >&2; exit 1; }
      chmod 600 "$data/server.key"
      if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$data/server.key" "$data/server.crt"; fi
      cp "$data/server.crt" "$dir/root.crt"
      chmod 644 "$dir/root.crt"
    fi
    (close_inherited; as_server timeout 60 "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -w -t 30 start \
      </dev/null >/dev/null) || { cat "$data/server.log" >&2; exit 1; }
    printf '127.0.0.1:%s:*:qxtest:%s\n' "$port" "$pw" >"$dir/pgpass"
    chmod 600 "$dir/pgpass"
    {
      echo "QX_PG_HOST=127.0.0.1"
      echo "QX_PG_PORT=$port"
      echo "QX_PG_USER=qxtest"
      echo "QX_PG_DATABASE=postgres"
      echo "QX_PG_PASSFILE=$dir/pgpass"
      if [ "${QX_PG_SSL:-0}" = 1 ] && [ -z "${QX_PG_SSL_CERT:-}" ]; then echo "QX_PG_SSLROOTCERT=$dir/root.crt"; fi
    } >"$dir/conn.env"
    ;;
  restart)
    data=$(cat "$dir/datadir" 2>/dev/null || true)
    case "$data" in /var/tmp/qxpg.*) ;; *) echo "pgcluster: no cluster in $dir" >&2; exit 1 ;; esac
    data="$data/db"
    (close_inherited; as_server timeout 90 "$bindir/pg_ctl" -D "$data" -l "$data/server.log" -m fast -w -t 30 restart \
      </dev/null >/dev/null) || { cat "$data/server.log" >&2; exit 1; }
    ;;
  stop)
    stop_cluster
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|restart|stop DIR" >&2
    exit 2
    ;;
esac
