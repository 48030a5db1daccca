#pragma once
// What the program answers on its command line without starting: --help
// and --version print to standard output and end it before the toolkit is
// started, so that no display is needed for them.
#include <optional>
#include <ostream>

namespace tarvolin {

// The program's version, as its collections and its package carry it.
const char* programVersion();

// When the arguments ask for help (-h, --help) or the version (--version),
// prints the answer to out and gives the exit status; none otherwise, and
// the program starts. Help wins over the version.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::ostream& out);

}  // namespace tarvolin
