#!/usr/bin/env bash
# The suite on its embedded default: installs what is missing, builds, makes
# sure the archive exists (writing a configuration when there is none and
# loading the demo data into an empty archive), tells what it made and starts
# the suite's menu on it. Without a display it says how to start the menu.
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
menu="$build/src/programs/orvane-menu"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Nessuno schermo disponibile (DISPLAY e WAYLAND_DISPLAY non impostati): da una sessione grafica avviare il menu con ${menu#"$root"/}"
    exit 0
fi
exec "$menu"
