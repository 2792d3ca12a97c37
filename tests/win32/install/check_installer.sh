#!/usr/bin/env bash
# The Windows installer under Wine, in the prefix of this test's own (WINEPREFIX, made by the
# fixture): "/S" installs for the player alone into %LOCALAPPDATA%\Programs\hgs-player the files
# of the portable zip, byte for byte, with a Start-menu shortcut into the card's work folder and
# the Apps & features entry; the card started from the shortcut runs in the work folder against
# its built-in room; the entry's QuietUninstallString removes all that the installer put there and
# leaves only what the card made: the settings and the card's copy of the chat. A second silent
# round trip with nothing of the card's in the work folder leaves only the settings.
# Usage: check_installer.sh SETUP.EXE ZIP PROBE.EXE VERSION
set -uo pipefail
setup="$1" zip="$2" probe="$3" version="$4"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=../../window/xsession.sh
source "$here/../../window/xsession.sh"
requireTools wine wineserver winepath Xvfb openbox xprop
if [ ! -f "$setup" ] && ! command -v makensis >/dev/null; then
    echo "skipped: makensis not found, so no installer was made (Debian package nsis)"
    exit 77
fi
[ -f "$setup" ] || fail "no installer at $setup"
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/drive_c" ] || fail "no Wine prefix: WINEPREFIX=${WINEPREFIX:-}"
endMore() { wineserver -k 2>/dev/null; }
# Before Wine's first start: the Wine session's desktop takes the display it finds then.
startXSession

product="Hogsnort Player Card"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\hgs-player'

# A Windows path as this side sees it, and a folder of the user's by its variable.
unixPath() { winepath -u "$1" 2>/dev/null; }
folderOf() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
# One value of the uninstall entry, as reg.exe prints it ("    Name    REG_SZ    value").
entry() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# Windows paths on drive C: as the snapshot lists them.
relative() {
    local p
    for p in "$@"; do
        p="${p#[Cc]:\\}"
        echo "./${p//\\//}"
    done | LC_ALL=C sort
}
# What a Windows program sees in the prefix's drive: every path but the temporary folders', which
# Wine and the uninstaller's copy of itself use.
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . -path '*/Temp' -prune -o -path ./windows -prune -o -print |
        LC_ALL=C sort)
}

localAppData="$(folderOf LOCALAPPDATA)" appData="$(folderOf APPDATA)"
[ -n "$localAppData" ] && [ -n "$appData" ] || fail "Wine names no LOCALAPPDATA or APPDATA"
installDir="$localAppData\\Programs\\hgs-player"
workDir="$localAppData\\hgs-player\\work"
installed="$(unixPath "$installDir")" cardWork="$(unixPath "$workDir")"
settings="$(unixPath "$appData\\hgs-player")"
shortcut="$(unixPath "$appData\\Microsoft\\Windows\\Start Menu\\Programs\\$product.lnk")"
[ -n "$installed" ] && [ -n "$cardWork" ] && [ -n "$settings" ] && [ -n "$shortcut" ] ||
    fail "winepath could not name the folders"

# Installs silently; the installer runs to its end before wine returns.
install() {
    wine "$setup" /S || fail "the installer ended with status $?"
    wineserver -w
}
# Uninstalls as Apps & features does silently: the entry's own command line. The uninstaller
# copies itself away and ends at once; the copy removes the files: wait for every process.
uninstall() {
    local quiet pattern='^"([^"]+)" (.*)$'
    quiet="$(entry QuietUninstallString)"
    [[ "$quiet" =~ $pattern ]] || fail "QuietUninstallString is no quoted program: $quiet"
    # shellcheck disable=SC2086 # the arguments, split as Windows splits them
    wine "${BASH_REMATCH[1]}" ${BASH_REMATCH[2]} || fail "the uninstaller ended with status $?"
    wineserver -w
}

beforeList="$(snapshot)"

echo "installer: $(basename "$setup") /S"
install
echo "installer: installed into $installDir"

# The files, and the zip's, byte for byte: the installer and the zip hold the same card.
unzipped="$work/unzipped"
mkdir -p "$unzipped"
(cd "$unzipped" && cmake -E tar xf "$zip") || fail "the zip cannot be unpacked"
expected="hgs-player.exe LICENSE.txt README.txt room/wadapi.dll"
for file in $expected; do
    [ -f "$installed/$file" ] || fail "$file was not installed"
    cmp -s "$installed/$file" "$unzipped/hgs-player/$file" || fail "$file is not the zip's"
