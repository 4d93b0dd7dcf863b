#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Baselines side by side, on the identical tree pairs that make_trees.sh builds:
#   record  a contents run that records a baseline (--record) beside the same run without
#           it, warm;
#   verify  the target verified against its baseline alone (--baseline, /T: only) beside
#           `sha256sum -c` and `hashdeep -a -k` on the same files, warm and cold (cold needs
#           root to drop the page cache; without it that part is left out);
#   size    the baseline file of each tree on disk.
# Prints the medians and the ratios with their goals.
#
# Usage: bench/baselines.sh DIR [REPS]        (REPS: repetitions, default 5)
# Environment:
#   QS_CLI    the program to time (default: cli/quillstead-cli of build-bench)
#   QS_TREES  which trees, in order (default: "small large")
# Every run's wall time, peak memory and exit status go to DIR/results/<time>/baselines.tsv,
# the table to baselines.txt beside it, with `uptime` before and after (the machine may be
# shared).
set -euo pipefail

. "$(dirname "$0")/bench_args.sh"
read -r -a trees <<<"${QS_TREES:-small large}"
timer="$bench_dir/time_run.py"
letters=FDNZBM

fail() {
    echo "baselines: $*" >&2
    exit 2
}
[[ "$reps" =~ ^[1-9][0-9]*$ ]] || fail "REPS must be a positive number"
[ -x "$cli" ] || fail "$cli is not built (see bench/README.md)"
for tool in sha256sum hashdeep python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh bench"
done
[[ "$data_dir" != *" "* ]] || fail "DIR must not contain spaces"
for tree in "${trees[@]}"; do
    [ -f "$data_dir/$tree/a.complete" ] && [ -f "$data_dir/$tree/b.complete" ] ||
        fail "$data_dir/$tree is not complete: run bench/make_trees.sh $data_dir $tree"
done

results_dir="$data_dir/results/baselines-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$results_dir/cli-cwd"
raw="$results_dir/baselines.tsv"
summary="$results_dir/baselines.txt"
printf 'cache\ttree\ttool\trep\twall_s\tpeak_kib\tstatus\n' >"$raw"

can_drop=0
[ "$(id -u)" -eq 0 ] && [ -w /proc/sys/vm/drop_caches ] && can_drop=1

warm() {
    find "$data_dir/$1/a" "$data_dir/$1/b" -type f -print0 | xargs -0 -P 4 -n 2000 cat >/dev/null
}
drop() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}

# The command of one tool on one tree, and the folder it runs in.
command_of() {
    local tool=$1 tree=$2 a="$data_dir/$2/a" b="$data_dir/$2/b"
    cwd="$results_dir/cli-cwd"
    case "$tool" in
        qs-contents) cmd=("$cli" "/S:$a" "/T:$b" "/F:*" "/D:$letters" /A:0 /N) ;;
        qs-record)
            rm -f "$results_dir/$tree-timed.qsb"
            cmd=("$cli" "/S:$a" "/T:$b" "/F:*" "/D:$letters" /A:0 /N
                "--record=$results_dir/$tree-timed.qsb")
            ;;
        qs-verify) cmd=("$cli" "--baseline=$results_dir/$tree.qsb" "/T:$b" "/F:*" "/D:$letters" /A:0 /N) ;;
        sha256sum-c)
            cwd=$b
            cmd=(sha256sum -c --quiet "$results_dir/$tree.sums")
            ;;
        hashdeep-ak)
            cwd=$b
            cmd=(hashdeep -c sha256 -a -k "$results_dir/$tree.hashdeep" -r -l .)
            ;;
    esac
}

