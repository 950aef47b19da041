#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   scripts/packages.sh editor   what building and running the editor needs (./run)
#   scripts/packages.sh test     that and what the tests need too (./test)
set -euo pipefail

# The compiler and CMake; GL, GLU and EGL for render/ and Mesa's drivers to
# draw with; Qt's widgets and GL widgets, and its image plugins for textures.
editor=(
    cmake g++ make
    libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins
)
# GoogleTest; clang and its fuzzer runtime; Xvfb and the X test extension for
# the window tests; the locale sources for de_DE; the peer reader assimp and
# the real models of assimp-testmodels, glmark2-data and s3d-data.
tests=(
    libgtest-dev
    clang libclang-rt-14-dev
    xvfb xauth pkg-config libxcb1-dev libxcb-xtest0-dev
    locales
    assimp-testmodels assimp-utils libassimp-dev
    glmark2-data s3d-data
)

case "${1:-}" in
    editor) packages=("${editor[@]}") ;;
    test) packages=("${editor[@]}" "${tests[@]}") ;;
    *) echo "usage: $0 editor|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Run as root, or install them by hand: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A German locale (decimal comma) for the tests that prove documents and
# exports write and read numbers with "." whatever the locale.
if [ "$1" = test ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "The de_DE.UTF-8 locale is missing and not root: run as root or generate it by hand." >&2
        exit 1
    fi
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
