#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Builds a small demo pair of folders, the same on every run, that gives every kind of
# finding: contents, size, modification and access times, attributes, a missing file and
# a missing folder. Usage: scripts/make-demo.sh DIR (creates DIR/source and DIR/target).
set -euo pipefail
dir=${1:?usage: make-demo.sh DIR}
rm -rf "$dir/source" "$dir/target"
src=$dir/source
tgt=$dir/target
mkdir -p "$src/docs/drafts" "$src/photos" "$src/only-in-source" "$tgt/docs/drafts" "$tgt/photos"

printf 'identical contents\n' >"$src/same.txt"
printf 'identical contents\n' >"$tgt/same.txt"
printf 'first version of the letter\n' >"$src/docs/letter.txt"
printf 'FIRST version of the letter\n' >"$tgt/docs/letter.txt"   # same size, other bytes
printf 'a report that was cut short in the backup\n' >"$src/docs/report.txt"
printf 'a report that was cut\n' >"$tgt/docs/report.txt"          # size and contents
printf 'notes\n' >"$src/docs/drafts/notes.txt"
printf 'notes\n' >"$tgt/docs/drafts/notes.txt"                   # times differ (below)
printf 'pretend image data\n' >"$src/photos/beach.jpg"
printf 'pretend image data\n' >"$tgt/photos/beach.jpg"           # mode differs (below)
printf 'never copied\n' >"$src/photos/missing.jpg"               # target file missing
printf 'a whole folder that was not copied\n' >"$src/only-in-source/readme.txt"

# Fixed times, so that only the intended entries differ.
stamp=202001020304.05
find "$src" "$tgt" -exec touch -h -t "$stamp" {} +
touch -m -t 202106070809.10 "$tgt/docs/drafts/notes.txt"
touch -a -t 202106070809.10 "$tgt/docs/drafts/notes.txt"
chmod 0600 "$tgt/photos/beach.jpg"
chmod 0644 "$src/photos/beach.jpg"
# Folder times last: writing into a folder changes its own times.
find "$src" "$tgt" -type d -exec touch -h -t "$stamp" {} +
echo "$src"
echo "$tgt"
