#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine without a
# display. Extra arguments go to ctest (for example -R model).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ORVANTA_BUILD:-$ROOT/build}"

"$ROOT/tools/setup.sh"
"$ROOT/tools/build.sh"
# The printer tests print into a CUPS PDF queue: start cupsd when none runs
# and add the queue (Letter) when it is missing. Tests that do not print see
# no printer whatever the machine has (the test main answers so).
if command -v cupsd >/dev/null 2>&1 && command -v lpadmin >/dev/null 2>&1; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        $SUDO cupsd </dev/null >/dev/null 2>&1 || true
        for _ in $(seq 1 20); do
            lpstat -r 2>/dev/null | grep -q "is running" && break
            sleep 0.5
        done
    fi
    if ! lpstat -p PDF >/dev/null 2>&1; then
        $SUDO lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd -E -o PageSize=Letter \
            </dev/null >/dev/null 2>&1 || true
        $SUDO lpadmin -d PDF </dev/null >/dev/null 2>&1 || true
    fi
fi
# shellcheck source=wineprefix.sh
source "$ROOT/tools/wineprefix.sh" "$BUILD/wineprefix-test" null
# A test program that crashes ends at once with a failure: Wine's debugger,
# started on an unhandled fault, would otherwise wait until ctest's timeout.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"

# A persistent server keeps each test program's start quick; its standard
# streams go to /dev/null so nothing keeps ctest's output pipe open.
# Wine's services are started here too, for the same reason.
wineserver -p </dev/null >/dev/null 2>&1 || true   # one may already be running
wineboot </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT

cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@" </dev/null
