#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Installs the Debian packages the build, the tests and the benchmarks need, when they
# are missing. Usage: scripts/install-deps.sh [bench]
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev clang-format)
# The static checks of ./test.
packages+=(clang-tidy)
# The console's JSON Lines output.
packages+=(nlohmann-json3-dev)
# Baselines: the SQLite store and SHA-256 of the contents.
packages+=(libsqlite3-dev libssl-dev)
# Archives read as folders; the tests make archives with tar and zip too.
packages+=(libarchive-dev tar zip)
# The window program and its tests (offscreen and under a virtual display); xprop tells the
# screenshots a prompt from a window of the same title.
packages+=(qt6-base-dev qt6-svg-dev xvfb xdotool x11-utils imagemagick fonts-dejavu-core)
packages+=(librsvg2-bin)
packages+=(libcanberra-dev pkg-config)
# The desktop notification's test starts a private session bus.
packages+=(dbus-daemon)
# The check of the installed files: launcher, metainfo, man pages, bash completion.
packages+=(desktop-file-utils appstream groff-base man-db bash-completion)
if [ "${1:-}" = bench ]; then
    packages+=(rsync diffutils hyperfine hashdeep zstd)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
