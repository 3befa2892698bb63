#!/usr/bin/env bash
# Measures the program on a large shop (1,000,000 rentals) on both engines, each figure beside
# its floor from the same run, and prints: benchmark, program, floor, ratio.
#   floors: the same SQL through the sqlite3 / psql clients (a keyset query for pages), the
#   counter operations at 1,000 rentals, a bare Qt window for start-up, libxlsxwriter alone
#   (bench/xlsxfromcsv) and LibreOffice converting the same rows from CSV for the export
#   (LibreOffice is installed for the measurement when missing; it is no dependency of the program).
# The shops are filled once (build/bench-data, kept) and reused; a throw-away PostgreSQL server
# runs on BENCH_PG_PORT (default 55466) while the script runs.
# Usage: scripts/bench.sh [sqlite|postgres]...   (both engines when none is named)
#   BENCH_PARTS="lists statistics carstate violations counter oplog export startup board web" measures only those.
#   web: the booking page's free kinds for a month beside the board's statements in the client,
#   then WEB_CLIENTS (50) clients for WEB_SECONDS (60) against dovuvezi-web on BENCH_WEB_PORT
#   (18080) on loopback, with the per-address limits off (every client is 127.0.0.1).
#   BENCH_DISPLAY: the X display for start-up (default :95, an Xvfb started here when none answers).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
engines=("$@")
[ ${#engines[@]} -eq 0 ] && engines=(sqlite postgres)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${DOVUVEZI_JOBS:-$(nproc)}" --target fillshop bench_shop bench_oplog bench_oplog_unlogged xlsxfromcsv dovuvezi >/dev/null
fill=$root/build/bench/fillshop
bench=$root/build/bench/bench_shop
data=${BENCH_DIR:-$root/build/bench-data}
mkdir -p "$data"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
port=${BENCH_PG_PORT:-55466}
export PGUSER=postgres

# LibreOffice without its desktop parts, for the export's floor only.
if ! command -v soffice >/dev/null; then
  echo "installing LibreOffice (headless) for the export's floor…" >&2
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends libreoffice-calc-nogui >/dev/null \
    || echo "LibreOffice could not be installed: the export is shown without its floor" >&2
fi

# --- the server -------------------------------------------------------------------------
pgdir=$data/pg
as_pg() { if [ "$(id -u)" -eq 0 ]; then chown -R postgres "$pgdir"; runuser -u postgres -- "$@"; else "$@"; fi; }
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
started=0
if [[ " ${engines[*]} " == *" postgres "* ]]; then
  if ! psql -X -h 127.0.0.1 -p "$port" -d postgres -c 'select 1' >/dev/null 2>&1; then
    mkdir -p "$pgdir"; chmod 755 "$pgdir"
    [ -d "$pgdir/data" ] || as_pg "$pgbin/initdb" -D "$pgdir/data" -E UTF8 --locale=C.UTF-8 -A trust -U postgres >/dev/null
    as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w \
      -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1" start >/dev/null
    started=1
  fi
fi
# An X display for start-up: the one given (BENCH_DISPLAY), started here when nothing answers on it.
display=${BENCH_DISPLAY:-:95}
xvfb=""
if [[ " ${BENCH_PARTS:-startup} " == *" startup "* ]] && ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  command -v Xvfb >/dev/null || { sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo); DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends xvfb x11-utils >/dev/null; }
  Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
fi
stop() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ $started -eq 1 ] && as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1 || true
}
trap stop EXIT
psqlc() { psql -X -q -h 127.0.0.1 -p "$port" "$@"; }

# --- the shops (filled once) ----------------------------------------------------------------
# The large server shop is the catalog "car", the program's own, so that start-up opens it; the
# medium shop (100,000 rentals) is the floor of the account statistics, which should not grow
# with history.
catalog() { case $1 in large) echo car ;; *) echo "car_$1" ;; esac; }
target() { # engine size -> connection options of bench_shop / fillshop
  if [ "$1" = sqlite ]; then echo "--file $data/$2.db"; else echo "--server 127.0.0.1:$port --catalog $(catalog "$2")"; fi
}
for engine in "${engines[@]}"; do
  for size in small medium large; do
    if [ "$engine" = sqlite ]; then
      [ -s "$data/$size.db" ] && continue
    else
      cat=$(catalog $size)
      [ "$(psqlc -d postgres -tAc "select 1 from pg_database where datname = '$cat'")" = 1 ] && continue
    fi
    echo "filling the $size shop on $engine (once)…" >&2
    # shellcheck disable=SC2046
    "$fill" $(target $engine $size) --size $size >&2
  done
