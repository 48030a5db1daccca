// The command line's own answers, given before anything starts.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace tarvolin {
namespace {

// The cases cover three kinds of argument lists: lists the program does not answer (status
// nullopt, nothing printed), lists it answers with exit status 0, and a single-dash "-version" it
// does not recognise. With both flags given, the usage text is printed rather than the version.
TEST(CommandLine, HelpAndVersionAreAnsweredAndAnythingElseStartsTheProgram) {
    struct Case {
        std::vector<const char*> args;
        std::optional<int> status;
        const char* printed;  // the start of what is printed
    };
    const std::string version = std::string("tarvolin ") + programVersion() + "\n";
    const Case cases[] = {
        {{"tarvolin"}, std::nullopt, ""},
        {{"tarvolin", "-platform", "offscreen"}, std::nullopt, ""},
        {{"tarvolin", "--version"}, 0, version.c_str()},
        {{"tarvolin", "--help"}, 0, "Χρήση - Usage: tarvolin [--help | --version]\n"},
        {{"tarvolin", "-h"}, 0, "Χρήση - Usage: tarvolin"},
        {{"tarvolin", "--version", "--help"}, 0, "Χρήση - Usage: tarvolin"},
        {{"tarvolin", "-version"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(answerCommandLine(static_cast<int>(c.args.size()), c.args.data(), out), c.status) << c.args.back();
        // rfind(prefix, 0) returns 0 only when the output begins with the prefix. An empty prefix
        // always matches, so the emptiness check below is what tests the unanswered cases.
        EXPECT_EQ(out.str().rfind(c.printed, 0), 0u) << c.args.back() << ": " << out.str();
        if (!c.status) {
            EXPECT_EQ(out.str(), "");
        }
    }
}

}  // namespace
}  // namespace tarvolin
