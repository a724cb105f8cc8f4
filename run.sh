#!/usr/bin/env bash
# Installs what is missing, makes an optimised build for use (in ./build-release, so that the tests'
# Debug build in ./build stays as it is), prepares a demo family on first use and starts the
# launcher, the way the desktop menu does.
set -euo pipefail
cd "$(dirname "$0")"
# The programs only: the tests and benchmarks are the Debug build's.
bash scripts/build.sh build-release Release rw4817 KVTRegDe act4817 4817REP kvtbase Integrador
exec build-release/bin/kvt4817 "$@"
