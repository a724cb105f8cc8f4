#!/usr/bin/env bash
# Installs what is missing, builds, prepares a demo family on first use and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
if ! cmake --build build -j"$(nproc)" >build.log 2>&1; then
  grep -E -A5 'error|Error' build.log | head -n 80
  echo "build failed (whole log in build.log)" >&2
  exit 1
fi
bin=build/bin
home="${KVT_HOME:-$HOME/.local/share/kvt}"
for p in kvtbase Integrador; do
  if [ ! -x "$bin/$p" ]; then
    echo "run.sh: $p is not built yet; the programs built so far are in $bin/" >&2
    exit 1
  fi
done
if [ ! -f "$home/ZENTAKVT.MDB" ]; then
  "$bin/kvtbase" instalar "$home"
  [ -x "$bin/act4817" ] && "$bin/act4817"
fi
exec "$bin/Integrador" "$@"
