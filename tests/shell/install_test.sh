#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Installs the build twice into temporary prefixes, with nothing but cmake on the PATH, and
# checks that both installs are the same bytes and hold what a desktop and a package need:
# both programs, the launcher and its AppStream description (accepted by their
# validators), the icon at every theme size and as SVG, both man pages (formatted cleanly
# by groff and man, carrying the project's version), and the console's bash completion
# (which completes the options the program's --help names).
# Usage: install_test.sh BUILD_FOLDER VERSION
set -euo pipefail

build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Installing copies what the build made: it must run no converter or other tool.
mkdir "$work/tools"
ln -s "$(command -v cmake)" "$work/tools/cmake"
for run in 1 2; do
    PATH="$work/tools" cmake --install "$build" --prefix "$work/install$run" >/dev/null
done
prefix=$work/install1

failed=0
fail() {
    echo "$*" >&2
    failed=1
}

if ! diff -r "$work/install1" "$work/install2" >/dev/null; then
    fail "two installs differ: $(diff -rq "$work/install1" "$work/install2" | head -n 3)"
fi

desktop=share/applications/quillstead.desktop
metainfo=share/metainfo/org.quillstead.Quillstead.metainfo.xml
completion=share/bash-completion/completions/quillstead-cli
for file in bin/quillstead bin/quillstead-cli $desktop $metainfo $completion \
    share/icons/hicolor/scalable/apps/quillstead.svg \
    share/man/man1/quillstead.1 share/man/man1/quillstead-cli.1; do
    [ -s "$prefix/$file" ] || fail "missing: $file"
done
for program in quillstead quillstead-cli; do
    [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done

# A PNG's width and height are the two big-endian words after its signature and the
# header chunk's length and type.
for size in 16 22 24 32 48 64 128 256; do
    png="share/icons/hicolor/${size}x$size/apps/quillstead.png"
    if [ -s "$prefix/$png" ]; then
        read -r width height < <(od -An -tu1 -j16 -N8 "$prefix/$png" |
            awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4,
                         $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
        [ "$width $height" = "$size $size" ] || fail "wrong size: $png is ${width}x$height"
    else
        fail "missing: $png"
    fi
done

# The launcher: valid, one main category, and a file manager's "Open With" on one or two
# folders passes them as plain arguments.
desktop-file-validate "$prefix/$desktop" || failed=1
categories=$(sed -n 's/^Categories=//p' "$prefix/$desktop")
main=0
for category in ${categories//;/ }; do
    case $category in
        AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | \
            Office | Science | Settings | System | Utility) main=$((main + 1)) ;;
    esac
done
[ "$main" = 1 ] || fail "the launcher has $main main categories: $categories"
grep -qx 'Exec=quillstead --from-desktop %F' "$prefix/$desktop" ||
    fail "the launcher does not mark its start or does not pass %F"
grep -qx 'MimeType=inode/directory;' "$prefix/$desktop" || fail "the launcher opens no folders"

appstreamcli validate --no-net "$prefix/$metainfo" >/dev/null ||
    fail "appstreamcli validate: $(appstreamcli validate --no-net "$prefix/$metainfo" 2>&1)"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$prefix/$metainfo" ||
    fail "the metainfo does not name version $version"

# The man pages format without a warning, carry the version and name every option of the
# console's --help (the window program's page its /-options and its own switches).
usage=$("$prefix/bin/quillstead-cli" --help 2>&1 || true)
cli_options=$(grep -oE '^  (/[A-Z]|--[a-z-]+)' <<<"$usage" | sed 's/^ *//')
window_options=$(printf '%s\n' $cli_options /R /X /Q | grep '^/')
for page in quillstead quillstead-cli; do
    man_page="$prefix/share/man/man1/$page.1"
    warnings=$(groff -man -ww -z "$man_page" 2>&1 || true)
    [ -z "$warnings" ] || fail "$page.1: groff warns: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$page.1: man warns: $warnings"
    grep -q "^\.TH .* \"[0-9-]*\" \"Quillstead $version\"" "$man_page" ||
        fail "$page.1 does not carry the date and version $version"
    text=$(groff -man -Tutf8 -P-c -P-b -P-u "$man_page" 2>/dev/null | sed 's/\xe2\x80\x90/-/g')
    options=$cli_options
    [ "$page" = quillstead ] && options=$window_options
    for option in $options; do
        grep -qF -- "$option" <<<"$text" || fail "$page.1 does not name $option"
    done
done

# completions LINE: what the installed completion offers for the last word of LINE, split
# into words as bash splits it (at spaces, with ':' and '=' words of their own).
completions() {
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        PATH="$2:$PATH"
        COMP_LINE=$3
        COMP_POINT=${#COMP_LINE}
        read -r -a COMP_WORDS <<<"$(sed "s/[:=]/ & /g" <<<"$COMP_LINE")"
        [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _quillstead_cli 2>/dev/null
        printf "%s\n" "${COMPREPLY[@]}"
    ' _ "$prefix/$completion" "$prefix/bin" "$1" | sort | tr '\n' ' '
}
expect_completions() {
    local offered
    offered=$(completions "$1")
    [ "$offered" = "$2" ] || fail "completing [$1] offers [$offered], not [$2]"
}
mkdir -p "$work/tree/photos" "$work/tree/photos-old" "$work/tree/notes"
expect_completions "quillstead-cli --for" "--format= "
expect_completions "quillstead-cli --format=" "csv json report "
expect_completions "quillstead-cli /F:x --exit-status=" "diff "
expect_completions "quillstead-cli /u:" "N Y "
expect_completions "quillstead-cli /D:FDNZBELMUCT" "FDNZBELMUCTI "
expect_completions "quillstead-cli /S:$work/tree/ph" "$work/tree/photos $work/tree/photos-old "
expect_completions "quillstead-cli /S:/x $work/tree/n" "$work/tree/notes "
offered=" $(completions "quillstead-cli -") $(completions "quillstead-cli /")"
for option in $cli_options; do
    [[ $offered == *" $option"* ]] || fail "the completion does not offer $option"
done

exit $failed