done

# The operation log of each large shop holds a million rows, for its list and its cost.
for engine in "${engines[@]}"; do
  # shellcheck disable=SC2046
  "$root/build/bench/bench_oplog" $(target $engine large) --fill-only >&2
done

# --- the floors ----------------------------------------------------------------------------
# Milliseconds the client reports for the statements of a FLOOR line (best of three). sqlite3
# reports whole milliseconds, each statement rounded: statements that take less than 20 run ten
# times in one client and the sum is divided; those under 2, which that rounding would mostly
# make nothing, run 200 times in one client, timed as a whole beside the same client running
# none of them (its start and the file's opening), and the difference is divided.
client_ms() { # engine size statements
  local engine=$1 size=$2 sql=$3 best="" t
  local file; file=$(mktemp)
  if [ "$engine" = sqlite ]; then
    local times=1
    for pass in once repeated; do
      { echo ".timer on"; echo ".output /dev/null"
        for ((i = 0; i < times; i++)); do tr '\037' '\n' <<<"$sql" | sed 's/$/;/'; done; } >"$file"
      best=""
      for _ in 1 2 3; do
        t=$(sqlite3 "$data/$size.db" <"$file" | awk -v n=$times '/^Run Time: real/ {s += $4} END {printf "%.2f", s * 1000 / n}')
        best=$(awk -v a="$best" -v b="$t" 'BEGIN {print (a == "" || b < a) ? b : a}')
      done
      if [ "$pass" = repeated ] || awk -v b="$best" 'BEGIN {exit !(b >= 20)}'; then break; fi
      times=10
    done
    if awk -v b="$best" 'BEGIN {exit !(b < 2)}'; then
      local none; none=$(mktemp)
      times=200
      echo ".output /dev/null" >"$none"
      { echo ".output /dev/null"; for ((i = 0; i < times; i++)); do tr '\037' '\n' <<<"$sql" | sed 's/$/;/'; done; } >"$file"
      wall() { local s e; s=$(date +%s%N); sqlite3 "$data/$size.db" <"$1" >/dev/null; e=$(date +%s%N); echo $(((e - s) / 1000)); }
      local run bare b0="" b1=""
      for _ in 1 2 3 4 5; do
        bare=$(wall "$none"); run=$(wall "$file")
        [ -z "$b0" ] || [ "$bare" -lt "$b0" ] && b0=$bare
        [ -z "$b1" ] || [ "$run" -lt "$b1" ] && b1=$run
      done
      best=$(awk -v a="$b1" -v z="$b0" -v n=$times 'BEGIN {d = (a - z) / 1000 / n; printf "%.3f", d < 0 ? 0 : d}')
      rm -f "$none"
    fi
  else
    # One warm session: the statements once to warm it (its catalogue caches, the plans), then
    # three times more; the best of those three, as \timing measures each statement in the server
    # round trip without the connection's start-up.
    local cat n; cat=$(catalog "$size")
    n=$(tr '\037' '\n' <<<"$sql" | grep -c .)
    { echo '\timing on'; echo '\o /dev/null'; for _ in 0 1 2 3; do tr '\037' '\n' <<<"$sql" | sed 's/$/;/'; done; } >"$file"
    best=$(psqlc -d "$cat" -f "$file" </dev/null | awk -v n="$n" '/^Time:/ {i++; r = int((i - 1) / n); if (r > 0) s[r] += $2}
      END {b = ""; for (r = 1; r <= 3; r++) if (b == "" || s[r] < b) b = s[r]; printf "%.2f", b}')
  fi
  rm -f "$file"
  echo "$best"
}

parts=${BENCH_PARTS:-lists statistics carstate violations counter oplog export startup board web}
want() { [[ " $parts " == *" $1 "* ]]; }

rows=()
row() { rows+=("$(printf '%s\t%s\t%s\t%s' "$1" "$2" "$3" "$4")"); }
ratio() { awk -v p="$1" -v f="$2" 'BEGIN { if (f > 0) printf "%.2f", p / f; else print "-" }'; }

# Runs one measurement and pairs each figure with its floor through the client. A name printed
# more than once counts with its best figure; of several floors the best is taken.
measure() { # engine what
  local engine=$1 what=$2 out name ms floor f best
  # shellcheck disable=SC2046
  out=$("$bench" "$what" $(target $engine large) 2>/dev/null) || { echo "bench_shop $what failed on $engine" >&2; return; }
  while IFS= read -r name; do
    ms=$(awk -F'\t' -v n="$name" '$1 == "RESULT" && $2 == n && (m == "" || $3 + 0 < m + 0) {m = $3} END {print m}' <<<"$out")
    best=""
    while IFS= read -r floor; do
      [ -n "$floor" ] || continue
      f=$(client_ms "$engine" large "$floor")
      best=$(awk -v a="$best" -v b="$f" 'BEGIN {print (a == "" || b + 0 < a + 0) ? b : a}')
    done < <(awk -F'\t' -v n="$name" '$1 == "FLOOR" && $2 == n { sub(/^[^\t]*\t[^\t]*\t/, ""); print }' <<<"$out" | sort -u)
    if [ -n "$best" ]; then
      row "$engine: $name" "$ms" "$best" "$(ratio "$ms" "$best")"
    else
      row "$engine: $name" "$ms" "no floor" "-"
    fi
  done < <(awk -F'\t' '$1 == "RESULT" && !seen[$2]++ {print $2}' <<<"$out")
  grep '^NOTE' <<<"$out" | sort -u | cut -f2 | sed "s/^/$engine: /" >&2 || true
}

# A program folder on the large shop of the engine.
bench_home() { # engine -> folder
  local home=$data/home-$1
  if [ ! -f "$home/database/sysini.ini" ]; then
    rm -rf "$home"
    "$root/build/dovuvezi" --setup --home "$home" --password bench123 >/dev/null
    [ "$1" = sqlite ] && ln -sf "$data/large.db" "$home/database/dovuvezi.mdb"
  fi
  # The server's port of this run, also in a folder kept from a run on another port.
  if [ "$1" = postgres ]; then
    sed -i -e 's/^DATAOBJECT=.*/DATAOBJECT=MSSQL/' -e "s/^SERVER=.*/SERVER=127.0.0.1:$port/" \
           -e "s/^IP=.*/IP=127.0.0.1:$port/" -e 's/^ISNT=.*/ISNT=1/' -e 's/^PORT=.*/PORT=SVER/' "$home/database/sysini.ini"
  fi
  echo "$home"
}

median_ms() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for engine in "${engines[@]}"; do
  echo "measuring $engine…" >&2
  for what in lists statistics carstate violations; do
    if want $what; then measure "$engine" $what; fi
  done
  # The account statistics form for a day at 1,000,000 rentals against the same at 100,000.
  if want statistics; then
    accountDay() { # engine size
      # shellcheck disable=SC2046
      "$bench" accounts $(target "$1" "$2") 2>/dev/null | awk -F'\t' '$1 == "RESULT" && $2 ~ /a day/ {print $3}'
    }
    day_medium=$(accountDay "$engine" medium)
    day_large=$(accountDay "$engine" large)
    row "$engine: account statistics form, a day at 1,000,000 (floor: at 100,000)" "$day_large" "$day_medium" "$(ratio "$day_large" "$day_medium")"
  fi
  # The counter operations at 1,000,000 rentals against the same at 1,000.
  if want counter; then
  # shellcheck disable=SC2046
  small=$("$bench" counter $(target $engine small) 2>/dev/null)
  # shellcheck disable=SC2046
  large=$("$bench" counter $(target $engine large) 2>/dev/null)
  while IFS=$'\t' read -r kind name ms; do
    [ "$kind" = RESULT ] || continue
    s=$(awk -F'\t' -v n="$name" '$1 == "RESULT" && $2 == n {print $3}' <<<"$small")
    row "$engine: $name at 1,000,000 (floor: at 1,000)" "$ms" "$s" "$(ratio "$ms" "$s")"
  done <<<"$large"
  fi
  # The counter operations with the operation log (a million rows in it) beside the same
  # operations of the core built without the log, five rounds in turn, the best of each.
  if want oplog; then
    logged=""; unlogged=""
    for _ in 1 2 3 4 5; do
      # shellcheck disable=SC2046
      logged+=$("$root/build/bench/bench_oplog" $(target $engine large) 2>/dev/null)$'\n'
      # shellcheck disable=SC2046
      unlogged+=$("$root/build/bench/bench_oplog_unlogged" $(target $engine large) 2>/dev/null)$'\n'
    done
    best() { awk -F'\t' -v n="$2" '$1 == "RESULT" && $2 == n && (m == "" || $3 + 0 < m + 0) {m = $3} END {print m}' <<<"$1"; }
    while IFS= read -r name; do
      with=$(best "$logged" "$name"); without=$(best "$unlogged" "$name")
      if [ -n "$without" ]; then
        row "$engine: $name with the operation log (floor: without it)" "$with" "$without" "$(ratio "$with" "$without")"
      else
        row "$engine: $name" "$with" "-" "-"
      fi
    done < <(awk -F'\t' '$1 == "RESULT" && !seen[$2]++ {print $2}' <<<"$logged")
    # shellcheck disable=SC2046
    out=$("$root/build/bench/bench_oplog" $(target $engine large) --verify-only 2>/dev/null)
    while IFS=$'\t' read -r kind name ms; do
      [ "$kind" = RESULT ] && row "$engine: $name" "$ms" "-" "-"
    done <<<"$out"
  fi
  # The export at 100,000 rows, its peak memory there and at 1,000,000 rows.
  if want export; then
  for n in 100000 1000000; do
    # shellcheck disable=SC2046
    out=$("$bench" export $(target $engine large) --rows $n 2>/dev/null)
    ms=$(awk -F'\t' '$1 == "RESULT" {print $3}' <<<"$out")
    mem=$(awk -F'\t' '$1 == "MEMORY" {printf "%.0f", ($4 - $3) / 1024}' <<<"$out")
    eval "mem_$n=$mem"
    if [ $n = 100000 ]; then
      dir=$(mktemp -d)
      q="select 合同号, 客户编号, 车牌号, 客户类型, 租赁类型, 租赁模式, 租车时间, 还车时间, 司机, 押金, 租金总计, 经手人, 登记日期, 操作员, 状态, 实际还车时间, 抹零金额, 实收金额, 续交金额, 分期结算 from 车辆出租 order by ID limit $n"
      if [ "$engine" = sqlite ]; then sqlite3 -header -csv "$data/large.db" "$q" >"$dir/rows.csv"
      else psqlc -d car -c "\\copy ($q) to '$dir/rows.csv' csv header"; fi
      # libxlsxwriter alone writing the same rows from the CSV (constant memory): best of three.
      f=""
      for _ in 1 2 3; do
        t=$("$root/build/bench/xlsxfromcsv" "$dir/rows.csv" "$dir/floor.xlsx")
        f=$(awk -v a="$f" -v b="$t" 'BEGIN {print (a == "" || b < a) ? b : a}')
      done
      row "$engine: export $n rows x 20 columns (floor: libxlsxwriter from CSV)" "$ms" "$f" "$(ratio "$ms" "$f")"
      if command -v soffice >/dev/null; then
        # A first conversion sets up LibreOffice's profile: not part of the floor.
        echo a >"$dir/warm.csv"; soffice --headless --convert-to xlsx --outdir "$dir" "$dir/warm.csv" >/dev/null 2>&1 || true
        start=$(date +%s%N)
        soffice --headless --convert-to xlsx --outdir "$dir" "$dir/rows.csv" >/dev/null 2>&1
        f=$(( ($(date +%s%N) - start) / 1000000 ))
        row "$engine: export $n rows x 20 columns (floor: LibreOffice from CSV)" "$ms" "$f" "$(ratio "$ms" "$f")"
      fi
      rm -rf "$dir"
    fi
  done
  row "$engine: export peak memory MB, 1,000,000 rows (floor: 100,000 rows)" "$mem_1000000" "$mem_100000" \
      "$(awk -v a="$mem_1000000" -v b="$mem_100000" 'BEGIN {printf "%+d MB", a - b}')"
  fi
  want startup || continue
  # Start-up to the login window, against a bare Qt window; a program folder on the large shop.
  home=$(bench_home $engine)
  # Each process until its window is mapped on an X display (Xvfb), the program and its floors
  # in turn, so that the machine's load falls on them alike.
  wall() { local s; s=$(date +%s%N); QT_QPA_PLATFORM=xcb DISPLAY=$display timeout 120 "$@" >/dev/null 2>&1 || echo "start-up failed: $*" >&2; echo $(( ($(date +%s%N) - s) / 1000 )); }
  : >"$data/startup.times"
  for _ in 1 2 3 4 5 6 7; do
    echo "p $(wall "$bench" startup --home "$home")" >>"$data/startup.times"
    echo "b $(wall "$bench" bare)" >>"$data/startup.times"
    echo "t $(wall "$bench" bare-text)" >>"$data/startup.times"
  done
  p=$(awk '$1 == "p" {print $2}' "$data/startup.times" | median_ms)
  b=$(awk '$1 == "b" {print $2}' "$data/startup.times" | median_ms)
  t=$(awk '$1 == "t" {print $2}' "$data/startup.times" | median_ms)
  row "$engine: start-up to the login window (floor: bare Qt window)" "$(awk -v x="$p" 'BEGIN {printf "%.1f", x / 1000}')" \
      "$(awk -v x="$b" 'BEGIN {printf "%.1f", x / 1000}')" "$(ratio "$p" "$b")"
  # The same beside a bare window showing one line of Chinese: the fonts any Chinese window loads.
  row "$engine: start-up to the login window (floor: bare Qt window with one line of Chinese)" \
      "$(awk -v x="$p" 'BEGIN {printf "%.1f", x / 1000}')" "$(awk -v x="$t" 'BEGIN {printf "%.1f", x / 1000}')" "$(ratio "$p" "$t")"
done

printf '\n%-100s %12s %14s %8s\n' benchmark "program ms" "floor ms" ratio
for r in "${rows[@]}"; do
  IFS=$'\t' read -r n p f x <<<"$r"
  printf '%-100s %12s %14s %8s\n' "$n" "$p" "$f" "$x"
done

# --- the availability board, the profit per vehicle and the booking page (bench_extras) ------
want board || want web || exit 0
cmake --build build -j"${DOVUVEZI_JOBS:-$(nproc)}" --target bench_extras dovuvezi-web >/dev/null
bench=$root/build/bench/bench_extras
rows=()
for engine in "${engines[@]}"; do
  if want board; then
    echo "measuring the board and the profit list on $engine…" >&2
    measure "$engine" board
    measure "$engine" profit
  fi
  if want web; then
    echo "measuring the booking page on $engine…" >&2
    measure "$engine" web
    web_port=${BENCH_WEB_PORT:-18080}
    "$root/build/web/dovuvezi-web" --home "$(bench_home $engine)" --listen 127.0.0.1:$web_port \
      --request-limit 0 --lookup-limit 0 --search-limit 0 >"$data/web-$engine.log" 2>&1 &
    web_pid=$!
    for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$web_port/" && break; sleep 0.2; done
    echo "$engine: $(python3 "$root/bench/webload.py" "http://127.0.0.1:$web_port" "${WEB_CLIENTS:-50}" "${WEB_SECONDS:-60}" 2>&1 | tr '\n' ' ')" >&2
    kill $web_pid; wait $web_pid 2>/dev/null || true
  fi
done
for r in "${rows[@]}"; do
  IFS=$'\t' read -r n p f x <<<"$r"
  printf '%-100s %12s %14s %8s\n' "$n" "$p" "$f" "$x"
done
