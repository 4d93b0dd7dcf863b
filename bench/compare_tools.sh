#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Times quillstead-cli side by side with the tools a user would pick instead, on the
# identical tree pairs that make_trees.sh builds, and prints the medians and their ratios.
#
# Usage: bench/compare_tools.sh DIR [REPS]        (REPS: repetitions, default 5)
# Environment:
#   QS_CLI              the program to time (default: cli/quillstead-cli of build-bench,
#                       inside the repository or beside it)
#   QS_TREES            which trees, in order (default: "small large")
#   QS_META_LETTERS     /D: letters of the metadata run (default: FDZBM)
#   QS_CONTENT_LETTERS  /D: letters of the contents run (default: FDNZBM)
# The default letters leave out E (file creation time): cp -a cannot copy a birth time, so
# on a file system that records one every file of b differs from its original in it.
#
# Both sides of a tree are read once before it is timed, so every run meets a warm page
# cache. Each repetition runs every tool once, starting one tool later than the repetition
# before, so that no tool always runs first. Every run's wall time, peak memory and exit
# status go to DIR/results/<time>/runs.tsv; the table goes to summary.txt beside it.
set -euo pipefail

. "$(dirname "$0")/bench_args.sh"
read -r -a trees <<<"${QS_TREES:-small large}"
meta_letters=${QS_META_LETTERS:-FDZBM}
content_letters=${QS_CONTENT_LETTERS:-FDNZBM}
timer="$bench_dir/time_run.py"

fail() {
    echo "compare_tools: $*" >&2
    exit 2
}
[[ "$reps" =~ ^[1-9][0-9]*$ ]] || fail "REPS must be a positive number"
[ -x "$cli" ] || fail "$cli is not built (see bench/README.md)"
for tool in rsync diff python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps.sh bench"
done
# The command line splits its options at spaces.
[[ "$data_dir" != *" "* ]] || fail "DIR must not contain spaces"
for tree in "${trees[@]}"; do
    [ -f "$data_dir/$tree/a.complete" ] && [ -f "$data_dir/$tree/b.complete" ] ||
        fail "$data_dir/$tree is not complete: run bench/make_trees.sh $data_dir $tree"
done

tools=(qs-meta qs-contents rsync-rn rsync-rcn diff-rq)
declare -A label=(
    [qs-meta]="quillstead-cli /D:$meta_letters"
    [qs-contents]="quillstead-cli /D:$content_letters"
    [rsync-rn]="rsync -rn --delete"
    [rsync-rcn]="rsync -rcn"
    [diff-rq]="diff -rq"
)

results_dir="$data_dir/results/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$results_dir/cli-cwd"
raw="$results_dir/runs.tsv"
summary="$results_dir/summary.txt"
printf 'tree\ttool\trep\twall_s\tpeak_kib\tstatus\n' >"$raw"

# The command of one tool on one tree. quillstead-cli runs in a folder of its own, so its
# INI file (not written anyway: /N) and any log stay out of the way.
command_of() {
    local tool=$1 a="$data_dir/$2/a" b="$data_dir/$2/b"
    case "$tool" in
        qs-meta) cmd=("$cli" "/S:$a" "/T:$b" "/F:*" "/D:$meta_letters" /A:0 /U:Y /N) ;;
        qs-contents) cmd=("$cli" "/S:$a" "/T:$b" "/F:*" "/D:$content_letters" /A:0 /U:Y /N) ;;
        rsync-rn) cmd=(rsync -rn --delete "$a/" "$b/") ;;
        rsync-rcn) cmd=(rsync -rcn "$a/" "$b/") ;;
        diff-rq) cmd=(diff -rq "$a" "$b") ;;
    esac
}

warm() {
    find "$data_dir/$1/a" "$data_dir/$1/b" -type f -print0 | xargs -0 -P 4 -n 2000 cat >/dev/null
}

{
    echo "quillstead side-by-side benchmark, $(date '+%Y-%m-%d %H:%M:%S')"
    echo "host: $(nproc) CPUs, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)," \
        "kernel $(uname -r), $(df -T "$data_dir" | awk 'NR == 2 {print $2}') at $data_dir"
    echo "program: $cli (tree at $(git -C "$repo_dir" describe --always --dirty 2>/dev/null || echo unknown))"
    echo "repetitions: $reps; wall times are medians"
} | tee "$summary"

