#!/usr/bin/env bash
# CI: a newcomer's first hour in a fresh Debian 12 root. Pastes the README's install block as it
# stands (it builds the package here and installs it with apt-get), then, as a player under
# Xvfb and openbox, points the card at the installed Windows room once (--remember), which makes
# the player's Wine prefix, and plays a game through the bridge under Wine from the installed
# desktop entry. Prints the times: the block, and for each start the window and the chat link.
#   .ci/fresh-install.sh          as root: makes the root (debootstrap, the mirror apt uses),
#                                 runs the rest in it, and removes it again
#   .ci/fresh-install.sh --play   inside the root, as the player (run by the first form)
# The base root is made once and copied for each run; the packages that apt fetched are kept
# beside it, so that a later run downloads nothing (the system in the root is bare all the same).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
me=fresh-install
# shellcheck source=cardgame.sh
source "$here/.ci/cardgame.sh"
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# --- Inside the root, as the player -------------------------------------------------------------
# What play() started, for its end: the X server, the window manager, a card.
pids=()
# The cards' bridge runs under Wine.
watchWine=1
play() {
    local work="$HOME/fresh-install"
    mkdir -p "$work"
    cleanup() {
        for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
        wineserver -k 2>/dev/null || true
        wait 2>/dev/null || true
    }
    trap cleanup EXIT
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
    startDesktop "$work"
    # Wine offers to download Mono and Gecko while it sets up a new prefix: the player declines.
    (while :; do
        for offer in $(xdotool search --onlyvisible --name '^Wine (Mono|Gecko) Installer$' 2>/dev/null); do
            echo "fresh-install:   Wine offered: $(xdotool getwindowname "$offer"); declined"
            xdotool windowactivate --sync "$offer" key --clearmodifiers Escape 2>/dev/null || true
        done
        sleep 0.5
    done) &
    pids+=($!)

    # Starts the card with `command`, clicks Register as soon as the window shows and waits for
    # the "registered" box: the click waits until the chat link is open, so the box tells when
    # the link was ready (and one scan done). Leaves the card running in `player`, `window`.
    startCard() {
        local name="$1" log="$work/$1.log" started shown
        shift
        echo "fresh-install: starting $name: $*"
        started="$(now)"
        launchCard "$HOME" "$log" "$@"
        window="$(awaitCardWindow)" || { cat "$log"; fail "$name: the card's window did not appear"; }
        shown="$(since "$started")"
        xdotool windowactivate --sync "$window" mousemove --window "$window" 44 24 click 1
        for _ in $(seq 1200); do
            [ -n "$(messageBox)" ] && break
            kill -0 "$player" 2>/dev/null || break
            sleep 0.05
        done
        [ -n "$(messageBox)" ] || { cat "$log"; fail "$name: no box after Register"; }
        echo "fresh-install: $name: the window showed after $shown s, the chat link was ready" \
            "(a Register clicked at once had scanned) after $(since "$started") s"
        if grep -q "chat bridge" "$log"; then
            cat "$log"
            fail "$name: the chat link through the bridge failed"
        fi
        waitIdle "$player"
        closeMessageBoxes "$player"
    }
    # Closes the card that startCard left running; it must end with status 0.
    endCard() {
        local name="$1" status=0
        closeCard "$name" "$player" "$window" || status=$?
        [ "$status" -eq 0 ] || { cat "$work/$name.log"; fail "$name: the card ended with status $status"; }
    }

    local room entry exec
    room="$(dpkg -L hgs-player | grep '/wadapi\.dll$')"
    [ ! -e "$HOME/.wine" ] || fail "the player has a Wine prefix before the card's first start"
    # As the README says: the chat library named once, and kept.
    startCard first-start hgs-player --library "$room" --remember
    endCard first-start
    # Wine's server writes the prefix's registry as it ends, a few seconds after the bridge.
    wineserver -w 2>/dev/null || true
    [ -f "$HOME/.wine/system.reg" ] || fail "the first start made no Wine prefix"
    echo "fresh-install: the first start made $HOME/.wine, $(grep -m1 -o '#arch=win[0-9]*' "$HOME/.wine/system.reg")"

    entry="$(grep -l '^Exec=hgs-player' /usr/share/applications/*.desktop | head -n 1)"
    [ -n "$entry" ] || fail "no desktop entry of the card"
    exec="$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')"
    # shellcheck disable=SC2086 # the entry's command line, split as the desktop splits it
    startCard desktop-entry $exec
    click "$player" "$window" 72 120  # Roll The Pigs
    click "$player" "$window" 72 120
    click "$player" "$window" 208 120 # Hogsnort
    click "$player" "$window" 140 200 # Update
    endCard desktop-entry
    checkGameChat desktop-entry "$HOME/.local/state/hgs-player/temp.tmp"
    echo "fresh-install: desktop entry: registered, rolled twice and banked through the bridge"
}

