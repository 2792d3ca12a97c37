#!/usr/bin/env bash
# CI: the Debian package as a player gets it. Builds it with Debian's build flags, lints it,
# installs it with apt-get, runs the installed program, plays a game with the installed card
# under Xvfb and openbox against the installed room, in-process and through the installed bridge
# under Wine, checks the installed binaries' hardening, then purges the package and checks that
# it left nothing behind. Installs and removes packages: run it on a CI machine, as root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

fail() {
    echo "package: FAIL: $*" >&2
    exit 1
}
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
pids=()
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

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 800x600x24 -nolisten tcp 2>"$work/xvfb.log" &
pids+=($!)
read -r -t 10 display <&"$displayfd" || fail "Xvfb did not start"
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The CPU time that the process, its descendants (the bridge under Wine) and the Wine server
# have used so far, in clock ticks.
cpuTicks() {
    local pids=("$1") i=0 child
    while [ "$i" -lt "${#pids[@]}" ]; do
        for child in $(pgrep -P "${pids[$i]}"); do pids+=("$child"); done
        i=$((i + 1))
    done
    for child in $(pgrep -x wineserver); do pids+=("$child"); done
    for child in "${pids[@]}"; do cat "/proc/$child/stat" 2>/dev/null; done |
        awk '{ sum += $14 + $15 } END { print sum + 0 }'
}

# Returns once the process, its descendants and the Wine server have used no CPU for half a
# second.
waitIdle() {
    local before after=-1
    before="$(cpuTicks "$1")"
    while :; do
        sleep 0.25
        after="$(cpuTicks "$1")"
        if [ "$after" = "$before" ]; then
            sleep 0.25
            [ "$(cpuTicks "$1")" = "$after" ] && return 0
        fi
        before="$after"
    done
}

# Closes every message box of the card that is open now, and says what each was.
closeMessageBoxes() {
    local box
    while box="$(xdotool search --onlyvisible --name '^HGS_Player$' 2>/dev/null | head -n 1)" &&
        [ -n "$box" ]; do
        echo "package:   closing a box"
        xdotool windowactivate --sync "$box" key --clearmodifiers Return
        sleep 0.5
        waitIdle "$1"
    done
}

# Clicks the centre of a button, given in pixels from the window's top-left corner.
click() {
    xdotool windowactivate --sync "$2" mousemove --window "$2" "$3" "$4" click 1
    sleep 0.5
    waitIdle "$1"
    closeMessageBoxes "$1"
}

# Plays a turn with the installed card: registers, rolls twice, banks, reads the chat again,
# then closes the window as a player does. The chat the card last read is its scratch file.
playGame() {
    local name="$1" run="$work/$1" player window=""
    shift
    mkdir -p "$run"
    echo "package: playing $name: hgs-player $*"
    (cd "$run" && QT_QPA_PLATFORM=xcb exec /usr/bin/hgs-player "$@" >"$run/out.log" 2>&1) &
    player=$!
    pids+=("$player")
    for _ in $(seq 300); do
        window="$(xdotool search --onlyvisible --name '^Hogsnort - Player Card' 2>/dev/null | head -n 1)" || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { cat "$run/out.log"; fail "$name: the card's window did not appear"; }
    waitIdle "$player"
    closeMessageBoxes "$player"
    click "$player" "$window" 44 24    # Register; the box "registered" sends the registration
    click "$player" "$window" 72 120   # Roll The Pigs
    click "$player" "$window" 72 120
    click "$player" "$window" 208 120  # Hogsnort
    click "$player" "$window" 140 200  # Update
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    local status=0
    for _ in $(seq 100); do
        kill -0 "$player" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$player" 2>/dev/null && fail "$name: the card did not close"
    wait "$player" || status=$?
    cat "$run/out.log"
    [ "$status" -eq 0 ] || fail "$name: the card ended with status $status"
    local chat="$run/temp.tmp"
    [ -f "$chat" ] || fail "$name: the card read no chat (no temp.tmp)"
    grep -qF "You're Registered." "$chat" || fail "$name: the host confirmed no registration"
    grep -qF "ESP from Truffle:" "$chat" || fail "$name: the host reported no roll"
    [ "$(LC_ALL=C grep -c -F "$(printf 'h\xF5g\x9A\xF1\xF5rt\xF8PIG1\xF8')" "$chat")" -ge 2 ] ||
        fail "$name: fewer than two roll reports in the chat"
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
