#!/usr/bin/env bash
# Nothing lost: kills a workstation at random moments and runs several at once, on the embedded
# file and on a throw-away PostgreSQL server, checking the shop's invariants after each kill and
# after each concurrent run; then fuzzes the parsers and runs the bad-input and bad-file tests.
# Figures can be lowered for a short run (FUZZ_SECONDS=0 leaves the fuzzers out):
#   KILLS_FILE=1000 KILLS_SERVER=300 STATIONS_SERVER=8 STATIONS_FILE=4 OPERATIONS=500 FUZZ_SECONDS=60 scripts/stress.sh
set -euo pipefail
cd "$(dirname "$0")/.."
KILLS_FILE=${KILLS_FILE:-1000}
KILLS_SERVER=${KILLS_SERVER:-300}
STATIONS_SERVER=${STATIONS_SERVER:-8}
STATIONS_FILE=${STATIONS_FILE:-4}
OPERATIONS=${OPERATIONS:-500}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
scripts/install-deps.sh
scripts/build.sh
. scripts/throwaway-pg.sh
start_throwaway_pg "${DOVUVEZI_STRESS_PORT:-55442}"
driver=$PWD/build/stress/stressdriver
work=$(mktemp -d /tmp/dovuvezi-stress.XXXXXX)
trap 'rm -rf "$work"; stop_throwaway_pg' EXIT

# Kills a driver at random moments; after each kill the shop must pass its checks.
crash() { # name, kills, target arguments…
  local name=$1 kills=$2; shift 2
  "$driver" "$@" create 12 200
  local i
  for ((i = 1; i <= kills; i++)); do
    "$driver" "$@" run "$i" 0 >/dev/null 2>&1 &
    local pid=$!
    sleep "0.$(printf '%02d' $((RANDOM % 60 + 5)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if ! "$driver" "$@" check >"$work/violations"; then
      echo "$name: after kill $i the shop is broken:"; cat "$work/violations"; exit 1
    fi
  done
  echo "$name: $kills kills, every check passed"
}

# Several workstations at once on one shop; afterwards the checks pass and no operation failed
# with a generic database error (a refusal in the program's words is fine).
together() { # name, stations, target arguments…
  local name=$1 stations=$2; shift 2
  "$driver" "$@" create 6 400
  local pids=() s
  for ((s = 1; s <= stations; s++)); do
    "$driver" "$@" run "$((1000 + s))" "$OPERATIONS" >"$work/station$s" 2>&1 &
    pids+=($!)
  done
  local failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  if [ $failed -ne 0 ]; then echo "$name: a workstation stopped with an error:"; cat "$work"/station*; exit 1; fi
  echo "$name: $stations workstations × $OPERATIONS operations; answers:"
  cat "$work"/station* | awk -F'\t' '{n[$2 "\t" $3] += $1} END {for (k in n) printf "  %6d  %s\n", n[k], k}' | sort -k2
  if ! "$driver" "$@" check >"$work/violations"; then
    echo "$name: the shop is broken:"; cat "$work/violations"; exit 1
  fi
  if grep -q "数据库发生异常" "$work"/station*; then
    echo "$name: an operation failed with a generic database error"; exit 1
  fi
  rm -f "$work"/station*
}

crash "embedded file" "$KILLS_FILE" --file "$work/crash.db"
crash "server" "$KILLS_SERVER" --server "$DOVUVEZI_TEST_PG" --catalog crash
together "server" "$STATIONS_SERVER" --server "$DOVUVEZI_TEST_PG" --catalog together
together "embedded file" "$STATIONS_FILE" --file "$work/together.db"

# Hostile input: every entry form's bad amounts, numbers and over-long texts, and garbage
# database, configuration, backup and card files, on both engines.
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '^tst_(badinput|connect|netset|operators)$')
if [ "$FUZZ_SECONDS" -gt 0 ]; then
  FUZZ_SECONDS=$FUZZ_SECONDS scripts/fuzz.sh
fi
echo "stress: all passed"
