#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands where: the program, its desktop
# entry, icon and AppStream metadata, and the built-in chat room in the card's private folder,
# with nothing in the public library folder. Validates the desktop entry and the metadata.
# Usage: check_install.sh BUILD_DIR APP_ID LIBDIR PRIVATE_LIBDIR PRIVATE_LIBDIR_FROM_BINDIR
set -uo pipefail
build="$1" id="$2" libdir="$3" private="$4" fromBindir="$5"

fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null ||
        fail "$tool not found (Debian packages desktop-file-utils, appstream: scripts/deps.sh --test)"
done

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

expected=(
    bin/hgs-player
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "$private/libwadapi.so"
)
for size in 16 32 48 64 128; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file was not installed"
done

# The room carries the real library's name: no program's loader may find it.
public="$(find "$prefix/$libdir" -maxdepth 1 ! -type d)"
[ -z "$public" ] || fail "installed into the public library folder: $public"
# The card finds the room by this path from its own folder.
[ -f "$prefix/bin/$fromBindir/libwadapi.so" ] || fail "no room at bin/$fromBindir"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry is not valid"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry names no icon $id"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "AppStream metadata is not valid"
echo "PASS"
