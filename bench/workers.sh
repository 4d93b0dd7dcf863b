#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Times quillstead-cli with 1, 4 and the default number of workers side by side with the
# stand-in for the machine's limit (limit stat and limit cmp with the same number of
# threads, and with 8), rsync -rn, rsync -rcn and diff -rq on the trees of make_trees.sh,
# warm and cold, metadata and contents, and prints each run as a ratio to the stand-in and
# to rsync with the goals beside it; it also measures the pair with half its target files
# missing, the peak memory as the tree grows and the memory per message. Every run goes to
# DIR/results/workers-<time>/runs.tsv and the tables to summary.txt beside it.
#
# Usage: bench/workers.sh DIR [REPS]               (REPS: repetitions, default 5)
# Environment:
#   QS_CLI              the program (default: cli/quillstead-cli of build-bench, as
#                       compare_tools.sh)
#   QS_PARTS            which parts, in order (default: "warm cold half memory messages")
#   QS_LIMIT_SOURCE     the stand-in's source (default: ../shared/tools/limit.c beside the
#                       repository), built with gcc -O2 -pthread into the results folder
#   QS_DEFAULT_WORKERS  how many workers the program takes by default (default: the
#                       processors this script may run on, up to the program's
#                       kMaxDefaultWorkers in engine/comparison_pool.h)
#
# Warm: both sides are read once first. Cold: the page cache is dropped before every run
# (sync; echo 3 > /proc/sys/vm/drop_caches), which needs root; without it the cold part
# says so and is left out. Each repetition runs every command once, starting one command
# later than the repetition before, so that none always runs first. The half pair, the
# memory trees and the empty-files target are made once from DIR/small, with hard links
# where the files are the same.
set -euo pipefail

. "$(dirname "$0")/bench_args.sh"
read -r -a parts <<<"${QS_PARTS:-warm cold half memory messages}"
timer="$bench_dir/time_run.py"

fail() {
    echo "workers: $*" >&2
    exit 2
}
[[ "$reps" =~ ^[1-9][0-9]*$ ]] || fail "REPS must be a positive number"
[ -x "$cli" ] || fail "$cli is not built (see bench/README.md)"
for tool in rsync diff python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh bench"
done
[[ "$data_dir" != *" "* ]] || fail "DIR must not contain spaces"
for tree in small large; do
    [ -f "$data_dir/$tree/a.complete" ] && [ -f "$data_dir/$tree/b.complete" ] ||
        fail "$data_dir/$tree is not complete: run bench/make_trees.sh $data_dir"
done

limit_source=${QS_LIMIT_SOURCE:-$(dirname "$repo_dir")/shared/tools/limit.c}
[ -f "$limit_source" ] || fail "the stand-in $limit_source is missing (QS_LIMIT_SOURCE names it)"
command -v gcc >/dev/null || fail "gcc is missing: it builds the stand-in"
# The program's default: one worker per processor it may run on, up to its largest default.
if [ -n "${QS_DEFAULT_WORKERS:-}" ]; then
    w_count=$QS_DEFAULT_WORKERS
else
    most=$(sed -n 's/.*kMaxDefaultWorkers = \([0-9][0-9]*\);.*/\1/p' "$repo_dir/engine/comparison_pool.h")
    [ -n "$most" ] || fail "no kMaxDefaultWorkers in engine/comparison_pool.h: set QS_DEFAULT_WORKERS"
    w_count=$(($(nproc) < most ? $(nproc) : most))
fi
[[ "$w_count" =~ ^[1-9][0-9]*$ ]] || fail "QS_DEFAULT_WORKERS must be a positive number"

results_dir="$data_dir/results/workers-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$results_dir/cli-cwd"
raw="$results_dir/runs.tsv"
summary="$results_dir/summary.txt"
printf 'part\tpair\tcommand\trep\twall_s\tpeak_kib\tstatus\n' >"$raw"
limit="$results_dir/limit"
gcc -O2 -pthread -o "$limit" "$limit_source" || fail "the stand-in does not build"
{
    echo "workers.sh on $(hostname) at $(date -u +%FT%TZ), $(nproc) cores, $reps repetitions"
    echo "program: $cli (tree at $(git -C "$repo_dir" describe --always --dirty 2>/dev/null || echo unknown)), default workers $w_count"
    echo "stand-in: $limit_source"
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$summary"

# The command NAME runs on the pair A B: sets cmd.
command_of() {
    local name=$1 a=$2 b=$3
    local qs=("$cli" "/S:$a" "/T:$b" "/F:*" /A:0 /U:Y /M:N /N)
    case "$name" in
        qs-meta-w*) cmd=("${qs[@]}" /D:FDZBM "--workers=${name#qs-meta-w}") ;;
        qs-contents-w*) cmd=("${qs[@]}" /D:FDNZBM "--workers=${name#qs-contents-w}") ;;
        qs-disk-w*) cmd=("${qs[@]}" /D:FDNZBM --from-disk "--workers=${name#qs-disk-w}") ;;
        limit-stat-*) cmd=("$limit" stat "${name#limit-stat-}" "$a" "$b") ;;
        limit-cmp-*) cmd=("$limit" cmp "${name#limit-cmp-}" "$a" "$b") ;;
        rsync-rn) cmd=(rsync -rn --delete "$a/" "$b/") ;;
        rsync-rcn) cmd=(rsync -rcn "$a/" "$b/") ;;
        diff-rq) cmd=(diff -rq "$a" "$b") ;;
        *) fail "unknown command $name" ;;
    esac
}

