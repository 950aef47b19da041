#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libgtest-dev
    libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins
    clang libclang-rt-14-dev
    xvfb xauth libxcb1-dev libxcb-xtest0-dev
    locales
    assimp-testmodels assimp-utils libassimp-dev
    glmark2-data s3d-data
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages and not root: run as root or install them by hand." >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A German locale (decimal comma) for the tests that prove documents and
# exports write and read numbers with "." whatever the locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "The de_DE.UTF-8 locale is missing and not root: run as root or generate it by hand." >&2
        exit 1
    fi
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
