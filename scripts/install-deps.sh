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
    poppler-utils fonts-dejavu-core
)
if [ "${1:-}" = fuzz ]; then
    packages+=(clang-14 libfuzzer-14-dev)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installazione dei pacchetti mancanti: ${missing[*]}"
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
