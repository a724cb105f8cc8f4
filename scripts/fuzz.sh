#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and the address and undefined-behaviour
# sanitizers (in build-fuzz/, apart from the tests' build) and runs each for the given seconds
# (default 30) from its seed corpus in fuzz/corpus/. Inputs that find new paths are kept in
# build-fuzz/corpus/, crashing inputs in build-fuzz/fallos/. Not part of ./test.sh or CI.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-30}
shift || true
objetivos=("$@")
((${#objetivos[@]})) || objetivos=(fuzz_reporte fuzz_paquete fuzz_envpre fuzz_resumen)

bash scripts/deps.sh fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKVT_FUZZ=ON "${launcher[@]}" >/dev/null
if ! cmake --build build-fuzz -j"$(nproc)" --target "${objetivos[@]}" >build-fuzz/build.log 2>&1; then
  grep -E -A5 'error|Error' build-fuzz/build.log | head -n 80
  echo "fuzz build failed (whole log in build-fuzz/build.log)" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
# Leaks are looked for per input; the sanitizers stop at the first finding.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p build-fuzz/fallos
fallidos=()
for t in "${objetivos[@]}"; do
  semillas="fuzz/corpus/${t#fuzz_}"
  trabajo="build-fuzz/corpus/${t#fuzz_}"
  mkdir -p "$trabajo"
  echo "== $t: ${segundos}s" >&2
  if ! "build-fuzz/fuzz/$t" -max_total_time="$segundos" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/fallos/$t-" -print_final_stats=1 "$trabajo" "$semillas" \
      >"build-fuzz/$t.log" 2>&1; then
    fallidos+=("$t")
    grep -E -m5 'ERROR|SUMMARY|runtime error|Test unit written' "build-fuzz/$t.log" >&2 || true
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "build-fuzz/$t.log" | sed "s/^/  /" >&2 || true
done
if ((${#fallidos[@]})); then
  echo "fuzz: findings in ${fallidos[*]} (logs in build-fuzz/, inputs in build-fuzz/fallos/)" >&2
  exit 1
fi
echo "fuzz: no findings" >&2
