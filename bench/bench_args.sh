# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# The arguments of the side-by-side scripts, DIR [REPS], and where their Release build is
# (build-bench inside the repository, else beside it). Sourced by them after
# `set -euo pipefail`; sets bench_dir, repo_dir, data_dir, reps (default 5), build_dir and
# cli (QS_CLI, else the build's quillstead-cli).
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 DIR [REPS]" >&2
    exit 2
fi
bench_dir=$(cd "$(dirname "$0")" && pwd)
repo_dir=$(dirname "$bench_dir")
data_dir=$(cd "$1" && pwd)
reps=${2:-5}
build_dir=$repo_dir/build-bench
[ -d "$build_dir" ] || build_dir=$(dirname "$repo_dir")/build-bench
cli=${QS_CLI:-$build_dir/cli/quillstead-cli}
