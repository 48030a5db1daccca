// Files on a slow share: while an operation waits on them, the window's
// thread is never held for long, and the operation gives what it gives on a
// fast disk.
#include <chrono>
#include <functional>
#include <thread>

#include "media/media_files.h"
#include "media_source_fixture.h"
#include "platform/media.h"
#include "platform/tags/library_folder.h"

namespace tarvolin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each test starts from a harness rebuilt so that folders are opened as real library folders over
// the fake media store, and playlist files are read by the real reader; stall holds the longest
// time the window's thread was held.
class SlowFilesTest : public MediaSourceTest {
protected:
    void SetUp() override {
        Services base = h.services();
        // Every base service is kept; only the collection factory, which wraps h.media in a
        // LibraryFolder, and the playlist reader, which calls readPlaylistFile, are replaced.
        h.build(Services{base.loop, base.dialogs, base.engines, base.media, base.desktop, base.tray,
                         [this](const std::string& folder) -> std::unique_ptr<PlaylistCollection> {
                             return std::make_unique<LibraryFolder>(folder, &h.media);
                         },
                         [](const std::string& path) { return readPlaylistFile(path); }, ""});
        // The base setup comes after h.build, so it runs against the services just built rather
        // than the defaults.
        MediaSourceTest::SetUp();
    }

    // Three tracks on the share, each file answering after 400 ms.
    std::vector<std::string> shareTracks(bool inCollection) {
        std::vector<std::string> paths;
        for (int i = 0; i < 3; ++i) {
            const std::string path = "/share/t" + std::to_string(i) + ".mp3";
            // Durations come out as 60, 61 and 62 seconds, and every track starts with the rating
            // "50".
            h.media.add(path, 60 + i, {{"Title", "T" + std::to_string(i)}, {"UserRating", "50"}});
            if (inCollection) EXPECT_TRUE(media().appendTrack(path));
            paths.push_back(path);
        }
        // The read hook is installed only after the tracks are added and appended, so setting up
        // is not slowed; rfind at position 0 is a prefix test, so only paths under "/share/"
        // sleep.
        h.media.onRead = [](const std::string& path) {
            if (path.rfind("/share/", 0) == 0) std::this_thread::sleep_for(400ms);
        };
        return paths;
    }

    // Each case's run assigns it, so a value left over from the case before is never the one
    // checked.
    Clock::duration stall{};
};

TEST_F(SlowFilesTest, TheWindowIsServedWhileEachOperationWaitsOnItsFiles) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<void()> check;
    } cases[] = {
        {"reading attributes",
         [this] {
             shareTracks(true);
             // Two message boxes are answered in advance, Yes first and then No, for the questions
             // the operation asks.
             h.dialogs.answerMsgBox(mb::Yes);
             h.dialogs.answerMsgBox(mb::No);
             stall = h.longestStall([&] { media().Identify_File_Properties(0); });
         },
         [this] {
             EXPECT_EQ(d().TrackTitle[2], "T2");
             // Track 1 was added with 60 + 1 seconds, hence 61.
             EXPECT_EQ(d().TrackDuration[1], Currency::fromInteger(61));
         }},
        {"writing ratings into the files",
         [this] {
             shareTracks(true);
             // The check expects class 5 written into t1 as rating "99", and t0, left unmarked, as
             // "0".
             d().TrackClass[1] = 5;
             h.dialogs.answerMsgBox(mb::Yes);
             stall = h.longestStall([&] { media().MnuMoreSaveFavorWithinFiles_Click(); });
         },
         [this] {
             EXPECT_EQ(h.media.attribute("/share/t1.mp3", "UserRating"), "99");
             EXPECT_EQ(h.media.attribute("/share/t0.mp3", "UserRating"), "0");
         }},
        {"saving the editor's tags",
         [this] {
             shareTracks(true);
             // Seven tag values, the title first; the check expects it both in the file and in the
             // collection's title column.
             state().TagValues = {"Νέος", "A", "B", "1999", "C", "-1", ""};
             std::string path = "/share/t0.mp3";
             std::int32_t err = 0;
             stall = h.longestStall([&] { media().Save_Media_Tags(path, err); });
             EXPECT_EQ(err, 0);
         },
         [this] {
             EXPECT_EQ(h.media.attribute("/share/t0.mp3", "Title"), "Νέος");
             EXPECT_EQ(d().TrackTitle[0], "Νέος");
         }},
        {"importing a playlist",
         [this] {
             // The tracks stay out of the collection, so the playlist import alone is what adds
             // them.
             const std::vector<std::string> paths = shareTracks(false);
             const std::string list =
                 file("lists/share.m3u", paths[0] + "\n" + paths[1] + "\n" + paths[2] + "\n");
             h.dialogs.answerOpen(list);
             stall = h.longestStall([&] { media().Open_Merge_WMP_Playlist(true, false, "", ""); });
         },
         [this] {
             ASSERT_EQ(f1().List2.ListCount(), 3);
             EXPECT_EQ(f1().List2.List(2), "/share/t2.mp3");
             EXPECT_EQ(d().TrackTitle[1], "T1");
             // The class read back from the starting rating "50" is expected to be 3.
             EXPECT_EQ(d().TrackClass[0], 3);
         }},
        {"exporting the collection to the player library",
         [this] {
             shareTracks(true);
             h.dialogs.answerMsgBox(mb::Yes);
             stall = h.longestStall([&] { media().Save_As_WMP_Playlist("share"); });
         },
         [this] {
             // Each file's rating names another class than the unmarked one.
             EXPECT_NE(f1().Text2[0].Text().find("Αλλαγές - Changes : 3"), std::string::npos);
             const auto lists = h->playerLibrary()->getByName("share");
             ASSERT_EQ(lists.size(), 1u);
             ASSERT_EQ(lists[0]->count(), 3);
             EXPECT_EQ(lists[0]->Item(2)->sourceURL(), "/share/t2.mp3");
         }},
    };
    // SetUp runs again before each case, so every case starts from a fresh harness, and
    // SCOPED_TRACE adds the case's name to any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.run();
        // 250 ms is below the 400 ms a single share read sleeps, so any one read made on the
        // window's thread fails this check.
        EXPECT_LT(stall, 250ms) << std::chrono::duration_cast<std::chrono::milliseconds>(stall).count() << " ms";
        c.check();
    }
}

}  // namespace
}  // namespace tarvolin