if [ "${1:-}" = --play ]; then
    play
    exit 0
fi

# --- Outside, as root ---------------------------------------------------------------------------
[ "$(id -u)" -eq 0 ] || fail "run as root: it makes a Debian root with debootstrap and mounts in it"
began="$(now)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/hgs-fresh-install"
base="$cache/base"
archives="$cache/archives"
mkdir -p "$archives/partial"
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
if [ ! -f "$base/.ready" ]; then
    mirror="$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)"
    [ -n "$mirror" ] || mirror="$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)"
    rm -rf "$base"
    mkdir -p "$base"
    echo "fresh-install: making the base root from $mirror"
    debootstrap --variant=minbase --include=ca-certificates,git,sudo bookworm "$base" "$mirror" \
        >"$cache/debootstrap.log" 2>&1 || fail "debootstrap failed (see $cache/debootstrap.log)"
    touch "$base/.ready"
fi
root="$(mktemp -d "$cache/root.XXXXXX")"
cleanup() {
    # Whatever still runs in the root (a Wine server) goes first.
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -9 "${proc#/proc/}" 2>/dev/null
    done
    for m in var/cache/apt/archives dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind "$archives" "$root/var/cache/apt/archives"
inroot() { chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
asPlayer() {
    chroot "$root" /usr/bin/env -i TERM=dumb PATH=/usr/local/bin:/usr/bin:/bin \
        /usr/bin/sudo -u player -H "$@"
}
inroot useradd -m -s /bin/bash player
echo 'player ALL=(ALL) NOPASSWD:ALL' >"$root/etc/sudoers.d/player"
# What is committed, as a clone gets it.
git clone -q "$here" "$root/home/player/hgs-player"
inroot chown -R player:player /home/player/hgs-player

# The block under "## Install", as a player pastes it.
awk '/^## Install/ { on = 1; next } on && /^```sh/ { inside = 1; next }
     inside && /^```/ { exit } inside { print }' "$here/README.md" >"$root/home/player/install-block.sh"
[ -s "$root/home/player/install-block.sh" ] || fail "no install block in the README"
echo "fresh-install: pasting the README's install block:"
sed 's/^/    /' "$root/home/player/install-block.sh"
blockBegan="$(now)"
asPlayer bash -c 'cd ~/hgs-player && bash ~/install-block.sh' >"$cache/install-block.log" 2>&1 ||
    { tail -n 40 "$cache/install-block.log"; fail "the install block failed"; }
blockTime="$(since "$blockBegan")"
echo "fresh-install: the install block took $blockTime s"
inroot dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' hgs-player wine wine32:i386 wine64 ||
    fail "the block did not install the card and Wine"

# The player's desktop, for the test alone.
DEBIAN_FRONTEND=noninteractive inroot apt-get install -y -qq --no-install-recommends \
    xvfb openbox xdotool procps >/dev/null || fail "could not install the X tools"
playBegan="$(now)"
asPlayer bash /home/player/hgs-player/.ci/fresh-install.sh --play || fail "the game failed"
echo "fresh-install: PASS: the README's block ($blockTime s), then a game through the bridge under" \
    "Wine from the desktop entry ($(since "$playBegan") s); $(since "$began") s in all"
