#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Starts the window program (offscreen) with /R /X /Q on a small pair given by paths
# relative to the start folder: with --from-desktop the settings file is in
# $XDG_CONFIG_HOME/quillstead (or ~/.config/quillstead), a private folder it makes, and
# nothing is left in the start folder; without it the settings file stays in the start
# folder. The relative paths mean the start folder either way.
# Usage: desktop_start_test.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
failed=0

fail() {
    echo "$*" >&2
    failed=1
}

# start NAME ENVIRONMENT... -- ARGUMENTS...: runs the program in a fresh start folder that
# holds the pair, with HOME at a fresh folder; checks that it found the one missing file.
start() {
    local name=$1
    shift
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    local folder="$work/$name"
    mkdir -p "$folder/start/source" "$folder/start/target" "$folder/home"
    echo only in source >"$folder/start/source/missing.txt"
    local status=0
    (cd "$folder/start" && exec env -u XDG_CONFIG_HOME QT_QPA_PLATFORM=offscreen \
        XDG_RUNTIME_DIR="$work/runtime" HOME="$folder/home" "${environment[@]}" \
        timeout 60 "$program" "$@" /S:source /T:target '/F:*.*' /M:N /R /X /Q \
        >/dev/null 2>"$folder/stderr") || status=$?
    if [ "$status" != 2 ]; then
        fail "$name: ended with $status, not 2 (the one missing file)"
        cat "$folder/stderr" >&2
    fi
}

# settings_in NAME FOLDER: the settings were saved in FOLDER, a private folder, and the
# start folder holds nothing but the pair.
settings_in() {
    local name=$1 folder=$2
    if ! grep -q '^\[Config\]' "$folder/quillstead.ini" 2>/dev/null; then
        fail "$name: no settings saved in $folder"
    fi
    if [ "$(stat -c %a "$folder" 2>/dev/null)" != 700 ]; then
        fail "$name: $folder is missing or not of mode 700"
    fi
    local left
    left=$(ls -A "$work/$name/start")
    if [ "$left" != "$(printf 'source\ntarget')" ]; then
        fail "$name: the start folder holds more than the pair: $left"
    fi
}

start config-home XDG_CONFIG_HOME="$work/config-home/config" -- --from-desktop
settings_in config-home "$work/config-home/config/quillstead"
if [ -n "$(ls -A "$work/config-home/home")" ]; then
    fail "config-home: files were written to the home folder"
fi

# A relative XDG_CONFIG_HOME is ignored, as the base directory rules ask.
start default XDG_CONFIG_HOME=relative -- --from-desktop
settings_in default "$work/default/home/.config/quillstead"

# A start from a terminal keeps its settings in the folder it is started in.
start terminal --
if ! grep -q '^\[Config\]' "$work/terminal/start/quillstead.ini" 2>/dev/null; then
    fail "terminal: no settings saved in the start folder"
fi
if [ -e "$work/terminal/home/.config" ]; then
    fail "terminal: a configuration folder was made"
fi

exit "$failed"
