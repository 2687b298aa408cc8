#!/usr/bin/env bash
# Builds the Debian package orvane_<version>_amd64.deb from the tree: a
# Release build of the programs alone in ./build-package (or
# $ORVANE_PACKAGE_BUILD_DIR), packaged by CPack into ./dist (or the folder
# given as the first argument).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_PACKAGE_BUILD_DIR:-$root/build-package}
output=$(realpath -m "${1:-$root/dist}")
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel
mkdir -p "$output"
(cd "$build" && cpack -G DEB -B "$output" >/dev/null)
rm -rf "$output/_CPack_Packages"
ls "$output"/orvane_*_amd64.deb
