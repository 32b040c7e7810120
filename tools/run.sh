#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program under Wine:
#   tools/run.sh [file.ov2]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ORVANTA_BUILD:-$ROOT/build}"

"$ROOT/tools/setup.sh"
"$ROOT/tools/build.sh" --target orvanta
# shellcheck source=wineprefix.sh
source "$ROOT/tools/wineprefix.sh" "$BUILD/wineprefix"
if [ -z "${DISPLAY:-}" ]; then
    echo "No display: the program runs headless."
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
else
    wine reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f </dev/null >/dev/null 2>&1 || true
fi
exec wine "$BUILD/orvanta.exe" "$@"
