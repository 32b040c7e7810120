#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only if missing.
set -euo pipefail

# cups, cups-pdf, 32-bit libcups (which Wine loads at run time), ghostscript
# and poppler-utils: the printer tests print into a PDF queue and read it back.
# chromium: the exported web pages are loaded and looked at in a headless browser.
packages=(cmake make mingw-w64 googletest wine wine32:i386 fonts-liberation fonts-wine python3 python3-olefile
          python3-pil imagemagick ghostscript cups printer-driver-cups-pdf libcups2:i386 poppler-utils chromium)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
