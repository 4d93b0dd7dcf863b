#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Sends SIGTERM and SIGHUP to the window program (offscreen) while its /R run reads a large
# sparse pair: it must stop the run, write its log with the run marked as cancelled, save
# its settings without asking and end with its usual exit code (the messages written + 1),
# not die of the signal. Also once while it only waits, with no run.
# Usage: end_signal_test.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/source" "$work/target" "$work/runtime"
chmod 700 "$work/runtime"
# Holes read fast, but far more of them than a run gets through before the signal.
truncate -s 1T "$work/source/big"
truncate -s 1T "$work/target/big"
failed=0

fail() {
    echo "$*" >&2
    failed=1
}

# end SIGNAL NAME ARGUMENTS...: starts the program, signals it once the log or the window is
# there, and checks how it ended.
end() {
    local signal=$1 name=$2
    shift 2
    local start="$work/start-$name"
    local quiet=/Q
    if [ "${1:-}" = --asks ]; then
        quiet=
        shift
    fi
    mkdir -p "$start"
    # shellcheck disable=SC2086
    (cd "$start" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
        HOME="$start" "$program" "/S:$work/source" "/T:$work/target" '/F:*.*' $quiet \
        "/W:$start/log.txt" /M:R "$@" >/dev/null 2>"$start/stderr") &
    pid=$!
    # The settings file is written at start from the command line; the run is on once
    # the program has had a moment to start it.
    for _ in $(seq 100); do
        if [ -s "$start/quillstead.ini" ]; then
            break
        fi
        sleep 0.1
    done
    sleep 1
    rm -f "$start/quillstead.ini"
    kill "-$signal" "$pid"
    local status=0
    for _ in $(seq 300); do
        if ! kill -0 "$pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        # Still there: it waits for an answer, or for a run that never stops.
        fail "$name: SIG$signal did not end the program within 30 seconds"
        kill -KILL "$pid"
    fi
    wait "$pid" && status=0 || status=$?
    pid=
    if [ "$status" != 1 ]; then
        fail "$name: SIG$signal ended the program with $status, not 1 (no messages)"
        cat "$start/stderr" >&2
    fi
    if ! grep -q '^\[Config\]' "$start/quillstead.ini" 2>/dev/null; then
        fail "$name: the settings were not saved at the end"
    fi
    if [ "$name" = term-during-run ] || [ "$name" = hup-during-run ]; then
        if ! grep -q '^Comparison Cancelled: *Yes' "$start/log.txt" 2>/dev/null; then
            fail "$name: the log does not tell that the run was cut short:"
            cat "$start/log.txt" >&2 2>/dev/null || true
        fi
    fi
}

end TERM term-during-run /R
end HUP hup-during-run /R
end TERM idle
# Without /Q a close would ask for confirmation; the end asks nothing.
end TERM idle-asking-allowed --asks
exit $failed
