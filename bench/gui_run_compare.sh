#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# The window program against the console program on a run that writes 1,000,000 messages
# (a source of 1,000 folders with 1,000 empty files each, against an empty target, message
# limit off): wall time and peak memory of each, alternately, ROUNDS times. The window
# program runs on the offscreen platform with /R /X /Q, so it starts, compares, fills its
# list, sorts and logs as it would on a desktop, and closes.
#
# Usage: bench/gui_run_compare.sh DIR [ROUNDS]   (after a build; DIR keeps the tree)
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 DIR [ROUNDS]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
data=$(cd "$1" && pwd)
rounds=${2:-3}
gui=$root/build/shell/quillstead
cli=$root/build/cli/quillstead-cli
timer=$root/bench/time_run.py

source_dir=$data/million/source
if [ ! -f "$data/million/.complete" ]; then
    rm -rf "$data/million"
    mkdir -p "$source_dir" "$data/million/target"
    for folder in $(seq -w 0 999); do
        mkdir "$source_dir/d$folder"
        (cd "$source_dir/d$folder" && touch $(seq -f 'f%04g' 0 999))
    done
    touch "$data/million/.complete"
fi

args=("/S:$source_dir" "/T:$data/million/target" "/F:*.*" "/D:FD" "/A:0" "/N")
mkdir -p "$data/start"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
printf '%-8s %10s %14s %6s\n' program seconds peak_KiB exit
for round in $(seq 1 "$rounds"); do
    for program in cli gui; do
        if [ $program = cli ]; then
            result=$(python3 "$timer" --cwd "$data/start" -- "$cli" "${args[@]}")
        else
            result=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime \
                python3 "$timer" --cwd "$data/start" -- "$gui" "${args[@]}" /R /X /Q)
        fi
        read -r seconds peak status <<<"$result"
        printf '%-8s %10s %14s %6s\n' "$program" "$seconds" "$peak" "$status"
    done
done
