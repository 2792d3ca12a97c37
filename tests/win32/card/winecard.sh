#!/usr/bin/env bash
# The Windows card's desktop under Wine for one test run, kept in a state folder of its own:
#   winecard.sh start STATE   a new 32-bit prefix, a virtual X server with openbox on it and a
#                             Wine server kept up for the run
#   winecard.sh run STATE [--dpi N] PROGRAM [ARGS...]
#                             runs a Windows program there (at N dots per inch, else 96)
#   winecard.sh stop STATE    ends the Wine server, the window manager and the X server
# The prefix is headless until a program shows a window, finds Debian's Wine fonts, shows no
# crash dialog (a crash ends the program and fails its test), makes no desktop menu entries, and
# runs in the Western code page (1252) at 96 dots per inch. Exits 77 (skipped) when Wine or the
# X tools are missing.
set -uo pipefail

action="${1:-}"
state="${2:-}"
if [ -z "$action" ] || [ -z "$state" ]; then
    echo "usage: winecard.sh start|run|stop STATE [...]" >&2
    exit 2
fi
shift 2

# Where Debian's fonts-wine puts the fonts that a new prefix does not find by itself.
wineFonts=/usr/share/wine/fonts

export WINEPREFIX="$state/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset LC_ALL LC_CTYPE WAYLAND_DISPLAY

fail() {
    echo "winecard: $*" >&2
    exit 1
}

requireTools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "skipped: $tool not found (Debian packages wine, wine32, xvfb, openbox, x11-utils)"
            exit 77
        }
    done
}

# Waits up to ten seconds for the command to succeed.
await() {
    for _ in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

setDpi() {
    wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}

start() {
    requireTools wine wineserver Xvfb openbox xprop
    [ -d "$wineFonts" ] || fail "no Wine fonts in $wineFonts (Debian package fonts-wine)"
    stop 2>/dev/null
    rm -rf "$state"
    mkdir -p "$state"
    (unset DISPLAY && wine wineboot --init) >"$state/wineboot.log" 2>&1 ||
        fail "wineboot could not make the prefix: $(cat "$state/wineboot.log")"
    (
        unset DISPLAY
        wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
            wine reg add "HKCU\\Software\\Wine\\Fonts" /v Path /t REG_SZ \
                /d "Z:${wineFonts//\//\\}" /f &&
            setDpi 96
    ) >"$state/registry.log" 2>&1 || fail "could not set up the prefix: $(cat "$state/registry.log")"
    wineserver -w

    # Started apart from this script, whose output CTest waits on, to outlive it.
    setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$state/display" \
        </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    await test -s "$state/display" || fail "the X server did not start: $(cat "$state/xvfb.log")"
    DISPLAY=":$(head -n1 "$state/display")"
    export DISPLAY
    setsid openbox --sm-disable </dev/null >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    await sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start: $(cat "$state/openbox.log")"
    setsid wineserver -p </dev/null >"$state/wineserver.log" 2>&1
    echo "a prefix in $WINEPREFIX on display $DISPLAY"
}

run() {
    requireTools wine
    # No desktop when its start skipped (a tool missing) or failed, which the start reported.
    [ -s "$state/display" ] || {
        echo "skipped: no desktop in $state ('winecard.sh start' makes it)"
        exit 77
    }
    local dpi=96
    if [ "${1:-}" = --dpi ]; then
        dpi="$2"
        shift 2
    fi
    [ -f "$1" ] || {
        echo "skipped: $1 is not built"
        exit 77
    }
    DISPLAY=":$(head -n1 "$state/display")"
    export DISPLAY
    [ "$dpi" = 96 ] || setDpi "$dpi"
    # The prefix's own processes that the program starts (the desktop, the services) stay up
    # with the files it was given: a file, not this script's output, which CTest reads to its end.
    local output="$state/run.$$.log" status
    LANG=en_US.UTF-8 wine "$@" >"$output" 2>&1
    status=$?
    cat "$output"
    rm -f "$output"
    [ "$dpi" = 96 ] || setDpi 96
    return "$status"
}

stop() {
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    local pidFile
    for pidFile in "$state/openbox.pid" "$state/xvfb.pid"; do
        [ -f "$pidFile" ] && kill "$(cat "$pidFile")" 2>/dev/null
        rm -f "$pidFile"
    done
    return 0
}

case "$action" in
start) start ;;
run) run "$@" ;;
stop) stop ;;
*) fail "unknown action $action" ;;
esac
