/*
 * Looks for the help and version switches among the arguments; when either appears, prints its
 * answer and returns exit status 0, otherwise returns nothing so the caller goes on to start.
 */
#include "app/command_line.h"

#include <string_view>

namespace tarvolin {

const char* programVersion() { return TARVOLIN_VERSION; }

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out) {
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        // A null argument counts as empty, so it matches neither switch.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // The flags only ever turn on, so a switch counts wherever it appears, as in "x --help y".
        help = help || arg == "-h" || arg == "--help";
        version = version || arg == "--version";
    }
    if (help) {
        out << "Χρήση - Usage: tarvolin [--help | --version]\n"
               "\n"
               "Αναπαραγωγή πολυμέσων που παίζει μόνη της μια βαθμολογημένη συλλογή.\n"
               "Media player that plays a rated collection on its own.\n"
               "\n"
               "  -h, --help   αυτή η βοήθεια - this help\n"
               "  --version    η έκδοση - the version\n"
               "\n"
               "Οδηγός - Manual: man tarvolin\n";
        return 0;
    }
    if (version) {
        out << "tarvolin " << programVersion() << "\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace tarvolin
