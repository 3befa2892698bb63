#!/usr/bin/env bash
# Fuzzes the core's parsers and builders with libFuzzer (clang, Debian's compiler-rt): the
# configuration file, plate lists, amounts, capital numerals, the query conditions and the booking page's request parser. Each
# target runs for FUZZ_SECONDS (default 60); a crash stops the run and leaves its input in
# build-fuzz/crashes/. Usage: scripts/fuzz.sh [TARGET…]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get install -y --no-install-recommends clang libclang-rt-dev >/dev/null
fi
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DDOVUVEZI_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"${DOVUVEZI_JOBS:-$(nproc)}" >/dev/null
seconds=${FUZZ_SECONDS:-60}
targets=("$@"); [ ${#targets[@]} -gt 0 ] || targets=(ini plates money capital query request)
mkdir -p build-fuzz/crashes
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t; mkdir -p "$corpus"
  # A target whose deep checks need a well-formed input starts from the seeds kept for it.
  [ -d fuzz/seeds/$t ] && cp -n fuzz/seeds/$t/* "$corpus"/
  log=build-fuzz/$t.log
  if ! QT_QPA_PLATFORM=offscreen build-fuzz/fuzz/fuzz_$t "$corpus" -max_total_time="$seconds" \
       -artifact_prefix=build-fuzz/crashes/$t- -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz_$t: FAILED"; grep -E "property failed|ERROR|SUMMARY" "$log" | head -5; exit 1
  fi
  runs=$(grep -oE "stat::number_of_executed_units: *[0-9]+" "$log" | grep -oE "[0-9]+$")
  echo "fuzz_$t: $runs executions in ${seconds}s, no failure"
done
