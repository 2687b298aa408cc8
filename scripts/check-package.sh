#!/usr/bin/env bash
# Builds the Debian package from an existing build folder and checks it: its
# contents, lintian without errors, an installation into a throw-away root
# whose programs start and make a demo archive, and a removal that leaves the
# configuration and the archive in place.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FALLITO: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/dist" >/dev/null)
deb=$(ls "$work"/dist/orvane_*_amd64.deb)
echo "Pacchetto: $(basename "$deb")"

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in \
    ./usr/bin/orvane-menu ./usr/bin/orvane-admin ./usr/bin/vellor ./usr/bin/rastin ./usr/bin/quenbo \
    ./usr/share/applications/orvane-menu.desktop ./usr/share/applications/orvane-vellor.desktop \
    ./usr/share/applications/orvane-rastin.desktop ./usr/share/applications/orvane-quenbo.desktop \
    ./usr/share/icons/hicolor/scalable/apps/orvane-menu.svg \
    ./usr/share/man/man1/orvane-menu.1.gz ./usr/share/man/man1/orvane-admin.1.gz ./usr/share/man/man1/vellor.1.gz \
    ./usr/share/doc/orvane/copyright ./usr/share/doc/orvane/changelog.gz \
    ./usr/share/doc/orvane/examples/orvane-copia.timer ./usr/share/doc/orvane/examples/orvane-copia.service \
    ./etc/xdg/orvane/archivi.ini.example; do
    grep -qxF "$path" <<<"$contents" || fail "$path manca nel pacchetto"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6sql6-sqlite libqt6sql6-psql libqt6widgets6 libqt6serialport6 qt6-translations-l10n; do
    grep -q "$package" <<<"$depends" || fail "la dipendenza $package manca: $depends"
done

status=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian ha trovato errori"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The throw-away root has no packages: the dependencies are the host's.
dpkg --root="$root" --force-depends --force-not-root -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CONFIG_DIRS="$root/etc/xdg" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$root/usr/bin/orvane-admin" --help | grep -q '^Uso: orvane-admin' || fail "orvane-admin --help"
"$root/usr/bin/orvane-menu" --help | grep -q '^Uso: orvane-menu' || fail "orvane-menu --help"
"$root/usr/bin/orvane-admin" demo >/dev/null || fail "orvane-admin demo"
archive="$XDG_DATA_HOME/orvane/archivio/tabelle.sqlite"
[ -s "$archive" ] || fail "l'archivio di prova non è stato creato"
status=0
timeout 5 "$root/usr/bin/orvane-menu" || status=$?
[ "$status" -eq 124 ] || fail "orvane-menu è terminato subito (uscita $status)"

dpkg --root="$root" --force-not-root -r orvane >/dev/null
[ ! -e "$root/usr/bin/orvane-menu" ] || fail "la rimozione ha lasciato i programmi"
[ -e "$root/etc/xdg/orvane/archivi.ini.example" ] || fail "la rimozione ha tolto la configurazione"
[ -s "$archive" ] && [ -e "$XDG_CONFIG_HOME/orvane/archivi.ini" ] || fail "la rimozione ha toccato l'archivio"
echo "Pacchetto verificato."
