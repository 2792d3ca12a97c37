#!/usr/bin/env bash
# The Windows program's resources as the built hgs-player.exe holds them, read back by the
# resource compiler: the icon with its seven sizes as the program's first icon, the version
# information (the project's version, the product, the licence's holder and copyright line) and
# the manifest (per-monitor v2 DPI awareness with per-monitor before it, common controls 6,
# Windows 10 and 11, asInvoker), which must also be well-formed XML, or Windows refuses to start
# the program.
# Usage: check_resources.sh PROGRAM.EXE WINDRES MANIFEST LICENSE VERSION
set -uo pipefail
program="$1" windres="$2" manifest="$3" licence="$4" version="$5"

fail() {
    echo "FAIL: $*"
    exit 1
}

[ -f "$program" ] || fail "no program at $program"
rc="$("$windres" -J coff -i "$program" -O rc 2>&1)" || fail "windres cannot read $program: $rc"
has() {
    grep -qF -- "$1" <<<"$rc" || fail "$2"
}

# The icon: group 1, one 32-bit image at each size, 256 written as 0.
icons="$(sed -n '/Type: group icon/,/^END/p' <<<"$rc")"
grep -q 'Name: 1\.' <<<"$icons" || fail "the program's first icon group is not 1"
sizes="$(grep -o '^ *"\\[0-9]*\\[0-9]*' <<<"$icons" | sed 's/^ *"\\\([0-7]*\)\\.*/\1/' | tr '\n' ' ')"
[ "$sizes" = "020 030 040 060 100 200 000 " ] ||
    fail "the icon's sizes (octal, 000 for 256) are $sizes, not 16, 24, 32, 48, 64, 128, 256"
[ "$(grep -c ', 1, 32, ' <<<"$icons")" = 7 ] || fail "not every icon image has 32 bits a pixel"
echo "resources: icon 1, 16 to 256 pixels, 32 bits"

copyright="$(grep -m1 '^Copyright ' "$licence")"
holder="${copyright#Copyright (c) [0-9][0-9][0-9][0-9] }"
quad="${version//./, }, 0, 0"
has " FILEVERSION $quad" "FILEVERSION is not $quad"
has " PRODUCTVERSION $quad" "PRODUCTVERSION is not $quad"
for value in "ProductName\", \"Hogsnort Player Card" "FileDescription\", \"Hogsnort Player Card" \
    "ProductVersion\", \"$version" "FileVersion\", \"$version" "CompanyName\", \"$holder" \
    "LegalCopyright\", \"$copyright" "OriginalFilename\", \"hgs-player.exe" \
    "Comments\", \"Licensed under the MIT License (LICENSE.txt beside the program)"; do
    has "VALUE \"$value\"" "the version information has no $value\""
done
echo "resources: version $version, \"Hogsnort Player Card\", $copyright, MIT License"

grep -q '/\* Type: 24' <<<"$rc" || fail "the program has no manifest"
for text in 'requestedExecutionLevel level=""asInvoker""' \
    'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
    'supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""' \
    '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>' \
    "version=\"\"$version.0.0\"\""; do
    has "$text" "the manifest has no $text"
done
if command -v xmllint >/dev/null; then
    xmllint --noout "$manifest" || fail "the manifest is no well-formed XML"
fi
echo "resources: PASS: manifest asInvoker, common controls 6, Windows 10 and 11, per-monitor v2"
