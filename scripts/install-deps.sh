#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build, run and test,
# skipping those already present. With the argument "fuzz" it also installs
# the compiler of the fuzz build (scripts/fuzz.sh), which only the tests use.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev libgl-dev
    qt6-translations-l10n
    libsqlite3-dev postgresql libpq-dev libssl-dev pxlib-dev openssl
    xvfb xauth socat
    dpkg-dev file lintian desktop-file-utils
    poppler-utils fonts-dejavu-core locales
)
if [ "${1:-}" = fuzz ]; then
    packages+=(clang-14 libfuzzer-14-dev)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installazione dei pacchetti mancanti: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The agency's own locale, which writes numbers with a comma: the tests read
# amounts under it.
if ! locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; then
    echo "Generazione della localizzazione it_IT.UTF-8"
    $sudo sed -i 's/^# *\(it_IT\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^it_IT\.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi
