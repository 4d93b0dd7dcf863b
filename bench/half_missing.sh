#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Compares the cost per source file of a clean pair and of a pair whose target lacks half
# its files, on the small tree of make_trees.sh: DIR/half is a hard-linked copy of
# DIR/small/b without every second file (made once). Prints the median wall, user and
# system seconds of REPS runs, and the statx and openat calls of one run under strace when
# strace is there.
#
# Usage: bench/half_missing.sh DIR [REPS]      (QS_CLI: the program, as compare_tools.sh)
set -euo pipefail

. "$(dirname "$0")/bench_args.sh"
[ -x "$cli" ] || { echo "half_missing: $cli is not built" >&2; exit 2; }
[ -f "$data_dir/small/b.complete" ] || {
    echo "half_missing: run bench/make_trees.sh $data_dir small" >&2
    exit 2
}
if [ ! -f "$data_dir/half.complete" ]; then
    rm -rf "$data_dir/half"
    cp -al "$data_dir/small/b" "$data_dir/half"
    find "$data_dir/half" -type f | sort | awk 'NR % 2 == 0' | tr '\n' '\0' | xargs -0 rm -f
    touch "$data_dir/half.complete"
fi
# Warm the page cache, as compare_tools.sh does.
find "$data_dir/small" "$data_dir/half" -type f -exec cat {} + >/dev/null

times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
for target in small/b half; do
    for letters in FDZBM FDNZBM; do
        : >"$times_file"
        for _ in $(seq "$reps"); do
            # The exit status is the number of messages: not a failure here.
            /usr/bin/time -f "%e %U %S" -a -o "$times_file" "$cli" "/S:$data_dir/small/a" \
                "/T:$data_dir/$target" "/D:$letters" /A:0 /M:N /N >/dev/null 2>&1 || true
        done
        median=$(sort -n "$times_file" | awk '{l[NR] = $0} END {print l[int((NR + 1) / 2)]}')
        calls=""
        if command -v strace >/dev/null; then
            calls=$(strace -f -c -e trace=statx,openat -o /dev/stdout "$cli" \
                "/S:$data_dir/small/a" "/T:$data_dir/$target" "/D:$letters" /A:0 /M:N /N \
                2>/dev/null | awk '$NF == "statx" || $NF == "openat" {printf " %s=%s", $NF, $4}')
        fi
        echo "$target /D:$letters wall/user/sys: $median$calls"
    done
done
