#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
# Starts the real window program under a virtual display, drives it with the keyboard as a
# person would, and takes screenshots into build/screens/program/ at 1x and 2x:
#   main-window-<scale>.png    the main window after a run with differences (the demo pair)
#   find-<scale>.png           the main window after that run with Find open ("/" in the
#                              list): the rows of a text and a kind, and their count
#   status-paused-<scale>.png  the status window of a long run, paused
#   status-overall-<scale>.png the status window of the second run of a pair, paused: how
#                              far the run has come of the size of the first run
#   error-details-<scale>.png  the error prompt of a missing Source, its details open
#   help-<scale>.png           the help's contents page (F1)
#   help-over-settings-<scale>.png  the settings' help (F1 in Settings), over the settings
#   context-menu-keys-<scale>.png   the list's context menu from Shift+F10 on a selected row
#   about-<scale>.png          the About box (Help > About)
#   settings-<page>-<scale>.png each page of the settings (Options > Settings)
#   save-list-<scale>.png      File > Save List after the demo run, a row selected: the
#                              file dialog with its options strip
#   save-error-<scale>.png     the error of a save to a FIFO, named in that dialog
#   summary-<scale>.png        the summary of the demo run (File > Summary)
#   delete-confirm-, replace-, copy-progress-<scale>.png  copy and delete from the list
#   refusal-details-<scale>.png  the refusal question of a delete, its details giving the
#                              reason of each refused message
#   copy-cancelled-<scale>.png the line that says what a cancelled copy did and left
#   replace-folder-<scale>.png the replace question of a folder that is merged, naming the
#                              files in it that are replaced and the newer one among them
#   compare-none-<scale>.png   "Compare With..." from the context menu with no comparison
#                              program installed
#   properties-difference-<scale>.png  the file properties of a contents difference
#   properties-current-<scale>.png     the same message's Current tab
#   properties-notfound-<scale>.png    the file properties of a target file not found
#   properties-error-<scale>.png       the file properties of an error message
# Usage: scripts/screenshots.sh (after a build; ./test or ./run builds).
#   QS_SCREENS_PROGRAM  the window program to drive (default build/shell/quillstead), such as
#                       a sanitizer build's; with AddressSanitizer set
#                       ASAN_OPTIONS=abort_on_error=1 so that a fault ends it by a signal
#   QS_SCREENS_SLOW     a whole factor for every wait (default 1), for a slower build or
#                       one run under valgrind
# Each program's standard error goes to build/screens/logs/<step>-<scale>x.txt. A program
# ends by itself on SIGTERM; one that dies of a fault instead (a corrupted heap's SIGABRT,
# a SIGSEGV) is named with its step and its log, and once every screenshot is taken the
# script ends with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${QS_SCREENS_PROGRAM:-$PWD/build/shell/quillstead}
slow=${QS_SCREENS_SLOW:-1}
[[ "$slow" =~ ^[1-9][0-9]*$ ]] ||
    { echo "QS_SCREENS_SLOW must be a whole number from 1" >&2; exit 1; }
