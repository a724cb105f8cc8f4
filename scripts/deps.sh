#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# Quiet when everything is already there; apt-get update only when something is missing.
# `deps.sh fuzz` adds what scripts/fuzz.sh needs: clang with its libFuzzer and sanitizer runtimes.
set -euo pipefail
pkgs=(
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 qt6-translations-l10n
  postgresql
  libzip-dev libxcb1-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3
  fonts-liberation poppler-utils
  xvfb xdotool x11-utils imagemagick
  xdg-utils
  desktop-file-utils dpkg-dev
)
if [ "${1:-}" = fuzz ]; then
  pkgs+=(clang libclang-rt-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}" >&2
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
