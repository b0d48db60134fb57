#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need; silent and quick (one package query) when all are
# present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev
    libsdl2-dev libgl-dev libgl1-mesa-dri libegl1 mesa-utils
    libopenal-dev libexpat1-dev libminizip-dev zlib1g-dev libjpeg62-turbo-dev libpng-dev
    libcurl4-openssl-dev libstb-dev libfreetype-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox xdotool wmctrl x11-utils sox procps gdb
)

# One query for the whole list: the installed ones come back as "<name> ii"; unknown names only on stderr.
declare -A installed=()
while read -r name status; do
    [ "$status" = "ii" ] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
