#!/usr/bin/env bash
# Installs, by Debian package name, whatever the build and the tests need and the machine lacks.
# Runs as root, or through sudo otherwise; does nothing when everything is there.
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev libwxgtk3.2-dev libgtk-3-dev libgraphviz-dev
          xvfb xauth fonts-dejavu-core clang-format weasyprint)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q </dev/null
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