done
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller was installed"
# Nothing else: in particular no wadapi.dll beside the program, which would pass for the chat
# client's library.
while IFS= read -r file; do
    [[ " $expected uninstall.exe " == *" $file "* ]] || fail "installed besides: $file"
done < <(cd "$installed" && find . -type f | sed 's|^\./||')
zipExtra="$(cd "$unzipped/hgs-player" && find . -type f | wc -l)"
[ "$zipExtra" -eq 4 ] || fail "the zip holds $zipExtra files, not 4"
grep -q $'\r$' "$installed/README.txt" || fail "README.txt has no Windows line ends"

# The shortcut, read back by Windows' own shell link object.
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
link="$(wine "$probe" shortcut "$(winepath -w "$shortcut" 2>/dev/null)")" ||
    fail "the shortcut could not be read"
echo "$link" | sed 's/^/installer: shortcut: /'
[ "$link" = "target=$installDir\\hgs-player.exe
workdir=$workDir
arguments=
icon=$installDir\\hgs-player.exe,0" ] || fail "the shortcut is not the card's in its work folder"
[ -d "$cardWork" ] || fail "the installer made no work folder at $workDir"

# The Apps & features entry.
check() {
    local name="$1" want="$2" got
    got="$(entry "$name")"
    [ "$got" = "$want" ] || fail "$name is \"$got\", not \"$want\""
    echo "installer: $name: $got"
}
check DisplayName "$product"
check DisplayVersion "$version"
check Publisher "The HGS_Player team"
check DisplayIcon "$installDir\\hgs-player.exe,0"
check InstallLocation "$installDir"
check UninstallString "\"$installDir\\uninstall.exe\""
check QuietUninstallString "\"$installDir\\uninstall.exe\" /S"
check NoModify 0x1
check NoRepair 0x1
size=$(($(entry EstimatedSize)))
# The files' bytes in KiB, to within rounding.
files=$((($(find "$installed" -type f -printf '%s+' && echo 0)) / 1024))
[ "$size" -gt 0 ] && [ $((size - files)) -le 4 ] && [ $((files - size)) -le 4 ] ||
    fail "EstimatedSize is $size KiB, the files $files KiB"
echo "installer: EstimatedSize: $size KiB"

# The card from the shortcut, as the Start menu starts it: in the work folder, against the
# installed room (the settings say that the player was told of the room, so no box waits).
mkdir -p "$settings"
printf '[General]\r\nbuiltInRoomTold=true\r\n' >"$settings/hgs-player.ini"
(cd / && exec wine start "$(winepath -w "$shortcut" 2>/dev/null)") >"$work/card.log" 2>&1 ||
    fail "the shortcut could not be started"
wine "$probe" window 60 | sed "s/^/installer: card: /" ||
    fail "the card's window did not show: $(cat "$work/card.log")"
wine "$probe" update || fail "the card has no Update button"
await test -s "$cardWork/temp.tmp" || fail "the card wrote no temp.tmp into its work folder"
grep -q '^Truffle: ' "$cardWork/temp.tmp" || fail "the card's chat is not the built-in room's"
echo "installer: card: read the built-in room's chat into $workDir\\temp.tmp"
wine "$probe" close 20 || fail "the card did not close"
wineserver -w

echo "installer: uninstalling: $(entry QuietUninstallString)"
uninstall
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
# Left: the settings and the card's copy of the chat, with the folders that hold them.
left="$(comm -13 <(echo "$beforeList") <(snapshot))"
want="$(relative "$appData\\hgs-player" "$appData\\hgs-player\\hgs-player.ini" \
    "$localAppData\\hgs-player" "$workDir" "$workDir\\temp.tmp")"
[ "$left" = "$want" ] || fail "after uninstalling, left: $left"
echo "installer: uninstalled; left: the settings and $workDir\\temp.tmp"

# Once more with no copy of the chat: then only the settings stay.
rm "$cardWork/temp.tmp"
install
uninstall
left="$(comm -13 <(echo "$beforeList") <(snapshot))"
want="$(relative "$appData\\hgs-player" "$appData\\hgs-player\\hgs-player.ini")"
[ "$left" = "$want" ] || fail "after the second round trip, left: $left"
echo "installer: PASS: installed and uninstalled silently twice; left only the settings"
