#!/usr/bin/env bash
# Installs the Debian 12 packages that the card needs, by purpose:
#   scripts/deps.sh          building and running the card
#   scripts/deps.sh --test   that, and what the tests, the benchmark and the fuzz targets need
#   scripts/deps.sh --package  that, and what making and checking the Debian package and the
#                              Windows installer need
# Idempotent: packages that are present are left alone and nothing is fetched.
set -euo pipefail

# Building the card and the built-in chat room, and running the card; the man page is made
# from the built program's --help.
run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    help2man
)

# The tests, the benchmark and the fuzz targets.
test_packages=(
    libgtest-dev libbenchmark-dev
    # GoogleTest's sources, which the cross build of the core's tests compiles for Windows; and
    # glibc's locale sources, from which a test makes a locale that writes a decimal comma
    googletest locales
    clang libclang-rt-dev
    # validators of the installed desktop entry and AppStream metadata
    desktop-file-utils appstream
    # the card under a real window manager in a virtual X server
    xvfb openbox x11-utils xdotool
    # xvfb-run's own helper, which xvfb only recommends
    xauth
    # the bridge to a Windows chat library and its tests: 32-bit Wine and the mingw-w64 cross
    # compiler (about a minute and 2.4 GB)
    wine wine32:i386 g++-mingw-w64-i686
    # the fonts that the Windows card's Wine tests name in their prefix
    fonts-wine
    # the Windows card's installer, which the cross build makes and a test runs under Wine
    nsis
)

# The Debian package: the bridge in it is cross-built; CPack asks `file` which files are
# programs and dpkg-shlibdeps what they need; lintian and hardening-check look at the result.
# The Windows card's installer is made with NSIS (scripts/package-windows.sh).
package_packages=(
    g++-mingw-w64-i686 file dpkg-dev lintian devscripts
    nsis
)

# Architectures that the test packages need besides the machine's own.
# wine32 is an i386 package.
test_architectures=(i386)

case "${1:-}" in
"") packages=("${run_packages[@]}") architectures=() ;;
--test) packages=("${run_packages[@]}" "${test_packages[@]}") architectures=("${test_architectures[@]}") ;;
--package) packages=("${run_packages[@]}" "${package_packages[@]}") architectures=() ;;
*)
    echo "usage: scripts/deps.sh [--test | --package]" >&2
    exit 2
    ;;
esac

missing_architectures=()
for a in "${architectures[@]}"; do
    dpkg --print-foreign-architectures | grep -qx "$a" || missing_architectures+=("$a")
done
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_architectures[@]} -eq 0 ] && exit 0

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

for a in "${missing_architectures[@]}"; do
    echo "deps: adding the architecture $a"
    if ! "${sudo[@]}" dpkg --add-architecture "$a"; then
        echo "deps: dpkg could not add the architecture $a" >&2
        exit 1
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "deps: apt-get could not install: ${missing[*]}" >&2
    exit 1
fi
