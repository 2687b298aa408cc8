#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (a throw-away
# PostgreSQL server is started and stopped by the tests themselves), then
# runs each fuzz target for a few seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" fuzz
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --timeout 900
"$root/scripts/fuzz.sh" "${ORVANE_FUZZ_SECONDS:-5}"
