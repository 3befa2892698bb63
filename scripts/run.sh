#!/usr/bin/env bash
# Builds the program, sets up a program folder for the embedded database when there is none
# (home/ by default, or the folder given as the first argument), and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="$(realpath -m "${1:-home}")"
if [ ! -f "$home/database/sysini.ini" ]; then
  # Prints the initial password of 超级管理员 once; DOVUVEZI_INITIAL_PASSWORD sets it.
  build/dovuvezi --home "$home" --setup
fi
cp -f build/dovuvezi "$home/dovuvezi"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under Xvfb" >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$home/dovuvezi" --home "$home"
fi
exec "$home/dovuvezi" --home "$home"
