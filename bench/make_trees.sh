#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Builds the benchmark trees under DIR, the same bytes, names, modes and times every time:
#   DIR/small/a, DIR/small/b   100,000 files of 0 to 16 KiB in 2,000 folders (about 800 MiB)
#   DIR/large/a, DIR/large/b   20 files of 150 MiB (3,000 MiB)
# b is a copy of a made with cp -a (same times and modes). A side that is already complete
# (its marker file beside it names this generator version) is kept; an incomplete one is
# removed and built again.
#
# Usage: bench/make_trees.sh DIR [small|large ...]   (default: both trees)
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 DIR [small|large ...]" >&2
    exit 2
fi
bench_dir=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
data_dir=$(cd "$1" && pwd)
shift
trees=("$@")
if [ ${#trees[@]} -eq 0 ]; then
    trees=(small large)
fi

# The generator is built outside the repository, beside the data, when its source is newer.
generator="$data_dir/.tools/tree_generator"
source_file="$bench_dir/tree_generator.cpp"
if [ ! -x "$generator" ] || [ "$source_file" -nt "$generator" ]; then
    mkdir -p "$data_dir/.tools"
    g++ -std=c++20 -O2 -Wall -Wextra -o "$generator.new" "$source_file"
    mv "$generator.new" "$generator"
fi
# Changing the generator changes this stamp, so trees from an older version are rebuilt.
stamp="tree_generator $(sha256sum "$source_file" | cut -c1-16)"

complete() {  # marker file: true when it holds the current stamp
    [ -f "$1" ] && [ "$(cat "$1")" = "$stamp" ]
}

for tree in "${trees[@]}"; do
    case "$tree" in
        small | large) ;;
        *)
            echo "unknown tree: $tree (small or large)" >&2
            exit 2
            ;;
    esac
    tree_dir="$data_dir/$tree"
    mkdir -p "$tree_dir"
    if complete "$tree_dir/a.complete" && complete "$tree_dir/b.complete"; then
        echo "$tree: complete, kept"
        continue
    fi
    if ! complete "$tree_dir/a.complete"; then
        rm -rf "$tree_dir/a" "$tree_dir/a.complete" "$tree_dir/b" "$tree_dir/b.complete"
        echo "$tree: writing a ..."
        start=$(date +%s)
        "$generator" "$tree" "$tree_dir/a"
        echo "$stamp" >"$tree_dir/a.complete"
        echo "$tree: a written in $(($(date +%s) - start)) s"
    fi
    rm -rf "$tree_dir/b" "$tree_dir/b.complete"
    echo "$tree: copying a to b (cp -a) ..."
    start=$(date +%s)
    cp -a "$tree_dir/a" "$tree_dir/b"
    echo "$stamp" >"$tree_dir/b.complete"
    echo "$tree: b copied in $(($(date +%s) - start)) s"
done
# Leave no dirty pages behind to be written back during a timed run.
sync
du -sh "${trees[@]/#/$data_dir/}"
