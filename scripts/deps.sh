#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the card need.
# Idempotent: packages that are present are left alone and nothing is fetched.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-dev
)

# The bridge to a Windows chat library and its tests: 32-bit Wine and the mingw-w64 cross
# compiler (about a minute and 2.4 GB). wine32 is an i386 package, so that architecture is added
# first.
packages+=(wine wine32:i386 g++-mingw-w64-i686)
add_i386=
dpkg --print-foreign-architectures | grep -qx i386 || add_i386=yes

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
    echo "deps: apt-get not found; install these packages by hand: ${missing[*]}" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "deps: not root and no sudo; install these packages as root: ${missing[*]}" >&2
    exit 1
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ -n "$add_i386" ] && ! "${sudo[@]}" dpkg --add-architecture i386; then
    echo "deps: could not add the i386 architecture that wine32 needs" >&2
    exit 1
fi
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "deps: apt-get could not install: ${missing[*]}" >&2
    exit 1
fi
