#!/bin/bash
# Installs the Debian packages the game needs to build, run and be tested
# (only those missing), then configures and builds everything into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/lib.sh"

ensure_packages setup g++ cmake make pkg-config ccache \
    libsdl1.2-compat-dev libgl-dev libgl1-mesa-dri libx11-dev \
    libsndfile1-dev libsamplerate0-dev \
    libfreetype-dev fonts-dejavu-core fonts-noto-cjk gettext \
    libgtest-dev libbenchmark-dev \
    xvfb xauth xdotool xclip x11-apps imagemagick sox \
    clang libclang-rt-14-dev \
    libpng-dev dpkg-dev desktop-file-utils appstream lintian

use_ccache
cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j"$(nproc)"
