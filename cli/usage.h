// The usage text of the console front end.
#pragma once

namespace qs {

// Holds the whole help text as one string, joined by the compiler from adjacent literals, so each
// line needs its own "\n". The console's main writes it to standard output with fputs, which means
// a percent sign would need no doubling, and then exits before any other option is looked at.
// Nothing ties the text to the parsers, so a change there has to be repeated here by hand: the
// limit 9999 follows from the four digits ParseCommandLine accepts after /A:, and the letters
// under /D: are those it takes in either case.
inline constexpr const char* kUsageText =
    "Usage: quillstead-cli /S:source /T:target [options]\n"
    "       quillstead-cli [options] source target\n"
    "\n"
    "Compares the Source with the Target (two folders or two files), prints the report\n"
    "of the run and exits with the number of messages written plus one (at most 254;\n"
    "255 when the run could not start). Both are required, as /S: and /T: or as plain\n"
    "arguments; each option is one argument, and the rest of that argument is its value.\n"
    "\n"
    "  /S:path      the Source folder or file (quote a path that holds spaces)\n"
    "  /T:path      the Target folder or file\n"
    "  /F:filter    the file filter, one wildcard pattern such as *.txt (default *.*)\n"
    "  /U:Y|N       include subfolders or not\n"
    "  /D:letters   what to report: F file not found, D folder not found, N contents,\n"
    "               Z size, B attributes, E creation time, L access time,\n"
    "               M modification time, U C T I the folder attributes, creation,\n"
    "               access and modification times\n"
    "  /A:number    message limit (1-9999); /A:0 switches the limit off\n"
    "  /M:A|R|S|N   log file: append, replace, write, or no log\n"
    "  /W:path      log file name (switches the log on)\n"
    "  /N           save nothing to the settings file\n"
    "\n"
    "  --format=report|json|csv  the report (default), JSON Lines or CSV on standard output\n"
    "  --progress                a progress line on standard error while it is a terminal\n"
    "  --on-error=skip           skip an entry the system cannot read instead of ending\n"
    "  --exit-status=diff        exit 0 when no message, 1 when only differences, 2 on\n"
    "                            any error or an early end\n"
    "  --from-disk               read contents past the page cache, from the device\n"
    "  --target-only             report target entries that the source does not hold\n"
    "  --time-window=SECONDS     times closer than this are equal (0 to 86400)\n"
    "  --dst-shift               times an hour apart (give or take the window) are equal\n"
    "  --exclude=PATTERN         pass over names that match, a folder with all below it\n"
    "                            (a name, no '/'; repeatable; the filter's wildcards)\n"
    "  --dot-names               compare names beginning with \".\" too (passed over\n"
    "                            otherwise)\n"
    "  --workers=N               compare N entries at once (0: one per core, up to 8;\n"
    "                            1: one at a time); the results are the same\n"
    "\n"
    "The options from --from-disk on count for this run only; the settings file is not\n"
    "changed by them.\n"
    "\n"
    "It always runs at once, unattended and without questions (/R /X /Q).\n";

}  // namespace qs
