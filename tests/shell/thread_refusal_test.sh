#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Runs the window program over a folder pair with differences (/R /X /Q, offscreen), once
# as it is and then with thread creation refused from a given thread on, through a
# preloaded library: every run must end normally with the usual exit code (the messages
# written + 1), never abort. Only the threads the program itself starts are refused (Qt's
# own pool is let through); the first is the comparison's, and a run that cannot have it
# ends as a failed start (255), never as a run without messages; the last few are the
# workers', the sort's at the end of the run and the one that frees the list at exit.
# Usage: thread_refusal_test.sh PROGRAM REFUSING_LIBRARY
set -euo pipefail

program=$1
shim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/source/sub" "$work/target" "$work/start" "$work/runtime"
chmod 700 "$work/runtime"
printf 'same\n' >"$work/source/same.txt"
printf 'same\n' >"$work/target/same.txt"
printf 'before\n' >"$work/source/changed.txt"
printf 'BEFORE\n' >"$work/target/changed.txt"
printf 'only\n' >"$work/source/only.txt"
printf 'x\n' >"$work/source/sub/inner.txt"

run() {
    # A run that hangs counts as a failure, with the exit code of timeout.
    (cd "$work/start" && timeout 60 env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
        HOME="$work/start" "$@" "$program" "/S:$work/source" "/T:$work/target" '/F:*.*' \
        /R /X /Q >/dev/null 2>"$work/stderr") && status=0 || status=$?
    echo "$status"
}

usual=$(run LD_PRELOAD="$shim" QS_THREADS_COUNTED="$work/counted")
made=$(wc -l <"$work/counted")
if [ "$usual" -lt 2 ] || [ "$usual" -gt 254 ]; then
    echo "a run with every thread it asks for ended with $usual" >&2
    exit 1
fi

failed=0
# Refused from the last thread on, then from each of the few before it.
for allowed in $(seq $((made - 1)) -1 $((made > 4 ? made - 4 : 0))); do
    status=$(run LD_PRELOAD="$shim" QS_THREADS_ALLOWED="$allowed")
    want=$usual
    [ "$allowed" = 0 ] && want=255
    if [ "$status" != "$want" ]; then
        echo "with $allowed of $made threads the program ended with $status, not $want:" >&2
        cat "$work/stderr" >&2
        failed=1
    fi
done
exit $failed