# run_set CACHE TREE TOOL...: REPS rounds, each tool once per round, the first one later
# each round.
run_set() {
    local cache=$1 tree=$2
    shift 2
    local tools=("$@") rep k tool wall peak status
    [ "$cache" = warm ] && warm "$tree"
    for ((rep = 1; rep <= reps; rep++)); do
        for ((k = 0; k < ${#tools[@]}; k++)); do
            tool=${tools[(k + rep - 1) % ${#tools[@]}]}
            command_of "$tool" "$tree"
            [ "$cache" = cold ] && drop
            read -r wall peak status < <("$timer" --cwd "$cwd" --stdout /dev/null \
                --stderr "$results_dir/$tree-$tool.stderr" -- "${cmd[@]}")
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$cache" "$tree" "$tool" "$rep" "$wall" \
                "$peak" "$status" >>"$raw"
            echo "$cache $tree rep $rep: $tool ${wall}s (exit $status)" >&2
        done
    done
}

median() {  # CACHE TREE TOOL
    awk -F'\t' -v c="$1" -v t="$2" -v o="$3" '$1 == c && $2 == t && $3 == o {print $5}' "$raw" |
        sort -g | awk '{v[NR] = $1} END {if (NR == 0) exit; m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m}'
}
statuses() {  # CACHE TREE TOOL
    awk -F'\t' -v c="$1" -v t="$2" -v o="$3" '$1 == c && $2 == t && $3 == o {print $7}' "$raw" |
        sort -u | paste -sd ' ' -
}
ratio() {  # OURS THEIRS GOAL
    awk -v a="$1" -v b="$2" -v g="$3" 'BEGIN {if (a == "" || b == "" || b <= 0) {print "n/a"; exit}
        r = a / b; printf "%.2f%s", r, (r <= g ? "" : " (goal missed)")}'
}

{
    echo "quillstead baselines benchmark, $(date '+%Y-%m-%d %H:%M:%S')"
    echo "host: $(nproc) CPUs, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
        "kernel $(uname -r), $(df -T "$data_dir" | awk 'NR == 2 {print $2}') at $data_dir"
    echo "program: $cli (tree at $(git -C "$repo_dir" describe --always --dirty 2>/dev/null || echo unknown))"
    echo "repetitions: $reps; wall times are medians"
    echo "uptime before: $(uptime)"
} | tee "$summary"

for tree in "${trees[@]}"; do
    a="$data_dir/$tree/a"
    b="$data_dir/$tree/b"
    # The baseline the verify runs use, its sums, and hashdeep's own list of the source.
    echo "$tree: recording the baseline and the lists ..." >&2
    rm -f "$results_dir/$tree.qsb"
    "$cli" "/S:$a" "/T:$b" "/F:*" "/D:$letters" /A:0 /N "--record=$results_dir/$tree.qsb" \
        >/dev/null 2>"$results_dir/$tree-setup.stderr" || [ $? -eq 1 ] ||
        fail "the recording run on $tree did not end with 0 messages"
    "$cli" "--baseline=$results_dir/$tree.qsb" "--export-sums=$results_dir/$tree.sums"
    (cd "$a" && hashdeep -c sha256 -r -l . >"$results_dir/$tree.hashdeep")
    size=$(stat -c %s "$results_dir/$tree.qsb")
    files=$(wc -l <"$results_dir/$tree.sums")
    echo "size: $tree: baseline of $files files: $size bytes ($(awk -v s="$size" 'BEGIN {printf "%.1f", s / 1048576}') MiB)" |
        tee -a "$summary"

    run_set warm "$tree" qs-contents qs-record
    run_set warm "$tree" qs-verify sha256sum-c hashdeep-ak
    if [ "$can_drop" -eq 1 ]; then
        run_set cold "$tree" qs-verify sha256sum-c hashdeep-ak
    fi
done

{
    echo
    printf '%-6s %-8s %-40s %10s  %s\n' cache tree "tool" "wall s" "exit statuses"
    for cache in warm cold; do
        for tree in "${trees[@]}"; do
            for tool in qs-contents qs-record qs-verify sha256sum-c hashdeep-ak; do
                m=$(median "$cache" "$tree" "$tool")
                [ -n "$m" ] || continue
                printf '%-6s %-8s %-40s %10s  %s\n' "$cache" "$tree" "$tool" "$m" \
                    "$(statuses "$cache" "$tree" "$tool")"
            done
        done
    done
    echo
    echo "ratios (goal):"
    for tree in "${trees[@]}"; do
        echo "  $tree: record / contents, warm: $(ratio "$(median warm "$tree" qs-record)" "$(median warm "$tree" qs-contents)" 1.3) (<= 1.3)"
        echo "  $tree: verify / sha256sum -c, warm: $(ratio "$(median warm "$tree" qs-verify)" "$(median warm "$tree" sha256sum-c)" 0.5) (<= 0.5)"
        echo "  $tree: verify / hashdeep -a -k, warm: $(ratio "$(median warm "$tree" qs-verify)" "$(median warm "$tree" hashdeep-ak)" 1.0)"
        if [ "$can_drop" -eq 1 ]; then
            echo "  $tree: verify / sha256sum -c, cold: $(ratio "$(median cold "$tree" qs-verify)" "$(median cold "$tree" sha256sum-c)" 1.0) (<= 1.0)"
            echo "  $tree: verify / hashdeep -a -k, cold: $(ratio "$(median cold "$tree" qs-verify)" "$(median cold "$tree" hashdeep-ak)" 1.0)"
        else
            echo "  cold: the page cache cannot be dropped here (not root): left out"
        fi
    done
    echo "  baseline size goal: under 20 MiB for 100,000 files (the small tree)"
    echo "uptime after: $(uptime)"
} | tee -a "$summary"
