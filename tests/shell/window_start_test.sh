#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Starts the window program as a script would: --help and --version answer on standard
# output with exit 0 and without a display, and a second start while an instance runs
# ends with 255 and says why on standard error.
# Usage: window_start_test.sh PROGRAM VERSION
set -euo pipefail

program=$(realpath "$1")
version=$2
work=$(mktemp -d)
first=
cleanup() {
    if [ -n "$first" ]; then
        kill "$first" 2>/dev/null || true
        wait "$first" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/start" "$work/runtime"
chmod 700 "$work/runtime"
failed=0

fail() {
    echo "$*" >&2
    failed=1
}

# No display at all: neither a display name nor a platform.
for asked in --help --version "-h" "/S:/x --help"; do
    # shellcheck disable=SC2086
    (cd "$work/start" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        HOME="$work/start" XDG_RUNTIME_DIR="$work/runtime" "$program" $asked \
        >"$work/out" 2>"$work/err") && status=0 || status=$?
    if [ "$status" != 0 ]; then
        fail "'$asked' without a display ended with $status"
        cat "$work/err" >&2
    fi
    if [ -s "$work/err" ]; then
        fail "'$asked' wrote to standard error:"
        cat "$work/err" >&2
    fi
    if [ "$asked" = --version ]; then
        if [ "$(cat "$work/out")" != "quillstead $version" ]; then
            fail "--version printed '$(cat "$work/out")', not 'quillstead $version'"
        fi
    else
        for option in /S: /T: /F: /U: /D: /A: /M: /W: /R /X /Q /N --help --version; do
            if ! grep -qF -- "  $option" "$work/out"; then
                fail "'$asked' does not explain $option"
            fi
        done
        if ! head -n 1 "$work/out" | grep -q '^Usage: quillstead '; then
            fail "'$asked' does not begin with the usage line"
        fi
    fi
done

# A second start for the same user and display.
start() {
    (cd "$work/start" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
        HOME="$work/start" "$program" "$@")
}
# Started in a subshell that becomes the program, so that $! is the program itself and the
# clean-up's kill ends it.
(cd "$work/start" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
    HOME="$work/start" "$program" /Q /N >/dev/null 2>"$work/first-err") &
first=$!
for _ in $(seq 100); do
    if compgen -G "$work/runtime/QUILLSTEAD-*" >/dev/null; then
        break
    fi
    sleep 0.1
done
(timeout 20 bash -c "$(declare -f start); work='$work'; program='$program'; start /Q /N" \
    >/dev/null 2>"$work/err") && status=0 || status=$?
if [ "$status" != 255 ]; then
    fail "a second start ended with $status, not 255"
fi
expected="quillstead: another instance runs for this user and display; it was brought forward"
if ! grep -qxF "$expected" "$work/err"; then
    fail "a second start said:"
    cat "$work/err" >&2
fi
exit $failed
