#!/usr/bin/env bash
# Configures and builds everything into build/ (through ccache when the machine has it), with
# DOVUVEZI_JOBS parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"${DOVUVEZI_JOBS:-$(nproc)}"
