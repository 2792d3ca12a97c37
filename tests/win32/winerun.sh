#!/bin/sh
# Runs a test program under Wine: winerun.sh WINE PROGRAM [ARGUMENTS...]
#
# On a loaded machine Wine's own loader now and then dies of a signal as a short test program
# ends, after every test has passed and been printed: the process is ended while a thread that
# GoogleTest starts at its first test is still being set up, and Wine fails there. That is no
# result of the test's, so such a run, and only such a run, is made once more, and said; a test
# that fails, or a program that crashes inside Windows (an exception status), is never run again.
wine="$1"
shift
"$wine" "$@"
status=$?
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    echo "winerun: wine died of signal $((status - 128)); running $1 once more" >&2
    "$wine" "$@"
    status=$?
fi
exit "$status"
