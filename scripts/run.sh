#!/usr/bin/env bash
# The suite on its embedded default: installs what is missing, builds, makes
# sure the archive exists (writing a configuration when there is none and
# loading the demo data into an empty archive) and tells what it made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
status=0
"$build/src/programs/orvane-admin" demo || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    exit "$status"
fi
echo "Archivio pronto."
