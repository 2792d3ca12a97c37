#!/usr/bin/env bash
# CI: the Debian package as a player gets it. Builds it with Debian's build flags, lints it,
# installs it with apt-get, runs the installed program, plays a game with the installed card
# under Xvfb and openbox against the installed room, in-process and through the installed bridge
# under Wine, checks the installed binaries' hardening, then purges the package and checks that
# it left nothing behind. Installs and removes packages: run it on a CI machine, as root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
me=package
pids=()
# The card's bridge runs under Wine in the second game.
watchWine=1
# shellcheck source=cardgame.sh
source "$root/.ci/cardgame.sh"
if [ "$(id -u)" -ne 0 ]; then
    # The package is installed and purged: as root, or through sudo where it asks no password.
    command -v sudo >/dev/null && sudo -n true 2>/dev/null && exec sudo -n -E bash "$0" "$@"
    fail "run as root: the package is installed and purged"
fi
"$root/scripts/deps.sh" --test
"$root/scripts/deps.sh" --package

# Built as Debian's builders build (dh exports these).
eval "$(dpkg-buildflags --export=sh)"
# The build's lines go on to standard error as they come (a tee to /dev/stderr would open the
# log file anew and empty it, where CI gathers both outputs into one); its last line is the path.
deb=""
while IFS= read -r line; do
    printf '%s\n' "$line" >&2
    deb="$line"
done < <("$root/scripts/package.sh")
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
[ -f "$deb" ] || fail "no package was made"
echo "package: made $deb"

echo "package: lintian"
lintian --pedantic --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

work="$(mktemp -d)"
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# What the package holds, and which of those paths the system has already (shared folders such
# as /usr/share/icons): after the purge the others must be gone.
dpkg-query -W hgs-player >/dev/null 2>&1 && apt-get purge -y -qq hgs-player >/dev/null
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^$' >"$work/paths"
while read -r path; do
    [ -e "$path" ] || echo "$path"
done <"$work/paths" >"$work/new-paths"

echo "package: installing"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null || fail "apt-get install failed"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/hgs-player --version)"
[ "$version" = "hgs-player $(dpkg-deb -f "$deb" Version)" ] || fail "--version said: $version"
echo "package: /usr/bin/hgs-player --version: $version"

# Stack clash protection shows only where a frame is large, and control-flow protection needs
# start files built with it, which Debian 12's are not. Fortified calls show only where the
# compiler knows a buffer's size and cannot prove the call safe: the program's and the room's
# reads and copies go into buffers sized at run time, so hardening-check finds nothing to count
# there; that every file was compiled with _FORTIFY_SOURCE is checked in the build instead.
grep -q -- '-D_FORTIFY_SOURCE=' "$root/build/package/build.ninja" || fail "the build did not fortify"
hardening-check --nocfprotection --nofortify /usr/bin/hgs-player || fail "the program is not hardened"
room="$(dpkg -L hgs-player | grep '/libwadapi\.so$')"
hardening-check --nocfprotection --nofortify "$room" || fail "the room library is not hardened"

# A throwaway home: the settings say that the player was told about the built-in room, so no
# notice box waits for an OK; the Wine prefix is made once, before the bridge's first start.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/hgs-player"
printf '[General]\nbuiltInRoomTold=true\n' >"$XDG_CONFIG_HOME/hgs-player/hgs-player.conf"
export WINEPREFIX="$work/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export WADAPI_SEED=16 WADAPI_PLAYER=Tester
wineboot --init >/dev/null 2>&1 || fail "wineboot could not make a Wine prefix"

startDesktop "$work"

# Plays a turn with the installed card: registers, rolls twice, banks, reads the chat again,
# then closes the window as a player does. The chat the card last read is its scratch file.
playGame() {
    local name="$1" run="$work/$1" player window
    shift
    mkdir -p "$run"
    echo "package: playing $name: hgs-player $*"
    launchCard "$run" "$run/out.log" /usr/bin/hgs-player "$@"
    window="$(awaitCardWindow)" || { cat "$run/out.log"; fail "$name: the card's window did not appear"; }
    waitIdle "$player"
    closeMessageBoxes "$player"
    click "$player" "$window" 44 24    # Register; the box "registered" sends the registration
    click "$player" "$window" 72 120   # Roll The Pigs
    click "$player" "$window" 72 120
    click "$player" "$window" 208 120  # Hogsnort
    click "$player" "$window" 140 200  # Update
    local status=0
    closeCard "$name" "$player" "$window" || status=$?
    cat "$run/out.log"
    [ "$status" -eq 0 ] || fail "$name: the card ended with status $status"
    checkGameChat "$name" "$run/temp.tmp"
    grep -qF "ESP from Truffle:" "$run/temp.tmp" || fail "$name: the host reported no roll"
    echo "package: $name: registered, rolled twice and banked"
}

playGame in-process
bridge="$(dpkg -L hgs-player | grep '/hgs-wadapi-bridge\.exe$')"
[ -f "$(dirname "$bridge")/wadapi.dll" ] || fail "no Windows room beside the installed bridge"
playGame bridge --bridge
wineserver -k 2>/dev/null || true

echo "package: purging"
apt-get purge -y -qq hgs-player >/dev/null || fail "apt-get purge failed"
dpkg-query -W -f='${Status}' hgs-player 2>/dev/null | grep -q "ok installed\|config-files" &&
    fail "the package is still known to dpkg"
left=()
while read -r path; do
    [ -e "$path" ] && left+=("$path")
done <"$work/new-paths"
[ ${#left[@]} -eq 0 ] || fail "left behind after the purge: ${left[*]}"
echo "package: PASS: built, linted, installed, played in-process and through the bridge, purged"