can_drop() {
    [ "$(id -u)" -eq 0 ] && (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null
}

warm() {
    find "$@" -type f -print0 | xargs -0 -P 8 -n 2000 cat >/dev/null
}

# Runs every command of "$@" on the pair PAIR (A, B) REPS times; CACHE is warm or cold.
run_set() {
    local part=$1 pair=$2 a=$3 b=$4 cache=$5
    shift 5
    local names=("$@") count=$#
    [ "$cache" = warm ] && warm "$a" "$b"
    for rep in $(seq "$reps"); do
        for k in $(seq 0 $((count - 1))); do
            local name=${names[$(((k + rep - 1) % count))]}
            command_of "$name" "$a" "$b"
            if [ "$cache" = cold ]; then
                sync
                echo 3 >/proc/sys/vm/drop_caches
            fi
            read -r wall peak status < <(python3 "$timer" --cwd "$results_dir/cli-cwd" -- "${cmd[@]}")
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$part" "$pair" "$name" "$rep" "$wall" "$peak" \
                "$status" >>"$raw"
        done
    done
}

# The median wall seconds (or with "peak", the median peak KiB) of one command.
median() {
    local part=$1 pair=$2 name=$3 column=5
    [ "${4:-}" = peak ] && column=6
    awk -F'\t' -v p="$part" -v t="$pair" -v n="$name" -v c="$column" \
        '$1 == p && $2 == t && $3 == n {print $c}' "$raw" | sort -g |
        awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

ratio() {
    awk -v x="$1" -v y="$2" 'BEGIN {if (y > 0) printf "%.2f", x / y; else print "nan"}'
}

statuses() {  # the exit statuses one command had, e.g. "1" or "1 3"
    awk -F'\t' -v p="$1" -v t="$2" -v n="$3" '$1 == p && $2 == t && $3 == n {print $7}' "$raw" |
        sort -u | tr '\n' ' '
}

table() {
    local part=$1 pair=$2
    shift 2
    echo
    echo "== $part, $pair (load $(cut -d' ' -f1-3 /proc/loadavg))"
    printf '%-16s %10s %12s %s\n' command median_s peak_MiB exit
    for name in "$@"; do
        local wall peak
        wall=$(median "$part" "$pair" "$name")
        peak=$(median "$part" "$pair" "$name" peak)
        printf '%-16s %10.3f %12.1f %s\n' "$name" "$wall" "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" \
            "$(statuses "$part" "$pair" "$name")"
    done
}

ensure_half() {
    if [ ! -f "$data_dir/half.complete" ]; then
        rm -rf "$data_dir/half"
        cp -al "$data_dir/small/b" "$data_dir/half"
        find "$data_dir/half" -type f | sort | awk 'NR % 2 == 0' | tr '\n' '\0' | xargs -0 rm -f
        touch "$data_dir/half.complete"
    fi
}

# DIR/mem10k and DIR/mem400k: a tenth of the small pair, and four hard-linked copies of it.
ensure_memory_trees() {
    if [ ! -f "$data_dir/mem.complete" ]; then
        rm -rf "$data_dir/mem10k" "$data_dir/mem400k"
        for side in a b; do
            mkdir -p "$data_dir/mem10k/$side" "$data_dir/mem400k/$side"
            for top in d00 d01 d02 d03; do
                cp -al "$data_dir/small/$side/$top" "$data_dir/mem10k/$side/$top"
            done
            for copy in c0 c1 c2 c3; do
                cp -al "$data_dir/small/$side" "$data_dir/mem400k/$side/$copy"
            done
        done
        touch "$data_dir/mem.complete"
    fi
}

# DIR/nofiles: the folders of small/b without a file, so that every source file is a
# " Target File Not Found" message.
ensure_nofiles() {
    if [ ! -f "$data_dir/nofiles.complete" ]; then
        rm -rf "$data_dir/nofiles"
        (cd "$data_dir/small/b" && find . -type d -print0) |
            (cd "$data_dir" && mkdir -p nofiles && cd nofiles && xargs -0 mkdir -p)
        touch "$data_dir/nofiles.complete"
    fi
}

# The stand-in with the same numbers of threads as the program's runs, and with 8.
read -r -a limit_threads <<<"$(printf '%s\n' 1 4 "$w_count" 8 | awk '!seen[$0]++' | tr '\n' ' ')"
qs_meta=(qs-meta-w1 qs-meta-w4 qs-meta-w0)
qs_contents=(qs-contents-w1 qs-contents-w4 qs-contents-w0)
limit_stat=("${limit_threads[@]/#/limit-stat-}")
limit_cmp=("${limit_threads[@]/#/limit-cmp-}")

# One cell of the ratio table: the ratio, and with a goal (at most) PASS or FAIL beside it.
cell() {
    local value=$1 goal=${2:-}
    if [ -z "$goal" ] || [ "$value" = nan ]; then
        printf '%-15s' "$value"
    else
        printf '%-15s' "$value $(awk -v r="$value" -v g="$goal" 'BEGIN {print (r <= g ? "PASS" : "FAIL")}')<=$goal"
    fi
}

# Each quillstead run of PART (warm or cold) on PAIR as a ratio to the stand-in with the
# same threads, to the stand-in with 8 and to rsync, with the goals: warm metadata at most
# 2 x limit stat 8 and 0.3 x rsync -rn; warm contents of many small files at most 1.5 x
# limit cmp 8 and 0.3 x rsync -rcn; cold metadata at most 0.3 x rsync -rn; cold contents
# at most 1.2 x the stand-in with the same threads. The goals against 8 threads and rsync
# are the default's; the one against the same threads holds for every number.
ratio_table() {
    local part=$1 pair=$2
    echo
    echo "== ratios, $part, $pair (medians; default workers: $w_count)"
    printf '%-9s %-11s %-9s %-15s %-15s %-15s\n' kind workers qs_s "/ limit same N" "/ limit 8" "/ rsync"
    for kind in metadata contents; do
        local mode=stat rsync=rsync-rn short=meta
        if [ "$kind" = contents ]; then
            mode=cmp rsync=rsync-rcn short=contents
        fi
        for w in 1 4 0; do
            local n=$w label=$w
            if [ "$w" = 0 ]; then
                n=$w_count label="default($w_count)"
            fi
            local mine same eight other g_same="" g_eight="" g_rsync=""
            mine=$(median "$part" "$pair" "qs-$short-w$w")
            same=$(ratio "$mine" "$(median "$part" "$pair" "limit-$mode-$n")")
            eight=$(ratio "$mine" "$(median "$part" "$pair" "limit-$mode-8")")
            other=$(ratio "$mine" "$(median "$part" "$pair" "$rsync")")
            case "$part/$kind" in
                warm/metadata) [ "$w" = 0 ] && g_eight=2 g_rsync=0.3 ;;
                warm/contents) [ "$w" = 0 ] && [ "$pair" = small ] && g_eight=1.5 g_rsync=0.3 ;;
                cold/metadata) [ "$w" = 0 ] && g_rsync=0.3 ;;
                cold/contents) g_same=1.2 ;;
            esac
            printf '%-9s %-11s %-9.3f %s %s %s\n' "$kind" "$label" "$mine" "$(cell "$same" "$g_same")" \
                "$(cell "$eight" "$g_eight")" "$(cell "$other" "$g_rsync")"
        done
    done
}

