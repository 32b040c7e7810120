#!/usr/bin/env bash
# Sourced: sets up the Wine environment for a prefix inside the build tree and
# creates the prefix on first use. $1 is the prefix folder; $2 "null" selects
# the null graphics driver (no display needed).
ORVANTA_PREFIX="$1"
export WINEPREFIX="$ORVANTA_PREFIX"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$WINEPREFIX/.orvanta-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
    if [ "${2:-}" = "null" ]; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    fi
    for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f \
            </dev/null >/dev/null 2>&1
    done
    fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    dpkg -L fonts-wine 2>/dev/null | grep -i '\.ttf$' | while read -r font; do cp -f "$font" "$fonts/"; done
    wineserver -w
    touch "$WINEPREFIX/.orvanta-ready"
fi
