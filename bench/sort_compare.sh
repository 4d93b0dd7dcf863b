#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Times SortMessages and the report writer (sort_report_bench) beside GNU sort on the same
# million messages, written as text lines, with sort -k keys that match the five sort keys,
# and prints the medians side by side.
#
# Usage: bench/sort_compare.sh DIR [REPS]      (REPS: runs of each sort, default 3)
# Environment:
#   QS_SORT_BENCH  the benchmark program (default: bench/sort_report_bench of build-bench,
#                  inside the repository or beside it)
#
# The lines (DIR/sort/messages.tsv, about 90 MB) hold
#   path TAB message TAB arrival number TAB name TAB type
# sort runs with LC_ALL=C (bytes, as the comparator), -f where the key ignores case, its
# output to /dev/null, first with its default threads and then with --parallel=1 (the
# program sorts on one thread). sort's keys are close to the program's rules, not the
# same: the file path key puts a folder before its contents, which sort -k cannot say.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 DIR [REPS]" >&2
    exit 2
fi
bench_dir=$(cd "$(dirname "$0")" && pwd)
repo_dir=$(dirname "$bench_dir")
mkdir -p "$1/sort"
work_dir=$(cd "$1/sort" && pwd)
reps=${2:-3}
# The Release build: build-bench inside the repository, else beside it.
build_dir=$repo_dir/build-bench
[ -d "$build_dir" ] || build_dir=$(dirname "$repo_dir")/build-bench
program=${QS_SORT_BENCH:-$build_dir/bench/sort_report_bench}
timer="$bench_dir/time_run.py"
[[ "$reps" =~ ^[1-9][0-9]*$ ]] || { echo "REPS must be a positive number" >&2; exit 2; }
[ -x "$program" ] || { echo "$program is not built (see bench/README.md)" >&2; exit 2; }

lines="$work_dir/messages.tsv"
"$program" --lines="$lines"
bytes=$(stat -c %s "$lines")
cat "$lines" >/dev/null  # warm

# name|sort_report_bench run|sort options (fields: 1 path, 2 message, 3 arrival, 4 name, 5 type)
keys=(
    "event time|key:1/descending:0|-t\t -k3,3n"
    "file path|key:2/descending:0|-f -t\t -k1,1 -k2,2"
    "file path, descending|key:2/descending:1|-f -r -t\t -k1,1 -k2,2"
    "file name|key:3/descending:0|-f -t\t -k4,4 -k2,2"
    "file type|key:4/descending:0|-f -t\t -k5,5 -k4,4 -k1,1 -k2,2"
    "event type|key:5/descending:0|-f -t\t -k2,2 -k1,1"
)

median() {  # the median of the numbers on standard input
    sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m}'
}

time_sort() {  # time_sort OPTIONS...: the median wall time of REPS runs, in seconds
    local rep
    for ((rep = 1; rep <= reps; rep++)); do
        LC_ALL=C "$timer" -- sort "$@" "$lines" | awk '{print $1}'
    done | median
}

echo "sort_report_bench beside GNU sort, $(date '+%Y-%m-%d %H:%M:%S'), $(nproc) CPUs," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "lines: $lines ($((bytes / 1000000)) MB, $(wc -l <"$lines") lines)"
echo "running $program ..." >&2
json="$work_dir/sort_report_bench.json"
(cd "$work_dir" && "$program" --benchmark_out="$json" --benchmark_out_format=json \
    >"$work_dir/sort_report_bench.txt" 2>&1)

ours() {  # ours NAME-PART FIELD: a field of the benchmark whose name holds NAME-PART
    python3 - "$json" "$1" "$2" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
for run in data["benchmarks"]:
    if sys.argv[2] in run["name"]:
        value = run[sys.argv[3]]
        if sys.argv[3] == "real_time":  # milliseconds, as the benchmark reports them
            value /= 1000.0
        print(f"{value:.3f}")
        break
EOF
}

printf '\n%-24s %12s %12s %18s %8s\n' "key (wall s)" "SortMessages" "sort" "sort --parallel=1" "ratio*"
for entry in "${keys[@]}"; do
    IFS='|' read -r name bench options <<<"$entry"
    read -r -a args <<<"$options"
    args=("${args[@]//\\t/$'\t'}")  # after the split, which would take the tab for a space
    mine=$(ours "BM_SortMessages/$bench/" real_time)
    echo "timing sort for $name ..." >&2
    theirs=$(time_sort "${args[@]}")
    single=$(time_sort --parallel=1 "${args[@]}")
    ratio=$(awk -v a="$mine" -v b="$single" 'BEGIN {printf "%.2f", a / b}')
    printf '%-24s %12s %12s %18s %8s\n' "$name" "$mine" "$theirs" "$single" "$ratio"
done
echo "* SortMessages / sort --parallel=1"

report_mb=$(ours BM_WriteReport MB_per_s)
report_bytes=$(ours BM_WriteReport report_bytes)
echo "timing cat and sort -c for scale ..." >&2
cat_s=$(for ((rep = 1; rep <= reps; rep++)); do
    "$timer" --stdout "$work_dir/copy.tsv" -- cat "$lines" | awk '{print $1}'
done | median)
rm -f "$work_dir/copy.tsv"
check_s=$(for ((rep = 1; rep <= reps; rep++)); do
    LC_ALL=C "$timer" -- sort -c -t$'\t' -k3,3n "$lines" | awk '{print $1}'
done | median)
echo
echo "report writer: $(awk -v b="$report_bytes" 'BEGIN {printf "%.1f", b / 1e6}') MB of report for the million messages at $report_mb MB/s"
echo "for scale, on the $((bytes / 1000000)) MB of lines: cat to a file" \
    "$(awk -v b="$bytes" -v s="$cat_s" 'BEGIN {printf "%.0f", b / 1e6 / s}') MB/s;" \
    "sort -c (read and check, no output)" \
    "$(awk -v b="$bytes" -v s="$check_s" 'BEGIN {printf "%.0f", b / 1e6 / s}') MB/s"
