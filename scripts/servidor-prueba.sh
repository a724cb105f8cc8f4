#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests, listening only on a Unix socket in FOLDER.
#   servidor-prueba.sh start FOLDER   makes the cluster (when missing) and starts it
#   servidor-prueba.sh stop FOLDER    stops it and deletes FOLDER
# The server refuses to run as root, so under root it runs as the "postgres" system user, who owns
# FOLDER. Without the PostgreSQL binaries "start" says so and exits with 3: the server tests skip.
set -euo pipefail
accion=${1:?start|stop} carpeta=${2:?folder}
# KVT_PG_BIN names the folder of initdb and pg_ctl when they are not on PATH. The tests' server
# skips writing through to disk (faster, and nothing of it outlives the run); with KVT_PG_DURADERO=1
# it writes through as an office's server does, for the benchmarks that weigh it against SQLite.
bin=${KVT_PG_BIN:-$(dirname "$(command -v pg_ctl 2>/dev/null || ls -d /usr/lib/postgresql/*/bin/pg_ctl 2>/dev/null | sort -V | tail -n1 || true)")}
if [ ! -x "$bin/pg_ctl" ] || [ ! -x "$bin/initdb" ]; then
  echo "servidor-prueba: PostgreSQL (initdb, pg_ctl) no está instalado" >&2
  exit 3
fi
como=()
if [ "$(id -u)" -eq 0 ]; then como=(runuser -u postgres --); fi
case "$accion" in
  start)
    mkdir -p "$carpeta"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$carpeta"
    chmod 700 "$carpeta"
    if [ ! -f "$carpeta/data/PG_VERSION" ]; then
      "${como[@]}" "$bin/initdb" -D "$carpeta/data" -A trust -U postgres -E UTF8 --no-locale -N >"$carpeta/initdb.log" 2>&1
    fi
    opciones="-k $carpeta -c listen_addresses= -c max_connections=200"
    [ "${KVT_PG_DURADERO:-}" = 1 ] || opciones+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    if ! "${como[@]}" "$bin/pg_ctl" -D "$carpeta/data" status >/dev/null 2>&1; then
      "${como[@]}" "$bin/pg_ctl" -D "$carpeta/data" -l "$carpeta/server.log" -w -t 60 -o "$opciones" \
        start >/dev/null
    fi
    ;;
  stop)
    if [ -f "$carpeta/data/PG_VERSION" ]; then
      "${como[@]}" "$bin/pg_ctl" -D "$carpeta/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$carpeta"
    ;;
  *) echo "uso: $0 start|stop FOLDER" >&2; exit 2 ;;
esac
