#!/usr/bin/env bash
# Installs what is missing, builds, prepares a demo family on first use and starts the launcher.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build.sh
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
  # The installer's own messages say what went wrong; the launcher can run it again.
  "$bin/act4817" || echo "run.sh: act4817 reported problems (exit $?); run it again from the launcher" >&2
fi
exec "$bin/Integrador" "$@"
