#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Copying back 10,000 small files: the batch file operation (copy_back_bench, one item per
# file, the way a selection of "Target File Not Found" messages hands them over, its final
# sync included) beside `cp -a` of the same files. Both copy DIR/copyback/src (100 folders
# of 100 files of 0 to 16 KiB, made once) into a fresh DIR/copyback/dst that holds the
# folders only; the page cache is warm. REPS alternating runs of each; prints the medians
# and the speed of the batch as a multiple of cp -a's (at least 0.8 is the goal), and
# cp -a followed by `sync -f` for comparison, as the batch syncs and cp does not.
#
# Usage: bench/copy_back.sh DIR [REPS]     (QS_COPY_BACK_BENCH: the program)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 DIR [REPS]" >&2
    exit 2
fi
bench_dir=$(cd "$(dirname "$0")" && pwd)
repo_dir=$(dirname "$bench_dir")
mkdir -p "$1"
data_dir=$(cd "$1" && pwd)/copyback
reps=${2:-7}
build_dir=$repo_dir/build-bench
[ -d "$build_dir" ] || build_dir=$(dirname "$repo_dir")/build-bench
program=${QS_COPY_BACK_BENCH:-$build_dir/bench/copy_back_bench}
[ -x "$program" ] || { echo "copy_back: $program is not built" >&2; exit 2; }

if [ ! -f "$data_dir/src.complete" ]; then
    rm -rf "$data_dir"
    mkdir -p "$data_dir/src"
    python3 - "$data_dir/src" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(8)
for folder in range(100):
    path = os.path.join(root, "d%03d" % folder)
    os.mkdir(path)
    for index in range(100):
        name = os.path.join(path, "f%03d.dat" % index)
        with open(name, "wb") as out:
            out.write(rng.randbytes(rng.randint(0, 16384)))
        os.utime(name, ns=(1_600_000_000_000_000_000 + index, 1_500_000_000_000_000_000 + folder))
PY
    touch "$data_dir/src.complete"
fi
find "$data_dir/src" -type f -exec cat {} + >/dev/null

fresh_target() {
    rm -rf "$data_dir/dst"
    mkdir "$data_dir/dst"
    (cd "$data_dir/src" && find . -mindepth 1 -type d -exec mkdir -p "$data_dir/dst/{}" \;)
    sync -f "$data_dir"
}

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

median() {
    sort -n | awk '{l[NR] = $0} END {print l[int((NR + 1) / 2)]}'
}

ours=()
cp_times=()
cp_sync_times=()
for _ in $(seq "$reps"); do
    fresh_target
    ours+=("$("$program" "$data_dir/src" "$data_dir/dst")")
    [ "$(find "$data_dir/dst" -type f | wc -l)" = 10000 ] || { echo "copy_back: short copy" >&2; exit 1; }
    fresh_target
    cp_times+=("$(seconds cp -a "$data_dir/src/." "$data_dir/dst/")")
    fresh_target
    cp_sync_times+=("$(seconds bash -c 'cp -a "$1/src/." "$1/dst/" && sync -f "$1/dst"' _ "$data_dir")")
done
rm -rf "$data_dir/dst"

ours_median=$(printf '%s\n' "${ours[@]}" | median)
cp_median=$(printf '%s\n' "${cp_times[@]}" | median)
cp_sync_median=$(printf '%s\n' "${cp_sync_times[@]}" | median)
echo "file system: $(df -T "$data_dir" | awk 'NR == 2 {print $2}')   load: $(uptime | sed 's/.*load average: //')"
echo "batch copy (ShellCopyOrMove): ${ours_median} s   cp -a: ${cp_median} s   cp -a + sync -f: ${cp_sync_median} s   (medians of $reps)"
echo "speed of the batch: $(echo "$cp_median / $ours_median" | bc -l | cut -c1-5) x cp -a, $(echo "$cp_sync_median / $ours_median" | bc -l | cut -c1-5) x cp -a + sync"
