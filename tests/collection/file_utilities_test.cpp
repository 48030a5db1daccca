// File and path utilities, releasing a player's file, and hiding the lists.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "collection/store_files.h"
#include "collection/store_fixture.h"
#include "toolkit/durable_file.h"

namespace tarvolin {
namespace {

using FileUtilitiesTest = StoreTest;

TEST_F(FileUtilitiesTest, FileNameOfPath) {
    std::string name = "kept";
    CollectionStore::File_Name_Of_Path("", name);
    EXPECT_EQ(name, "kept");
    CollectionStore::File_Name_Of_Path("/music/rock/song.mp3", name);
    EXPECT_EQ(name, "song.mp3");
    CollectionStore::File_Name_Of_Path("/music/rock/", name);
    EXPECT_EQ(name, "");
    CollectionStore::File_Name_Of_Path("song.mp3", name);
    EXPECT_EQ(name, "song.mp3");
}

// File_Exists accepts only regular files, so an empty file still counts but a folder, a FIFO, a
// missing file and the empty path do not. Check_Zero_Length is stricter: only a file with content
// keeps its path and gets its size.
TEST_F(FileUtilitiesTest, OnlyReadableRegularFilesExistOrHaveALength) {
    const std::string full = h.folder.file("full.mp3");
    std::ofstream(full) << "12345";
    const std::string empty = h.folder.file("empty.mp3");
    std::ofstream{empty};
    const std::string folder = h.folder.makeDir("sub");
    const std::string fifo = h.folder.file("pipe.mp3");
    // mkfifo makes a named pipe, which exists on disk but is not a regular file, so it tests the
    // regular-file rule rather than mere existence.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(CollectionStore::File_Exists(full));
    EXPECT_TRUE(CollectionStore::File_Exists(empty));
    EXPECT_FALSE(CollectionStore::File_Exists(folder));
    EXPECT_FALSE(CollectionStore::File_Exists(fifo));
    EXPECT_FALSE(CollectionStore::File_Exists(h.folder.file("missing.mp3")));
    EXPECT_FALSE(CollectionStore::File_Exists(""));

    std::string path = full;
    // Starting from money(99) shows that the size was actually written. The five bytes of "12345"
    // must come back as money(5).
    Currency size = money(99);
    store().Check_Zero_Length(path, size);
    EXPECT_EQ(path, full);
    EXPECT_EQ(size, money(5));

    // Each rejected path must blank the path and zero the size together, so a caller never keeps a
    // size from an earlier value.
    for (const std::string& bad : {empty, folder, fifo, h.folder.file("missing.mp3")}) {
        path = bad;
        size = money(99);
        store().Check_Zero_Length(path, size);
        EXPECT_EQ(path, "") << bad;
        EXPECT_EQ(size, Currency{}) << bad;
    }
}

// Three outcomes: there, gone from a folder that is there (or empty, or no
// file at all), and out of reach: a folder that is gone too.
TEST_F(FileUtilitiesTest, AFileIsThereMissingOrOutOfReach) {
    using Check = CollectionStore::FileCheck;
    std::ofstream(h.folder.file("full.mp3")) << "12345";
    std::ofstream{h.folder.file("empty.mp3")};
    ASSERT_EQ(mkfifo(h.folder.file("pipe.mp3").c_str(), 0600), 0);
    h.folder.makeDir("sub");
    // An empty file, a pipe and a folder are Missing, like an absent name in a folder that exists.
    // A path under a missing folder, or under a regular file such as full.mp3/track.mp3, is
    // Unreachable because its parent cannot be reached.
    const struct {
        std::string name;
        Check check;
    } cases[] = {
        {"full.mp3", Check::Present},           {"empty.mp3", Check::Missing},
        {"missing.mp3", Check::Missing},        {"pipe.mp3", Check::Missing},
        {"sub", Check::Missing},                {"away/track.mp3", Check::Unreachable},
        {"full.mp3/track.mp3", Check::Unreachable},
    };
    for (const auto& c : cases) {
        const std::string path = h.folder.file(c.name);
        // lookAtFile and Check_Zero_Length must give the same outcome for every case, and only
        // Present keeps the path and the size.
        EXPECT_EQ(CollectionStore::lookAtFile(path).check, c.check) << c.name;
        std::string checked = path;
        Currency size = money(99);
        EXPECT_EQ(store().Check_Zero_Length(checked, size), c.check) << c.name;
        EXPECT_EQ(checked, c.check == Check::Present ? path : "") << c.name;
        EXPECT_EQ(size, c.check == Check::Present ? money(5) : Currency{}) << c.name;
    }
    // folderOf keeps the root slash for a file directly under the root, so "/a.mp3" gives "/" and
    // not an empty folder.
    EXPECT_EQ(CollectionStore::folderOf("/music/a.mp3"), "/music");
    EXPECT_EQ(CollectionStore::folderOf("/a.mp3"), "/");
}

TEST_F(FileUtilitiesTest, ReplacingAFileKeepsTheOldOneWhenTheNewIsMissing) {
    auto contents = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string target = h.folder.file("tracks.ptlf");
    const std::string fresh = h.folder.file("tracks.ptlf.new");
    std::ofstream(target) << "old";
    std::ofstream(fresh) << "new";

    // A missing source makes replaceFile return false and leaves the target's contents untouched.
    EXPECT_FALSE(durable::replaceFile(h.folder.file("missing"), target));
    EXPECT_EQ(contents(target), "old");

    ASSERT_TRUE(durable::replaceFile(fresh, target));
    EXPECT_EQ(contents(target), "new");
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // The old file went with the swap: nothing is left beside the new one.
    int files = 0;
    // rfind(name, 0) == 0 is a prefix test, so any backup or temporary file left beside
    // tracks.ptlf would push the count above one.
    for (const auto& entry : std::filesystem::directory_iterator(h.folder.file(""))) {
        if (entry.path().filename().string().rfind("tracks.ptlf", 0) == 0) ++files;
    }
    EXPECT_EQ(files, 1);

    // Onto a name that does not exist yet, and over a folder (refused).
    ASSERT_TRUE(durable::replaceFile(target, h.folder.file("moved.ptlf")));
    EXPECT_EQ(contents(h.folder.file("moved.ptlf")), "new");
    const std::string folder = h.folder.makeDir("taken");
    // A folder as the target is refused, and the folder must survive the attempt.
    EXPECT_FALSE(durable::replaceFile(h.folder.file("moved.ptlf"), folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(FileUtilitiesTest, HelpAndHomePagesGoThroughTheUrlOpener) {
    std::ofstream(app().AppFolder() + "tarvolin_help.htm") << "<html></html>";

    // "Help" resolves to tarvolin_help.htm in the program folder, an empty target to an https
    // page, and a mailto target passes through unchanged.
    store().Open_Help_Page("Help");
    ASSERT_EQ(h.desktop.openedUrls.size(), 1u);
    EXPECT_EQ(h.desktop.openedUrls.back(), app().AppFolder() + "tarvolin_help.htm");

    store().Open_Help_Page("");
    ASSERT_EQ(h.desktop.openedUrls.size(), 2u);
    EXPECT_EQ(h.desktop.openedUrls.back().rfind("https://", 0), 0u);

    store().Open_Help_Page("mailto:someone@example.org");
    EXPECT_EQ(h.desktop.openedUrls.back(), "mailto:someone@example.org");

    // "help" in small letters is an ordinary target, and not one that may
    // be opened: refused and logged.
    store().Open_Help_Page("help");
    // requestedUrls records every request while openedUrls records only those let through, so the
    // refused "help" adds nothing to the three opened.
    EXPECT_EQ(h.desktop.requestedUrls.back(), "help");
    EXPECT_EQ(h.desktop.openedUrls.size(), 3u);
    EXPECT_NE(f1().Text2[0].Text().find("help"), std::string::npos);
}

TEST_F(FileUtilitiesTest, ReleasingAPlayerWritesNoFile) {
    const std::string song = h.folder.file("song.mp3");
    std::ofstream(song) << "data";
    Player& player = f1().WindowsMediaPlayer1;
    player.setURL(song);
    // The player's load goes through the event loop, so it runs to idle before the release is
    // tested.
    h.loop.runUntilIdle();

    // Releasing player 1 clears its URL without writing dump.mp3. Index 3 names no player and is
    // ignored.
    store().Load_Dump_Media(1);
    EXPECT_EQ(player.URL(), "");
    EXPECT_FALSE(std::filesystem::exists(app().AppFolder() + "dump.mp3"));
    store().Load_Dump_Media(3);  // no such player: nothing happens

    std::ofstream(app().AppFolder() + "dump.mp3") << "left over";
    // Kill_Dump_Media deletes a dump.mp3 left in the program folder, and a second call finds
    // nothing and must not fail.
    store().Kill_Dump_Media();
    EXPECT_FALSE(std::filesystem::exists(app().AppFolder() + "dump.mp3"));
    store().Kill_Dump_Media();  // nothing to remove is no error
}

TEST_F(FileUtilitiesTest, TrackListsHideAndShowTogether) {
    store().Make_Visible();
    EXPECT_TRUE(f1().List2.Visible());

    // Make_Invisible hides List2 and every List3_0 column together, and Make_Visible shows them
    // all again.
    store().Make_Invisible();
    EXPECT_FALSE(f1().List2.Visible());
    for (ListBox& column : f1().List3_0) EXPECT_FALSE(column.Visible());
    store().Make_Visible();
    EXPECT_TRUE(f1().List2.Visible());
    for (ListBox& column : f1().List3_0) EXPECT_TRUE(column.Visible());
}

}  // namespace
}  // namespace tarvolin
