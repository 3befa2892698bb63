#!/usr/bin/env bash
# Builds the program, sets up a program folder for the embedded database when there is none
# (home/ by default, or the folder given as the first argument), and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="$(realpath -m "${1:-home}")"
mkdir -p "$home"
cp -f build/dovuvezi "$home/dovuvezi"
start=("$home/dovuvezi" --home "$home")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under Xvfb" >&2
  start=(xvfb-run -a -s "-screen 0 1600x1000x24" "${start[@]}")
fi
# Qt falls back to this folder anyway, but warns about it after the password below.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
if [ ! -f "$home/database/sysini.ini" ]; then
  # Last before the window opens: the initial password of 超级管理员, framed, printed once
  # (DOVUVEZI_INITIAL_PASSWORD chooses it instead).
  build/dovuvezi --home "$home" --setup
fi
exec "${start[@]}"
