#!/usr/bin/env bash
# Builds the benchmarks in Release (build-release/, apart from the Debug build of the tests) and
# prints, for every piece of work, how many times slower than its baseline it ran ("veces", the
# ratio of the medians within one run). Extra arguments go to every benchmark binary, e.g.
#   scripts/bench.sh --benchmark_filter=Importar --benchmark_min_time=2s
# Not run by CI: on a busy machine the figures move; compare ratios, not times.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-release -j"$(nproc)" --target bench_datos bench_arranque bench_registro >build-release/build.log 2>&1 || {
  grep -E -A5 "error|Error" build-release/build.log | head -n 60
  echo "build failed (whole log in build-release/build.log)" >&2
  exit 1
}
export QT_QPA_PLATFORM=offscreen
salida=$(mktemp)
trap 'rm -f "$salida"' EXIT
for b in bench_datos bench_arranque bench_registro; do
  build-release/bench/$b --benchmark_format=csv --benchmark_repetitions=1 "$@" 2>/dev/null | grep -v '^name,' >>"$salida" || true
  echo "ran $b" >&2
done
# CSV columns: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,
# error_occurred,error_message,<counters in name order: base_ms,veces>
printf '%-28s %8s %12s %12s %8s\n' "work" "size" "work (ms)" "base (ms)" "veces"
awk -F, '{
  split($1, p, "/"); n = p[1]; gsub(/"/, "", n); t = (p[2] == "" || p[2] ~ /manual/) ? "-" : p[2];
  if ($9 == "true") { printf "%-28s %8s %s\n", n, t, $10; next }
  printf "%-28s %8s %12.2f %12.2f %8.2f\n", n, t, $3, $11, $12
}' "$salida"
