// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "gui/main_window/window_usage.h"

#include <cstdio>
#include <string_view>

#include "gui/frame/app_options.h"
#include "results/program_version.h"

namespace qs {

// Answers a request for help or for the version on standard output. AnswerHelpOrVersion has
// AskedFor scan the raw arguments, prints the usage text or the version line and returns an exit
// code; an empty optional tells the caller that neither was asked for and the start goes on. The
// usage text gets its external linkage from the extern declaration in the header, since a const
// object at namespace scope is otherwise local to its source file.
const char* const kWindowUsageText =
    "Usage: quillstead [options] [source [target]]\n"
    "\n"
    "Opens the window that compares the Source with the Target (two folders or two files)\n"
    "and lists every difference found. Without options it shows the settings of the last\n"
    "session. Each option is one argument, and the rest of that argument is its value.\n"
    "\n"
    "  /S:path      the Source folder or file (quote a path that holds spaces)\n"
    "  /T:path      the Target folder or file\n"
    "  /F:filter    the file filter, one wildcard pattern such as *.txt\n"
    "  /U:Y|N       include subfolders or not\n"
    "  /D:letters   what to report: F file not found, D folder not found, N contents,\n"
    "               Z size, B attributes, E creation time, L access time,\n"
    "               M modification time, U C T I the folder attributes, creation,\n"
    "               access and modification times\n"
    "  /A:number    message limit (1-9999); /A:0 switches the limit off\n"
    "  /M:A|R|S|N   log file: append, replace, write, or no log\n"
    "  /W:path      log file name (switches the log on)\n"
    "  /R           start comparing at once\n"
    "  /X           with /R: close when that comparison ends\n"
    "  /Q           ask nothing: no prompts\n"
    "  /N           store nothing in the settings file during this run\n"
    "  source target  plain arguments: the Source and the Target that no /S: or /T: gave\n"
    "\n"
    "  --from-desktop  first, as the desktop menu starts it: the settings file,\n"
    "               qs_error.txt and qs_dump.txt are in $XDG_CONFIG_HOME/quillstead\n"
    "               (~/.config/quillstead) instead of the start folder\n"
    "  --help       this text, and exit 0\n"
    "  --version    the version, and exit 0\n"
    "\n"
    "It ends with the number of messages written plus one (at most 254), or 255 when it\n"
    "could not start or another instance runs for this user and display.\n"
    "For runs from scripts, see quillstead-cli --help.\n";

namespace {

enum class Asked { Nothing, Help, Version };

// Looks at the raw arguments: the toolkit's own options are still among them and are
// neither of these.
Asked AskedFor(int argc, const char* const* argv) {
    // Only the first argument can be -h: in "source -h" the loop below does not know it, and the
    // result is Nothing. The argc test comes first so that a call without arguments reads no
    // string.
    if (argc > 1 && std::string_view(argv[1]) == "-h") {
        return Asked::Help;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // After "--" nothing counts as an option, so "-- --help" ends here with Nothing.
        if (argument == "--") {
            break;
        }
        // The first match wins: "--version --help" prints the version.
        if (argument == "--help") {
            return Asked::Help;
        }
        if (argument == "--version") {
            return Asked::Version;
        }
    }
    return Asked::Nothing;
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv) {
    const Asked asked = AskedFor(argc, argv);
    if (asked == Asked::Nothing) {
        return std::nullopt;
    }
    if (asked == Asked::Help) {
        std::fputs(kWindowUsageText, stdout);
    } else {
        std::printf("quillstead %s\n", ProgramVersion());
    }
    // The flush comes first because output may still sit in the buffer, where a full disk or
    // closed pipe has not shown yet. ferror then catches an earlier write that failed even though
    // the last flush succeeded.
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : kExitStartRefused;
}

}  // namespace qs
