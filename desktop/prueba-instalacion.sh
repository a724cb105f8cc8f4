#!/usr/bin/env bash
# The desktop installation as a user's system gets it: `cmake --install` into a scratch root, the
# files where the desktop looks for them, the desktop entries valid and naming installed programs and
# icons, the installed programs running (a whole first use through the desktop script included),
# and the Debian package holding the same tree and naming what the programs need.
set -euo pipefail
build=$(readlink -f "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falla() { echo "FAIL: $*" >&2; exit 1; }

raiz=$tmp/raiz
DESTDIR=$raiz cmake --install "$build" --prefix /usr >/dev/null
programas=(rw4817 KVTRegDe act4817 4817REP kvtbase Integrador kvt4817)
entradas=(kvt4817-integrador kvt4817-rw4817 kvt4817-kvtregde)
esperados=(usr/share/kvt4817/ayuda/Vavizor.html usr/share/doc/kvt4817/README.md)
for p in "${programas[@]}"; do esperados+=("usr/bin/$p"); done
for e in "${entradas[@]}"; do
  esperados+=("usr/share/applications/$e.desktop" "usr/share/icons/hicolor/scalable/apps/$e.svg")
done
for f in "${esperados[@]}"; do [ -e "$raiz/$f" ] || falla "install tree lacks $f"; done
for p in "${programas[@]}"; do [ -x "$raiz/usr/bin/$p" ] || falla "usr/bin/$p is not executable"; done

# Each entry is valid and starts the desktop script of the tree's bin folder (found on the PATH, so
# that one entry serves whatever the prefix) with an icon of the tree.
declare -A argumento=([kvt4817-integrador]="" [kvt4817-rw4817]=" rw4817" [kvt4817-kvtregde]=" KVTRegDe")
for e in "${entradas[@]}"; do
  d=$raiz/usr/share/applications/$e.desktop
  desktop-file-validate "$d" || falla "desktop-file-validate $e.desktop"
  exec_=$(sed -n 's/^Exec=//p' "$d")
  [ "$exec_" = "kvt4817${argumento[$e]}" ] || falla "$e.desktop: Exec=$exec_"
  [ "$(sed -n 's/^Icon=//p' "$d")" = "$e" ] || falla "$e.desktop: Icon"
  grep -q '^<svg\|^<?xml' "$raiz/usr/share/icons/hicolor/scalable/apps/$e.svg" || falla "$e.svg is no SVG"
done

# The installed programs run from where they were installed.
corre() { # program version
  local salida
  salida=$(QT_QPA_PLATFORM=offscreen "$1" --version 2>"$tmp/version.err") ||
    falla "$1 --version failed: $salida $(cat "$tmp/version.err")"
  [ "$salida" = "$(basename "$1") $2" ] || falla "$1 --version said: $salida"
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for p in rw4817 KVTRegDe act4817 4817REP Integrador; do corre "$raiz/usr/bin/$p" "$version"; done
# The launcher starts only the two modules of the menu, nothing named from outside.
set +e
QT_QPA_PLATFORM=offscreen "$raiz/usr/bin/Integrador" --modulo ../../bin/sh >/dev/null 2>&1
r=$?
set -e
[ $r -eq 2 ] || falla "Integrador --modulo with another name: exit $r"

# A first use from the desktop menu: a family made in the user's home, the module installed, then
# the launcher stays open (ended here by the timeout).
casa=$tmp/casa
mkdir -p "$casa"
set +e
env -u KVT_HOME -u KVT_WINDIR HOME="$casa" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=offscreen \
  timeout 15 "$raiz/usr/bin/kvt4817" >"$tmp/primera.log" 2>&1
r=$?
set -e
[ $r -eq 124 ] || { cat "$tmp/primera.log" >&2; falla "kvt4817 ended by itself (exit $r) instead of opening the launcher"; }
[ -f "$casa/.config/kvt/RW000.INI" ] || falla "first use made no INI file"
base=$casa/.local/share/kvt/ZENTAKVT.MDB
[ -f "$base" ] || falla "first use made no family database"
[ "$(sqlite3 "$base" "SELECT count(*) FROM sqlite_master WHERE name IN ('F4817CAB', 'F4817DET')")" = 2 ] ||
  falla "first use did not install the module's tables"

# The Debian package: the same tree, and the packages the programs need.
(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/paquete" >"$tmp/cpack.log" 2>&1) ||
  { tail -30 "$tmp/cpack.log" >&2; falla "cpack -G DEB"; }
deb=$(ls "$tmp"/paquete/*.deb)
depende=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql libqt6printsupport6 libzip4 \
         fonts-liberation; do
  grep -Eq "(^|, )$d( |,|$)" <<<"$depende" || falla "package does not depend on $d: $depende"
done
contenido=$(dpkg-deb -c "$deb")
for f in "${esperados[@]}"; do grep -q "\./$f$" <<<"$contenido" || falla "package lacks $f"; done
dpkg-deb -x "$deb" "$tmp/deb"
for p in rw4817 KVTRegDe act4817 4817REP Integrador; do corre "$tmp/deb/usr/bin/$p" "$version"; done
echo "install tree, desktop entries and package: fine"
