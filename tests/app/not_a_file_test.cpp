// Files the program reads whole (the default file, the preferences, the
// collection and its part files, the report, playlists) that are no files:
// a pipe nobody writes into, a link to a device that never ends, or a file
// far larger than any of its kind. Each is refused at once with a message
// in both languages; nothing waits on it, and nothing of the collection is
// lost over it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "playback/playback_fixture.h"
#include "support/playlist_services.h"

namespace tarvolin {
namespace {

// A read that waits for good ends the test instead of hanging it.
const char* watchedCase = "";
void onWatchdog(int) {
    const char text[] = "a read of something that is no file never returned: ";
    [[maybe_unused]] ssize_t n = ::write(2, text, sizeof text - 1);
    n = ::write(2, watchedCase, std::char_traits<char>::length(watchedCase));
    n = ::write(2, "\n", 1);
    std::_Exit(1);
}

struct Session {
    ProgramHarness h{false};
    TempDir disk;

    Program& app() { return *h; }
    CollectionStore& store() { return h->collection; }
    void build() { h.build(withPlaylists(h, h.services())); }
    // Everything the program shows and asked.
    std::string told() {
        std::string all = app().Form1.Text2[0].Text() + "\n" + app().Form1.Text2[1].Text();
        for (const DialogCall& c : h.dialogs.transcript()) all += "\n" + c.prompt;
        return all;
    }
};

enum class Kind { Pipe, Device, Oversized };

// Puts something that is no such file at path: a pipe, a link to
// /dev/zero, or a sparse file of more bytes than the bound.
void plant(const std::string& path, Kind kind, off_t bound) {
    ::unlink(path.c_str());
    switch (kind) {
        case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Kind::Device: ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
        case Kind::Oversized: {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fclose(f);
            ASSERT_EQ(::truncate(path.c_str(), bound + 1), 0);
            break;
        }
    }
}

struct Case {
    const char* name;
    std::function<std::string(Session&)> file;  // the file replaced
    off_t bound;                                // the most bytes of its kind
    const char* told;                           // what the program says ("" for the reason alone)
};

TEST(NotAFile, EveryFileReadWholeIsRefusedAtOnceAndTold) {
    constexpr off_t MB = off_t(1) << 20;
    const std::vector<Case> cases = {
        {"default file", [](Session& r) { return r.store().defaultFilePath(); }, MB, "was not read"},
        {"preferences", [](Session& r) { return r.store().preferencesFilePath(); }, 16 * MB,
         "Error while loading preferences"},
        {"collection file", [](Session& r) { return r.store().d.CollectionPath; }, MB, "Error while loading Collection"},
        {"track part file", [](Session& r) { return CollectionStore::trackPartFileOf(r.store().d.CollectionPath); },
         1024 * MB, ""},
        {"filter part file", [](Session& r) { return CollectionStore::filterPartFileOf(r.store().d.CollectionPath); },
         1024 * MB, "filters were not read"},
        {"report", [](Session& r) { return r.store().reportFilePath(); }, 0, "The report file cannot be read"},
    };
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Pipe, "Not a regular file"}, {Kind::Device, "Not a regular file"}, {Kind::Oversized, "File too large"}};
    std::signal(SIGALRM, onWatchdog);
    for (const Case& c : cases) {
        for (const auto& [kind, reason] : kinds) {
            // The report is never read whole at start-up: only its size is told.
            if (c.bound == 0 && kind == Kind::Oversized) continue;
            const std::string name = std::string(c.name) + (kind == Kind::Pipe ? ", a pipe" : kind == Kind::Device ? ", /dev/zero" : ", too large");
            SCOPED_TRACE(name);
            Session r;
            r.build();
            r.app().playback.Form_Load();
            const std::vector<std::string> files = {fixtures::writeBytes(r.disk.file("a.mp3"), "x"),
                                                    fixtures::writeBytes(r.disk.file("b.mp3"), "x")};
            putTracks(r.app(), files, {60, 60}, 4);
            r.app().Form1.requestUnload(0);
            fixtures::writeBytes(r.store().reportFilePath(), "report\r\n");
            plant(c.file(r), kind, c.bound);

            watchedCase = c.name;
            ::alarm(30);
            r.build();
            r.app().playback.Form_Load();
            ::alarm(0);
            const std::string told = r.told();
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
            EXPECT_NE(told.find(reason), std::string::npos) << told;

            // The program goes on, and ends with everything it holds saved.
            ::alarm(30);
            r.app().Form1.requestUnload(0);
            ::alarm(0);
            EXPECT_TRUE(r.app().playback.shutDown());
        }
    }
    std::signal(SIGALRM, SIG_DFL);
}

// A playlist that is no file is refused before anything changes: chosen in
// the Open dialog the collection stays as it is, met in a folder add it is
// passed over; both say why.
TEST(NotAFile, APlaylistThatIsNoFileLeavesTheCollectionAsItIs) {
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Pipe, "Not a regular file"}, {Kind::Device, "Not a regular file"}, {Kind::Oversized, "File too large"}};
    std::signal(SIGALRM, onWatchdog);
    for (const auto& [kind, reason] : kinds) {
        for (const bool inFolder : {false, true}) {
            SCOPED_TRACE(std::string(reason) + (inFolder ? ", in a folder add" : ", opened"));
            Session r;
            r.build();
            r.app().playback.Form_Load();
            putTracks(r.app(), {fixtures::writeBytes(r.disk.file("a.mp3"), "x")}, {60}, 4);
            const std::string list = r.disk.file("list.m3u");
            plant(list, kind, off_t(512) << 20);
            watchedCase = "a playlist";
            ::alarm(30);
            EXPECT_TRUE(readPlaylistFile(list).empty());
            if (inFolder) {
                r.app().media.Open_Merge_WMP_Playlist(true, true, "", list);
            } else {
                r.h.dialogs.answerOpen(list);
                r.app().media.Open_Merge_WMP_Playlist(false, false, "", "");
            }
            ::alarm(0);
            EXPECT_EQ(r.app().Form1.List2.ListCount(), 1);
            const std::string told = r.told();
            EXPECT_NE(told.find("The playlist \"" + list + "\" cannot be read: "), std::string::npos) << told;
            EXPECT_NE(told.find(reason), std::string::npos) << told;
        }
    }
    std::signal(SIGALRM, SIG_DFL);
}

}  // namespace
}  // namespace tarvolin
