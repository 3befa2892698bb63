# Sourced by the scripts that need a PostgreSQL server of their own: starts one on port $1 in a
# fresh folder, stops and removes it when the script exits, and exports DOVUVEZI_TEST_PG.
start_throwaway_pg() {
  local port=$1
  pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  pgdir=$(mktemp -d /tmp/dovuvezi-pg.XXXXXX)
  chmod 755 "$pgdir"
  as_pg() { if [ "$(id -u)" -eq 0 ]; then chown -R postgres "$pgdir"; runuser -u postgres -- "$@"; else "$@"; fi; }
  stop_throwaway_pg() { as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1 || true; rm -rf "$pgdir"; }
  trap stop_throwaway_pg EXIT
  as_pg "$pgbin/initdb" -D "$pgdir/data" -E UTF8 --locale=C.UTF-8 -A trust -U postgres >/dev/null
  as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w \
    -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start >/dev/null \
    || { cat "$pgdir/log" >&2; echo "PostgreSQL did not start" >&2; exit 1; }
  export DOVUVEZI_TEST_PG="127.0.0.1:$port"
}
