#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands where: the program, its desktop
# entry, icon and AppStream metadata, and the built-in chat room in the card's private folder,
# with nothing in the public library folder; the man page, the licence and the changelog; the
# bridge and the Windows room, which is not made executable. Validates the desktop entry and the
# metadata.
# Usage: check_install.sh BUILD_DIR APP_ID LIBDIR PRIVATE_LIBDIR PRIVATE_LIBDIR_FROM_BINDIR
#                         MANPAGE(1/0) BRIDGE(ON/OFF) BRIDGEDIR
set -uo pipefail
build="$1" id="$2" libdir="$3" private="$4" fromBindir="$5" manpage="$6" bridge="$7" bridgedir="$8"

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
    share/doc/hgs-player/copyright
    share/doc/hgs-player/changelog.gz
)
[ "$manpage" = 1 ] && expected+=(share/man/man1/hgs-player.1.gz)
case "$bridge" in
ON | 1 | TRUE) expected+=("$bridgedir/hgs-wadapi-bridge.exe" "$bridgedir/wadapi.dll") ;;
esac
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

# A Windows library is mapped, not run; the bridge is run (by Wine).
if [ -f "$prefix/$bridgedir/wadapi.dll" ]; then
    [ "$(stat -c %a "$prefix/$bridgedir/wadapi.dll")" = 644 ] || fail "wadapi.dll is not 0644"
    [ -x "$prefix/$bridgedir/hgs-wadapi-bridge.exe" ] || fail "the bridge is not executable"
fi
if [ "$manpage" = 1 ]; then
    gzip -dc "$prefix/share/man/man1/hgs-player.1.gz" | grep -qF 'B\-\-library' ||
        fail "the man page lists no --library"
fi
grep -q '^License: Expat' "$prefix/share/doc/hgs-player/copyright" || fail "copyright names no licence"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry is not valid"
entry="$prefix/share/applications/$id.desktop"
grep -qx "Icon=$id" "$entry" || fail "desktop entry names no icon $id"
# Started from the menu, the card works in its own state folder, not in the home folder.
grep -qx "Exec=hgs-player --state-folder" "$entry" || fail "desktop entry starts no card in its state folder"
# The desktop's busy cursor covers a slow first start under Wine; the window is known by its class.
grep -qx "StartupNotify=true" "$entry" || fail "desktop entry asks for no startup notification"
grep -qx "StartupWMClass=hgs-player" "$entry" || fail "desktop entry names no window class"
grep -q "^Keywords=." "$entry" || fail "desktop entry has no keywords"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metadata names no licence"
grep -q "<binary>hgs-player</binary>" "$metainfo" || fail "metadata provides no binary"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "AppStream metadata is not valid"
echo "PASS"