logs=$PWD/build/screens/logs
out=$PWD/build/screens/program
work=$PWD/build/screens/work
[ -x "$program" ] || { echo "build the program first (./test or ./run)" >&2; exit 1; }
mkdir -p "$out" "$work" "$logs"
rm -f "$logs"/*.txt
scripts/make-demo.sh "$work/demo" >/dev/null

# A pair of many large sparse files (a terabyte a side, no space used), so that a run stays
# long enough to be paused however many workers read them at once.
mkdir -p "$work/large/source" "$work/large/target"
for side in source target; do
    for n in $(seq -w 1 32); do
        truncate -s 32G "$work/large/$side/disk-$n.img"
    done
done

# Starts a virtual display of the geometry $1 on a number it picks itself once it is ready,
# so that it never meets another one started here at the same time; sets started_display
# and started_pid.
start_display() {
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    started_pid=$!
    for _ in $(seq 1 $((100 * slow))); do
        [ -s "$number_file" ] && break
        sleep 0.1
    done
    started_display=:$(head -n 1 "$number_file")
    rm -f "$number_file"
    [ "$started_display" != ":" ] || { echo "the virtual display did not start" >&2; exit 1; }
}

start_display 1280x900x24
display=$started_display
xvfb=$started_pid
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime

# Sleeps $1 seconds times the slowness.
nap() {
    sleep "$(awk -v seconds="$1" -v factor="$slow" 'BEGIN { print seconds * factor }')"
}

# Starts the program of the step $1 in the background with the arguments after it, its
# standard error into the step's log; sets pid and step.
start() {  # step, arguments...
    step=$1-${scale}x
    shift
    "$program" "$@" 2>"$logs/$step.txt" &
    pid=$!
}

# Ends the step's program as a session's end does (SIGTERM) and waits for it. It ends by
# itself, with its usual exit code; one that dies of a fault (SIGABRT of a corrupted heap,
# SIGSEGV) is named with its step and its log, from bash's notice of it, which only such an
# end gives.
faults=0
end_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>"$logs/notice.txt" || true
    if [ -s "$logs/notice.txt" ]; then
        faults=$((faults + 1))
        echo "the program of the step $step died; bash's notice and the program's log:" >&2
        sed 's/^/    /' "$logs/notice.txt" "$logs/$step.txt" >&2
    fi
    rm -f "$logs/notice.txt"
}

# Waits until a window whose title matches $1 is shown; prints its id.
wait_window() {
    local id=""
    for _ in $(seq 1 $((100 * slow))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window named '$1' appeared" >&2
    return 1
}

# Waits until a prompt (a question or a notice, which is of a fixed size) whose title
# matches $1 is shown; prints its id. A batch's progress window has the title of its
# questions and shows before them when the batch takes its time to look at what it will do
# (in a slower build): it is not taken for one.
wait_prompt() {
    local id
    for _ in $(seq 1 $((100 * slow))); do
        for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
            if xprop -id "$id" WM_NORMAL_HINTS 2>/dev/null | grep -q "maximum size"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "no prompt named '$1' appeared" >&2
    return 1
}

# Waits until the window $1, titled $2, is no longer shown: the next window of the same title
# is another one.
wait_gone() {
    local ids
    for _ in $(seq 1 $((300 * slow))); do
        ids=$(xdotool search --onlyvisible --name "$2" 2>/dev/null || true)
        grep -qx "$1" <<<"$ids" || return 0
        sleep 0.1
    done
    echo "the window named '$2' stayed open" >&2
    return 1
}

# Takes a window, or the whole display (root). Given a window that has closed, import falls
# back to asking for a click on the window to take, holding the display meanwhile: with no
# one to click it would wait for ever, so it is given a time and the script ends instead.
grab() {  # window id or root, file
    timeout $((20 * slow)) import -window "$1" "$2" ||
        { echo "could not take $2: window $1 has closed" >&2; return 1; }
}

shoot() {  # window id, file
    nap 0.5
    grab "$1" "$2"
}

# The virtual display has no window manager: keys go to the window given the focus.
press() {  # window id, keys
    xdotool windowfocus --sync "$1" key "$2"
}

for scale in 1 2; do
    export QT_SCALE_FACTOR=$scale
    cd "$work"

    # The main window after a run with differences.
    start main "/S:$work/demo/source" "/T:$work/demo/target" /D:FDNZBLMUTI /A:0 /N /R
    main=$(wait_window '^Quillstead$')
    nap 2
    shoot "$main" "$out/main-window-${scale}x.png"

    # The list's context menu from the keyboard (Shift+F10) on the first row, selected,
    # with its focus frame.
    press "$main" Down
    press "$main" Up
    press "$main" shift+F10
    nap 0.5
    grab root "$out/context-menu-keys-${scale}x.png"
    press "$main" Escape

    # Find in the list ("/" where the list has the focus): a text in the path and a kind.
    press "$main" slash
    xdotool type --delay 50 "docs"
    press "$main" Tab
    press "$main" Down
    press "$main" Down
    nap 0.3
    shoot "$main" "$out/find-${scale}x.png"
    press "$main" Escape

    # The help's contents (F1) and the About box (Help > About, Alt+H then A).
    press "$main" F1
    help=$(wait_window '^Quillstead Help')
    shoot "$help" "$out/help-${scale}x.png"
    press "$main" alt+h
    nap 0.3
    press "$main" a
    about=$(wait_window '^About Quillstead$')
    shoot "$about" "$out/about-${scale}x.png"
    press "$about" Escape

    # Each page of the settings (Ctrl+E), turned with Ctrl+Tab.
    press "$main" ctrl+e
    settings=$(wait_window '^Quillstead - Settings$')
    for page in report limits files display careful; do
        shoot "$settings" "$out/settings-$page-${scale}x.png"
        press "$settings" ctrl+Tab
    done
    # The settings' help (F1) stands over the settings and closes with Escape.
    press "$settings" F1
    settingsHelp=$(wait_window '^Quillstead Help - Settings')
    nap 0.5
    grab root "$out/help-over-settings-${scale}x.png"
    press "$settingsHelp" Escape
    press "$settings" Escape
    end_program

    # The status window of a long run, paused with its Pause button (Alt+P).
    start paused "/S:$work/large/source" "/T:$work/large/target" /D:N /N /R
    status=$(wait_window 'Quillstead - (Searching|Comparing)')
    nap 1
    press "$status" alt+p
    nap 1
    shoot "$status" "$out/status-paused-${scale}x.png"
    end_program

    # The second run of a pair knows the size of the first, which ran to its end and kept it
    # with the session state (so this one saves its settings, in a folder of its own). The
    # pair is large enough for the second run still to go on once its estimate is given,
    # a few seconds in, however fast holes are read here.
    overall=$work/overall-$scale
    rm -rf "$overall"
    mkdir -p "$overall/run" "$overall/source" "$overall/target"
    for side in source target; do
        for n in 1 2 3 4 5 6 7 8; do
            truncate -s 16G "$overall/$side/disk-$n.img"
        done
    done
    # Its exit code is the messages written + 1: 1 for this pair, which set -e must not take
    # for a failure.
    first=0
    (cd "$overall/run" && exec "$program" "/S:$overall/source" "/T:$overall/target" /D:N /R /X /Q \
        2>"$logs/overall-first-${scale}x.txt") || first=$?
    [ "$first" -eq 1 ] || { echo "the first run of the pair ended with $first, not 1" >&2; exit 1; }
    step=overall-${scale}x
    (cd "$overall/run" && exec "$program" "/S:$overall/source" "/T:$overall/target" /D:N /R /Q \
        2>"$logs/$step.txt") &
    pid=$!
    status=$(wait_window 'Quillstead - (Searching|Comparing)')
    nap 3.5
    press "$status" alt+p
    nap 1
    shoot "$status" "$out/status-overall-${scale}x.png"
    end_program
    rm -rf "$overall"

    # The error prompt of a Source that does not exist, with its details open (Alt+D).
    start error "/S:$work/no-such-folder" "/T:$work/demo/target" /N /R
    prompt=$(wait_window '^Quillstead - Error$')
    press "$prompt" alt+d
    shoot "$prompt" "$out/error-details-${scale}x.png"
    end_program

    # Save List (Ctrl+S) after the demo run with the first row selected, so that every
    # control of the options strip is enabled, then the summary (Ctrl+M). On a display of
    # their own: at 2x the summary is taller than the display above.
    start_display 1600x1600x24
    tall_xvfb=$started_pid
    trap 'kill "$xvfb" "$tall_xvfb" 2>/dev/null || true' EXIT
    export DISPLAY=$started_display
    start save "/S:$work/demo/source" "/T:$work/demo/target" /D:FDNZBLMUTI /A:0 /N /R
    main=$(wait_window '^Quillstead$')
    nap 2
    xdotool mousemove --window "$main" 200 $((150 * scale)) click 1
    press "$main" ctrl+s
    save=$(wait_window '^Quillstead - Save Message List$')
    shoot "$save" "$out/save-list-${scale}x.png"
    # A FIFO named in the dialog is refused there, with the dialog left open.
    rm -f "$work/pipe.txt"; mkfifo "$work/pipe.txt"
    xdotool windowfocus --sync "$save" key ctrl+a type "$work/pipe.txt"
    press "$save" Return
    refused=$(wait_window "^Quillstead - 'Save' Error$")
    shoot "$refused" "$out/save-error-${scale}x.png"
    press "$refused" Return
    rm -f "$work/pipe.txt"
    press "$save" Escape
    press "$main" ctrl+m
    summary=$(wait_window '^Quillstead - Summary Of Last Comparison$')
    shoot "$summary" "$out/summary-${scale}x.png"
    press "$summary" Escape
    end_program
    kill "$tall_xvfb"; wait "$tall_xvfb" 2>/dev/null || true
    trap 'kill "$xvfb" 2>/dev/null || true' EXIT
    export DISPLAY=$display

    # Copy, move and delete from the list, on a copy of the demo pair whose source also
    # holds a folder of 100,000 small files, so that copying them back takes a while, long
    # enough to be taken and cancelled however fast files are made here:
    #   delete-confirm-<scale>.png  Delete Target of every row, after the refusal question:
    #                               the confirmation with its details naming what goes
    #   replace-<scale>.png         Copy Source To Target of every row: the replace question
    #   copy-progress-<scale>.png   the progress window of that copy, with its Cancel
    pair=$work/actions-$scale
    rm -rf "$pair"
    cp -a "$work/demo" "$pair"
    python3 -c '
import os, sys
folder = os.path.join(sys.argv[1], "source", "many")
os.mkdir(folder)
for index in range(100000):
    with open(os.path.join(folder, "file%05d.txt" % index), "wb") as out:
        out.write(b"x" * 1024)
' "$pair"
    start actions "/S:$pair/source" "/T:$pair/target" /D:FDNZBLMUTI /A:0 /N /R
    main=$(wait_window '^Quillstead$')
    # The run's 100,000 messages take a moment: the commands wait for its end.
    nap 2
    for _ in $(seq 1 $((300 * slow))); do
        xdotool search --onlyvisible --name 'Quillstead - (Searching|Comparing)' >/dev/null 2>&1 ||
            break
        sleep 0.2
    done
    nap 2
    press "$main" ctrl+a
    press "$main" ctrl+alt+d
    refusal=$(wait_prompt '^Quillstead - Delete$')
    press "$refusal" alt+d
    shoot "$refusal" "$out/refusal-details-${scale}x.png"
    press "$refusal" alt+y
    wait_gone "$refusal" '^Quillstead - Delete$'
    confirm=$(wait_prompt '^Quillstead - Delete$')
    press "$confirm" alt+d
    shoot "$confirm" "$out/delete-confirm-${scale}x.png"
    press "$confirm" alt+n
    nap 1
    press "$main" ctrl+shift+c
    replace=$(wait_prompt '^Quillstead - Copy$')
    shoot "$replace" "$out/replace-${scale}x.png"
    press "$replace" alt+y
    wait_gone "$replace" '^Quillstead - Copy$'
    progress=$(wait_window '^Quillstead - Copy$')
    nap 0.5
    grab "$progress" "$out/copy-progress-${scale}x.png"
    # Cancel (Escape): the copy stops and a notice says what was done and what was left.
    press "$progress" Escape
    wait_gone "$progress" '^Quillstead - Copy$'
    cancelled=$(wait_prompt '^Quillstead - Copy$')
    shoot "$cancelled" "$out/copy-cancelled-${scale}x.png"
    press "$cancelled" Return
    end_program
    rm -rf "$pair"

    # A folder on both sides whose mode differs, with a newer file in the target: Copy
    # Source To Target of the folder's row asks about merging the two. Then "Compare
    # With..." of the file's row (the Menu key, then W) with no comparison program on the
    # PATH.
    merge=$work/merge-$scale
    rm -rf "$merge"
    mkdir -p "$merge/source/album" "$merge/target/album"
    for name in a.jpg b.jpg c.jpg; do
        printf 'picture %s\n' "$name" >"$merge/source/album/$name"
    done
    printf 'picture a.jpg, edited\n' >"$merge/target/album/a.jpg"
    printf 'picture b.jpg\n' >"$merge/target/album/b.jpg"
    find "$merge" -exec touch -h -t 202001020304.05 {} +
    touch -h -t 202303040506.07 "$merge/target/album/a.jpg"
    chmod 0700 "$merge/target/album"
    step=merge-${scale}x
    PATH=/usr/bin:/bin "$program" "/S:$merge/source" "/T:$merge/target" /D:FDNZBMU /A:0 /N /R \
        2>"$logs/$step.txt" &
    pid=$!
    main=$(wait_window '^Quillstead$')
    nap 2
    press "$main" ctrl+alt+p
    nap 0.5
    xdotool mousemove --window "$main" 200 $((150 * scale)) click 1
    press "$main" ctrl+shift+c
    replace=$(wait_prompt '^Quillstead - Copy$')
    press "$replace" alt+d
    shoot "$replace" "$out/replace-folder-${scale}x.png"
    press "$replace" alt+n
    nap 0.5
    press "$main" Down
    press "$main" Menu
    nap 0.5
    xdotool key w
    none=$(wait_window '^Quillstead - Compare With$')
    shoot "$none" "$out/compare-none-${scale}x.png"
    press "$none" Return
    end_program
    rm -rf "$merge"

    # The file properties of three messages (Ctrl+A, Ctrl+P after sorting by file path):
    # a contents difference, a target file not found and an error, met on a source file the
    # program may not read (mode 000; run as user nobody when root, who could read it).
    # Quiet, so that the error ends the run without a prompt once the other two are in; in
    # a folder of its own so that its settings stay its own.
    props=$work/props
    rm -rf "$props"
    mkdir -p "$props/run" "$props/source/zarchive/2019" "$props/target/zarchive/2019"
    printf 'first version of the letter, written in full\n' >"$props/source/letter.txt"
    printf 'first version of the letter\n' >"$props/target/letter.txt"
    printf 'never copied\n' >"$props/source/photo.jpg"
    printf 'old\n' >"$props/source/zarchive/2019/old.txt"
    printf 'old\n' >"$props/target/zarchive/2019/old.txt"
    find "$props/source" "$props/target" -exec touch -h -t 202001020304.05 {} +
    chmod 000 "$props/source/zarchive/2019/old.txt"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody "$props/run"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_RUNTIME_DIR
            HOME="$props/run")
    fi
    step=props-${scale}x
    (cd "$props/run" && exec "${as_user[@]}" "$program" "/S:$props/source" \
        "/T:$props/target" /D:FDNZBLMUTI /A:0 /N /R /Q 2>"$logs/$step.txt") &
    pid=$!
    main=$(wait_window '^Quillstead$')
    nap 2
    press "$main" ctrl+alt+p
    nap 0.5
    press "$main" ctrl+a
    press "$main" ctrl+p
    # By path the error (named by its source path) comes first, then the target's two.
    properties=$(wait_window '^File Properties - 1 of 3$')
    shoot "$properties" "$out/properties-error-${scale}x.png"
    press "$properties" alt+n
    shoot "$properties" "$out/properties-difference-${scale}x.png"
    press "$properties" ctrl+Tab
    shoot "$properties" "$out/properties-current-${scale}x.png"
    press "$properties" ctrl+Tab
    press "$properties" alt+n
    shoot "$properties" "$out/properties-notfound-${scale}x.png"
    press "$properties" Escape
    end_program
    cd - >/dev/null
done
rm -rf "$runtime" "$work/large"
echo "screenshots in $out"
if [ "$faults" -gt 0 ]; then
    echo "$faults of the programs died of a fault (above); their logs are in $logs" >&2
    exit 1
fi
