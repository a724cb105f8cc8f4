#!/usr/bin/env bash
# Installs what is missing, then configures and builds (ccache when present).
# build.sh [FOLDER [TYPE [TARGET...]]]: everything into ./build as a Debug build (the tests' build)
# unless told otherwise; the log goes to FOLDER.log.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
tipo="${2:-Debug}"
objetivos=()
(($# > 2)) && for t in "${@:3}"; do objetivos+=(--target "$t"); done
bash scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$tipo" "${launcher[@]}" >/dev/null
if ! cmake --build "$dir" -j"$(nproc)" "${objetivos[@]}" >"$dir.log" 2>&1; then
  grep -E -A5 'error|Error' "$dir.log" | head -n 80
  echo "build failed (whole log in $dir.log)" >&2
  exit 1
fi
