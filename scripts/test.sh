#!/usr/bin/env bash
# Builds everything, starts a throw-away PostgreSQL server on a local port, runs every test on
# both database engines, and stops the server. A server that does not start fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
port=${DOVUVEZI_TEST_PORT:-55432}
dir=$(mktemp -d /tmp/dovuvezi-pg.XXXXXX)
chmod 755 "$dir"
as_pg() { if [ "$(id -u)" -eq 0 ]; then chown -R postgres "$dir"; runuser -u postgres -- "$@"; else "$@"; fi; }
stop() { as_pg "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true; rm -rf "$dir"; }
trap stop EXIT
as_pg "$pgbin/initdb" -D "$dir/data" -E UTF8 --locale=C.UTF-8 -A trust -U postgres >/dev/null
as_pg "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
  -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start >/dev/null \
  || { cat "$dir/log" >&2; echo "PostgreSQL did not start" >&2; exit 1; }

export DOVUVEZI_TEST_PG="127.0.0.1:$port"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2 "$@"
