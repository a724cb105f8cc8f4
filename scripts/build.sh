#!/usr/bin/env bash
# Installs what is missing, then configures and builds into ./build (ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
if ! cmake --build build -j"$(nproc)" >build.log 2>&1; then
  grep -E -A5 'error|Error' build.log | head -n 80
  echo "build failed (whole log in build.log)" >&2
  exit 1
fi
