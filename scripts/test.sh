#!/usr/bin/env bash
# Builds everything, starts a throw-away PostgreSQL server on a local port, runs every test on
# both database engines, and stops the server. A server that does not start fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

. scripts/throwaway-pg.sh
start_throwaway_pg "${DOVUVEZI_TEST_PORT:-55432}"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2 "$@"
