#!/bin/bash
# Installs the Debian packages the game needs to build, run and be tested
# (only those missing), then configures and builds everything into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
    g++ cmake make pkg-config
    libsdl1.2-compat-dev libgl-dev libgl1-mesa-dri libx11-dev
    libsndfile1-dev libsamplerate0-dev
    libfreetype-dev fonts-dejavu-core
    libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-apps imagemagick sox
    clang libclang-rt-14-dev
    libpng-dev dpkg-dev desktop-file-utils appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
    echo "setup: installing ${missing[*]}"
    $SUDO apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)"
