#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that both programs, the launcher,
# the icon at every theme size and as SVG, and the man page land in their usual places,
# that the launcher passes desktop-file-validate and that the man page formats cleanly.
# Usage: install_test.sh BUILD_FOLDER
set -euo pipefail

build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
expect() {
    if [ ! -s "$prefix/$1" ]; then
        echo "missing: $1" >&2
        failed=1
    fi
}
expect bin/quillstead
expect bin/quillstead-cli
expect share/applications/quillstead.desktop
expect share/icons/hicolor/scalable/apps/quillstead.svg
expect share/man/man1/quillstead-cli.1
for size in 16 22 24 32 48 64 128 256; do
    png="share/icons/hicolor/${size}x$size/apps/quillstead.png"
    expect "$png"
    if [ -s "$prefix/$png" ]; then
        read -r width height < <(identify -format '%w %h\n' "$prefix/$png")
        if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
            echo "wrong size: $png is ${width}x$height" >&2
            failed=1
        fi
    fi
done
for program in quillstead quillstead-cli; do
    if [ ! -x "$prefix/bin/$program" ]; then
        echo "not executable: bin/$program" >&2
        failed=1
    fi
done

desktop-file-validate "$prefix/share/applications/quillstead.desktop" || failed=1
if grep -q '^Categories=.*Utility;' "$prefix/share/applications/quillstead.desktop"; then :; else
    echo "the launcher is not in the Utility category" >&2
    failed=1
fi

# The man page formats without a warning and names every option of --help.
warnings=$(groff -man -ww -z "$prefix/share/man/man1/quillstead-cli.1" 2>&1 || true)
if [ -n "$warnings" ]; then
    echo "man page warnings: $warnings" >&2
    failed=1
fi
text=$(groff -man -Tutf8 -P-c -P-b -P-u "$prefix/share/man/man1/quillstead-cli.1" 2>/dev/null |
    sed 's/\xe2\x80\x90/-/g')
while read -r option; do
    if ! grep -qF -- "$option" <<<"$text"; then
        echo "man page does not name $option" >&2
        failed=1
    fi
done < <("$prefix/bin/quillstead-cli" --help 2>&1 | grep -oE '^  (/[A-Z]|--[a-z-]+)' | sed 's/^ *//')

exit $failed
