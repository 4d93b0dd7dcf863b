#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Verifying an archive against its source without unpacking it: quillstead-cli --archive
# beside GNU tar's compare (tar -df ARCHIVE -C SOURCE) and beside unpacking into a
# temporary folder followed by diff -rq, all warm, on
#   small20k   20,000 files of 0 to 16 KiB (the first 8 of the 40 top folders of small/a,
#              hard links, so no second copy)
#   small      the 100,000 files of small/a
#   large      the 20 files of 150 MiB of large/a
# each as .tar.zst and .tar.gz (GNU tar's default format, made once and kept in
# DIR/archives); and the two archives of small20k and of small compared with each other
# (the .tar.zst as the source), beside unpacking both and diff -rq (tar compares an
# archive only with a folder). Prints the median wall time of each tool, the ratio of quillstead-cli to
# tar --compare and quillstead-cli's peak memory; every run goes to
# DIR/archives/results/<time>/runs.tsv, the table to summary.txt beside it. Every tool
# must find no difference (quillstead-cli exit code 1, the others 0).
#
# Usage: bench/archives.sh DIR [REPS]   (DIR as for make_trees.sh; default 5 repetitions)
set -euo pipefail

source "$(dirname "$0")/bench_args.sh"
for tree in small large; do
    if [ ! -f "$data_dir/$tree/a.complete" ]; then
        echo "$data_dir/$tree/a is missing: bench/make_trees.sh $data_dir $tree first" >&2
        exit 2
    fi
done

work="$data_dir/archives"
mkdir -p "$work"
if [ ! -d "$work/small20k" ]; then
    rm -rf "$work/small20k.new"
    mkdir "$work/small20k.new"
    for top in d00 d01 d02 d03 d04 d05 d06 d07; do
        cp -al "$data_dir/small/a/$top" "$work/small20k.new/$top"
    done
    touch -r "$data_dir/small/a" "$work/small20k.new"
    mv "$work/small20k.new" "$work/small20k"
fi
declare -A trees=([small20k]="$work/small20k" [small]="$data_dir/small/a"
                  [large]="$data_dir/large/a")
for name in small20k small large; do
    for kind in zst gz; do
        archive="$work/$name.tar.$kind"
        if [ ! -f "$archive" ]; then
            compressor=(zstd -q -T0)
            [ "$kind" = gz ] && compressor=(gzip -6)
            tar -C "${trees[$name]}" -cf - . | "${compressor[@]}" > "$archive.new"
            mv "$archive.new" "$archive"
        fi
    done
done

results="$work/results/$(date -u +%Y%m%dT%H%M%SZ)"
mkdir -p "$results"
runs="$results/runs.tsv"
printf 'case\ttool\trep\tseconds\tpeak_kib\tstatus\n' > "$runs"

unpack_and_diff() {  # ARCHIVE TREE
    local temp
    temp=$(mktemp -d "$work/unpack.XXXXXX")
    tar -xf "$1" -C "$temp" && diff -rq "$2" "$temp"
    local status=$?
    rm -rf "$temp"
    return $status
}
unpack_both_and_diff() {  # SOURCE_ARCHIVE TARGET_ARCHIVE
    local one two
    one=$(mktemp -d "$work/unpack.XXXXXX")
    two=$(mktemp -d "$work/unpack.XXXXXX")
    tar -xf "$1" -C "$one" && tar -xf "$2" -C "$two" && diff -rq "$one" "$two"
    local status=$?
    rm -rf "$one" "$two"
    return $status
}
export -f unpack_and_diff unpack_both_and_diff
export work

run_tool() {  # CASE TOOL REP ARCHIVE TREE
    local archive=$4 tree=$5 line
    case $2 in
        quillstead) line=$("$bench_dir/time_run.py" -- "$cli" --archive /D:FDNZBM /A:0 /N \
                               "$tree" "$archive") ;;
        tar-compare) line=$("$bench_dir/time_run.py" -- tar -df "$archive" -C "$tree") ;;
        unpack-diff) line=$("$bench_dir/time_run.py" -- bash -c 'unpack_and_diff "$0" "$1"' \
                               "$archive" "$tree") ;;
        unpack-both-diff)
            line=$("$bench_dir/time_run.py" -- bash -c 'unpack_both_and_diff "$0" "$1"' \
                       "$tree" "$archive") ;;
    esac
    read -r seconds peak status <<<"$line"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$seconds" "$peak" "$status" >> "$runs"
    local want=0
    [ "$2" = quillstead ] && want=1
    if [ "$status" != "$want" ]; then
        echo "$1 $2: exit status $status, not $want" >&2
    fi
}

tools=(quillstead tar-compare unpack-diff)
for name in small20k small large; do
    for kind in zst gz; do
        archive="$work/$name.tar.$kind"
        tree=${trees[$name]}
        # Warm: the archive and the tree are read once before the runs.
        cat "$archive" > /dev/null
        tar -C "$tree" -cf - . | cat > /dev/null
        for ((rep = 0; rep < reps; rep++)); do
            for ((i = 0; i < ${#tools[@]}; i++)); do
                tool=${tools[(i + rep) % ${#tools[@]}]}
                run_tool "$name.tar.$kind" "$tool" "$rep" "$archive" "$tree"
            done
        done
    done
done

# Two archives of one tree: the source is the .tar.zst, the target the .tar.gz.
pair_tools=(quillstead unpack-both-diff)
for name in small20k small; do
    source_archive="$work/$name.tar.zst"
    target_archive="$work/$name.tar.gz"
    cat "$source_archive" "$target_archive" > /dev/null
    for ((rep = 0; rep < reps; rep++)); do
        for ((i = 0; i < ${#pair_tools[@]}; i++)); do
            tool=${pair_tools[(i + rep) % ${#pair_tools[@]}]}
            run_tool "$name.zst-vs-gz" "$tool" "$rep" "$target_archive" "$source_archive"
        done
    done
done

{
    echo "$(uptime)"
    echo "median seconds over $reps runs, warm; quillstead-cli peak memory in MiB"
    python3 - "$runs" <<'PY'
import csv, statistics, sys
rows = list(csv.DictReader(open(sys.argv[1]), delimiter="\t"))
cases = list(dict.fromkeys(r["case"] for r in rows))
print(f"{'case':<18}{'quillstead':>11}{'tar -df':>9}{'unpack+diff':>13}{'qs/tar':>8}{'qs MiB':>8}")
def cell(value, width, digits=2):
    return f"{'-':>{width}}" if value is None else f"{value:>{width}.{digits}f}"
for case in cases:
    med = {}
    for tool in ("quillstead", "tar-compare", "unpack-diff", "unpack-both-diff"):
        times = [float(r["seconds"]) for r in rows if r["case"] == case and r["tool"] == tool]
        med[tool] = statistics.median(times) if times else None
    unpack = med["unpack-diff"] if med["unpack-diff"] is not None else med["unpack-both-diff"]
    ratio = med["quillstead"] / med["tar-compare"] if med["tar-compare"] else None
    peak = max(int(r["peak_kib"]) for r in rows if r["case"] == case and r["tool"] == "quillstead")
    print(f"{case:<18}{cell(med['quillstead'], 11)}{cell(med['tar-compare'], 9)}"
          f"{cell(unpack, 13)}{cell(ratio, 8)}{peak / 1024:>8.1f}")
PY
} | tee "$results/summary.txt"
