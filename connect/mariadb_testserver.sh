#!/usr/bin/env bash
# A throwaway MariaDB server for the connect library's tests.
#
#   mariadb_testserver.sh start DIR   makes a data folder under /var/tmp
#                                     (named in DIR/datadir), starts the server
#                                     on a free port of 127.0.0.1 and writes
#                                     DIR/conn.env (port, user, password,
#                                     database; mode 0600)
#   mariadb_testserver.sh stop DIR    stops it and removes the data folder
#
# The server never runs as root: started by root, it runs as the system
# user "mysql" (made by the mariadb-server package).  The password is
# random.  Every step is bounded by a timeout.  With QX_MY_SSL_CERT and
# QX_MY_SSL_KEY (files) the server takes TLS with that certificate and key
# (such as one a test's own CA signed), and its user logs in only over TLS
# (REQUIRE SSL).
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
dir=$(realpath -m -- "$dir")
cd /
command -v mariadbd >/dev/null 2>&1 || [ -x /usr/sbin/mariadbd ] || { echo "mariadb: server not installed (scripts/setup.sh)" >&2; exit 3; }
PATH=$PATH:/usr/sbin

# as_server SECONDS COMMAND...: the command as the server's user, bounded.
as_server() {
  local t=$1
  shift
  if [ "$(id -u)" -eq 0 ]; then
    timeout "$t" setpriv --reuid=mysql --regid=mysql --init-groups -- "$@"
  else
    timeout "$t" "$@"
  fi
}

case $cmd in
start)
  mkdir -p "$dir"
  data=$(mktemp -d /var/tmp/qxmariadb.XXXXXX)
  echo "$data" > "$dir/datadir"
  if [ "$(id -u)" -eq 0 ]; then chown mysql:mysql "$data"; fi
  chmod 700 "$data"
  pw=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  tls=()
  require=
  if [ -n "${QX_MY_SSL_CERT:-}" ]; then
    cp -- "$QX_MY_SSL_CERT" "$data/server.crt"
    cp -- "${QX_MY_SSL_KEY:?QX_MY_SSL_KEY names the key of QX_MY_SSL_CERT}" "$data/server.key"
    chmod 600 "$data/server.key"
    if [ "$(id -u)" -eq 0 ]; then chown mysql:mysql "$data/server.crt" "$data/server.key"; fi
    tls=(--ssl-cert="$data/server.crt" --ssl-key="$data/server.key")
    require=" REQUIRE SSL"
  fi
  as_server 120 mariadb-install-db --no-defaults --datadir="$data/db" --auth-root-authentication-method=normal \
    --skip-test-db >"$dir/install.log" 2>&1
  # A free port is only free until someone takes it: a server that does not
  # come up is tried again on another one.
  for _try in 1 2 3; do
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # The server in a session of its own, with no timeout or shell above it
    # that could take it down when the starting test ends.
    if [ "$(id -u)" -eq 0 ]; then run=(setsid setpriv --reuid=mysql --regid=mysql --init-groups --); else run=(setsid); fi
    "${run[@]}" mariadbd --no-defaults --datadir="$data/db" --port="$port" --bind-address=127.0.0.1 \
      --socket="$data/sock" --pid-file="$data/pid" --log-error="$data/err.log" --skip-name-resolve \
      --character-set-server=latin1 ${tls[@]+"${tls[@]}"} </dev/null >/dev/null 2>&1 &
    up=0
    for _ in $(seq 1 300); do
      if timeout 5 mariadb-admin --no-defaults --socket="$data/sock" -uroot ping >/dev/null 2>&1; then up=1; break; fi
      if ! kill -0 $! 2>/dev/null; then break; fi
      sleep 0.1
    done
    [ "$up" = 1 ] && break
  done
  [ "$up" = 1 ] || { echo "mariadb: the server did not start" >&2; exit 1; }
  timeout 30 mariadb --no-defaults --socket="$data/sock" -uroot -e \
    "CREATE DATABASE qxtest CHARACTER SET latin1; CREATE USER 'qx'@'127.0.0.1' IDENTIFIED BY '$pw'$require;
     GRANT ALL ON *.* TO 'qx'@'127.0.0.1'; FLUSH PRIVILEGES;"
  umask 077
  printf 'QX_MY_PORT=%s\nQX_MY_USER=qx\nQX_MY_PASSWORD=%s\nQX_MY_DATABASE=qxtest\nQX_MY_SOCKET=%s\n' \
    "$port" "$pw" "$data/sock" > "$dir/conn.env"
  ;;
stop)
  [ -f "$dir/datadir" ] || exit 0
  data=$(cat "$dir/datadir")
  timeout 30 mariadb-admin --no-defaults --socket="$data/sock" -uroot shutdown >/dev/null 2>&1 || true
  if [ -f "$data/pid" ]; then
    pid=$(cat "$data/pid")
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  case $data in /var/tmp/qxmariadb.*) rm -rf -- "$data" ;; esac
  rm -f "$dir/datadir" "$dir/conn.env"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