sync
for tree in "${trees[@]}"; do
    echo "$tree: reading both sides once ..." >&2
    warm "$tree"
    # The trees are identical: every quillstead run must end with exit code 1 (no messages).
    for tool in qs-meta qs-contents; do
        command_of "$tool" "$tree"
        report="$results_dir/$tree-$tool.check.txt"
        read -r _ _ status < <("$timer" --cwd "$results_dir/cli-cwd" --stdout "$report" \
            --stderr "$results_dir/$tree-$tool.stderr" -- "${cmd[@]}")
        if [ "$status" -eq 1 ]; then
            echo "check: $tree ${label[$tool]}: no messages" | tee -a "$summary"
            rm -f "$report"
        else
            echo "check: $tree ${label[$tool]}: exit $status on identical trees, see $report" |
                tee -a "$summary"
        fi
    done
    for ((rep = 1; rep <= reps; rep++)); do
        for ((k = 0; k < ${#tools[@]}; k++)); do
            tool=${tools[(k + rep - 1) % ${#tools[@]}]}
            command_of "$tool" "$tree"
            read -r wall peak status < <("$timer" --cwd "$results_dir/cli-cwd" \
                --stderr "$results_dir/$tree-$tool.stderr" -- "${cmd[@]}")
            printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$tree" "$tool" "$rep" "$wall" "$peak" "$status" >>"$raw"
            echo "$tree rep $rep: $tool ${wall}s (exit $status)" >&2
        done
    done
done

# median TREE TOOL, max_peak TREE TOOL, statuses TREE TOOL: read back from runs.tsv.
median() {
    awk -F'\t' -v t="$1" -v o="$2" '$1 == t && $2 == o {print $4}' "$raw" | sort -g |
        awk '{v[NR] = $1} END {if (NR == 0) exit; m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m}'
}
max_peak() {
    awk -F'\t' -v t="$1" -v o="$2" '$1 == t && $2 == o && $5 > m {m = $5} END {printf "%.1f", m / 1024}' "$raw"
}
statuses() {
    awk -F'\t' -v t="$1" -v o="$2" '$1 == t && $2 == o {print $6}' "$raw" | sort -u | tr '\n' ' '
}
# What the exit statuses say about identical trees.
verdict() {
    local tool=$1 tree=$2 codes
    codes=$(statuses "$tree" "$tool")
    [ -n "$codes" ] || return 0
    case "$tool" in
        qs-*)
            for code in $codes; do
                if [ "$code" -eq 255 ]; then
                    echo "$tree: failed start (exit 255)"
                elif [ "$code" -gt 1 ]; then
                    echo "$tree: $((code - 1))$([ "$code" -eq 254 ] && echo ' or more') messages"
                fi
            done
            ;;
        diff-rq) [ "$codes" = "0 " ] || echo "$tree: exit $codes(trees differ or trouble)" ;;
        *) [ "$codes" = "0 " ] || echo "$tree: exit $codes" ;;
    esac
}
failed() {  # true when any quillstead run of TOOL on TREE failed to start
    [[ " $(statuses "$2" "$1")" == *" 255 "* ]]
}
value() {  # the median, or "failed" / "-" when there is none to show
    if [[ "$1" == qs-* ]] && failed "$1" "$2"; then
        echo failed
    else
        local m
        m=$(median "$2" "$1")
        echo "${m:--}"
    fi
}

column_of() {  # the tree names as a column heading, at most two
    printf '%-11s' "${trees[@]:0:2}"
}

{
    echo
    printf '%-42s %s %s\n' "tool (wall s)" "$(column_of)" "notes"
    for tool in "${tools[@]}"; do
        line=$(printf '%-42s' "${label[$tool]}")
        notes=""
        for tree in "${trees[@]:0:2}"; do
            line+=" $(printf '%-10s' "$(value "$tool" "$tree")")"
            note=$(verdict "$tool" "$tree" | sort -u | paste -sd ';' -)
            [ -z "$note" ] || notes+="$note "
        done
        echo "$line $notes"
    done

    echo
    printf '%-42s %s %s\n' "ratio" "$(column_of)" "goal"
    for pair in "qs-meta rsync-rn 0.8" "qs-contents rsync-rcn 0.9" "qs-contents diff-rq 1.0"; do
        read -r ours theirs goal <<<"$pair"
        kind=metadata
        [ "$ours" = qs-meta ] || kind=contents
        line=$(printf '%-42s' "quillstead $kind / ${label[$theirs]}")
        for tree in "${trees[@]:0:2}"; do
            mine=$(value "$ours" "$tree")
            other=$(value "$theirs" "$tree")
            if [[ "$mine" =~ ^[0-9.]+$ && "$other" =~ ^[0-9.]+$ ]] && awk "BEGIN {exit !($other > 0)}"; then
                ratio=$(awk -v a="$mine" -v b="$other" -v g="$goal" \
                    'BEGIN {r = a / b; printf "%.2f%s", r, (r <= g ? "" : "!")}')
            else
                ratio="n/a"
            fi
            line+=" $(printf '%-10s' "$ratio")"
        done
        echo "$line <= $goal (! = goal missed)"
    done

    echo
    echo "quillstead-cli peak memory (VmHWM, MiB, largest of the repetitions):"
    for tool in qs-meta qs-contents; do
        line=$(printf '  %-40s' "${label[$tool]}")
        for tree in "${trees[@]:0:2}"; do
            line+=" $(printf '%-10s' "$(max_peak "$tree" "$tool")")"
        done
        echo "$line"
    done
} | tee -a "$summary"

# Birth times cannot be copied: on a file system that records them, every file of b was
# born later than its original, and /D: letters with E report each one.
for tree in "${trees[@]}"; do
    first=$(find "$data_dir/$tree/a" -type f -print -quit)
    born_a=$(stat -c %W "$first")
    born_b=$(stat -c %W "$data_dir/$tree/b/${first#"$data_dir/$tree/a/"}")
    if [ "$born_a" != 0 ] && [ "$born_a" != "$born_b" ] &&
        [[ "$meta_letters$content_letters" == *[Ee]* ]]; then
        echo "note: $tree: creation (birth) times of b differ from a on this file system;" \
            "the E letter reports every file (QS_META_LETTERS=FDZBM leaves it out)" | tee -a "$summary"
    fi
done
echo "runs: $raw"