for part in "${parts[@]}"; do
    case "$part" in
        warm | cold)
            if [ "$part" = cold ] && ! can_drop; then
                echo "cold: the page cache cannot be dropped here (not root): left out" | tee -a "$summary"
                continue
            fi
            for tree in small large; do
                names=("${qs_meta[@]}" "${limit_stat[@]}" rsync-rn "${qs_contents[@]}" "${limit_cmp[@]}"
                    rsync-rcn diff-rq)
                [ "$part" = cold ] && names+=(qs-disk-w1 qs-disk-w0)
                run_set "$part" "$tree" "$data_dir/$tree/a" "$data_dir/$tree/b" "$part" "${names[@]}"
                table "$part" "$tree" "${names[@]}" | tee -a "$summary"
                ratio_table "$part" "$tree" | tee -a "$summary"
                if [ "$part" = cold ]; then
                    {
                        echo "--from-disk default / diff -rq: $(ratio "$(median cold "$tree" qs-disk-w0)" "$(median cold "$tree" diff-rq)") (goal <= 1.0)"
                        echo "--from-disk w1 / diff -rq: $(ratio "$(median cold "$tree" qs-disk-w1)" "$(median cold "$tree" diff-rq)")"
                    } | tee -a "$summary"
                fi
            done
            ;;
        half)
            ensure_half
            names=(qs-meta-w1 qs-meta-w0 qs-contents-w1 qs-contents-w0)
            run_set half clean "$data_dir/small/a" "$data_dir/small/b" warm "${names[@]}"
            run_set half half "$data_dir/small/a" "$data_dir/half" warm "${names[@]}"
            table half clean "${names[@]}" | tee -a "$summary"
            table half half "${names[@]}" | tee -a "$summary"
            for name in "${names[@]}"; do
                echo "$name half / clean (same 100,000 source files): $(ratio "$(median half half "$name")" "$(median half clean "$name")") (goal <= 1.0)"
            done | tee -a "$summary"
            ;;
        memory)
            ensure_memory_trees
            for pair in mem10k small mem400k; do
                a="$data_dir/$pair/a" b="$data_dir/$pair/b"
                [ "$pair" = small ] && a="$data_dir/small/a" b="$data_dir/small/b"
                run_set memory "$pair" "$a" "$b" warm qs-contents-w1 qs-contents-w0
                table memory "$pair" qs-contents-w1 qs-contents-w0 | tee -a "$summary"
            done
            ;;
        messages)
            ensure_nofiles
            run_set messages clean "$data_dir/small/a" "$data_dir/small/b" warm qs-meta-w1 qs-meta-w0
            run_set messages nofiles "$data_dir/small/a" "$data_dir/nofiles" warm qs-meta-w1 qs-meta-w0
            table messages clean qs-meta-w1 qs-meta-w0 | tee -a "$summary"
            table messages nofiles qs-meta-w1 qs-meta-w0 | tee -a "$summary"
            for name in qs-meta-w1 qs-meta-w0; do
                clean=$(median messages clean "$name" peak)
                full=$(median messages nofiles "$name" peak)
                echo "$name: $(awk -v c="$clean" -v f="$full" 'BEGIN {printf "%.0f", (f - c) * 1024 / 100000}') bytes per message of 100,000 (peak difference; goal <= 300)"
            done | tee -a "$summary"
            ;;
        *) fail "unknown part $part (warm, cold, half, memory, messages)" ;;
    esac
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$summary"
echo "runs: $raw"
