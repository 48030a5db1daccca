// Reading the media files' attributes into the collection.
#include <algorithm>
#include <filesystem>

#include "collection/store_files.h"
#include "media/media_files.h"
#include "media_source_fixture.h"
#include "platform/tags/tag_media.h"

namespace tarvolin {
namespace {

// Fixture over MediaSourceTest: each test appends tracks to the collection, gives their attributes
// to the fake media layer h.media, and then drives Identify_File_Properties through identify,
// whose dialog answers must be queued before the call.
class ReadAttributesTest : public MediaSourceTest {
protected:
    // Appends path as a track and registers its duration in seconds and its attribute map with
    // h.media; returns the new track's row as the last index of List2, so the first call in a
    // fresh collection returns 0.
    int track(const std::string& path, double seconds = 0, std::map<std::string, std::string> attrs = {}) {
        EXPECT_TRUE(media().appendTrack(path));
        h.media.add(path, seconds, std::move(attrs));
        return f1().List2.ListCount() - 1;
    }
    // Runs the reading, answering its question and the save question.
    void identify(int onlyUnread, int save = mb::No) {
        // The answers are queued in the order the run asks: Yes to its opening question first,
        // then save for the closing offer; onlyUnread -1 reads only tracks not yet read and 0
        // reads every track, as the tests below rely on.
        h.dialogs.answerMsgBox(mb::Yes);
        h.dialogs.answerMsgBox(save);
        media().Identify_File_Properties(onlyUnread);
    }
    // Text of row in column list c; the tests read column 1 as the class letter, 2 as the
    // duration, 3 as the size and 4 as the bit rate.
    std::string column(int c, int row) { return f1().List3_0[c].List(row); }
    // Lets expected seconds and megabytes be compared with the Currency values of the tables.
    static Currency money(double v) { return Currency::fromDouble(v); }
};

// Worked numbers: 3725.5 s is 1 h 2 min 5.5 s and 3726.5 s is 1 h 2 min 6.5 s, both shown as 06;
// 128000 bit/s over 1024 gives 125; 1073741824 bytes are 1024 MB, shown as 01.00Gb, while
// 1048576000 bytes are 1000 MB and stay in Mb.
TEST_F(ReadAttributesTest, ValuesTablesAndColumns) {
    track("/m/a.mp3", 3725.5,
          {{"Bitrate", "128000"}, {"Artist", "Άρτιστ"}, {"Album", "Al"}, {"Genre", "Rock"}, {"Title", "T"},
           {"WM/Year", "1999"}, {"Filesize", "1073741824"}});
    track("/m/b.mp3", 3726.5, {{"Filesize", "1048576000"}});
    track("/m/missing.mp3");
    // Forgetting the path after it was added makes the media layer unable to read the third file.
    h.media.forget("/m/missing.mp3");
    // A preset bit rate on the second track, whose attributes hold none, shows that the read
    // leaves the table value alone.
    d().TrackBitrate[1] = 77;
    // Every track is unread at this point, so the only-unread mode still reads all three.
    identify(-1);

    EXPECT_EQ(d().TrackDuration[0], money(3725.5));
    EXPECT_EQ(column(2, 0), "01:02:06");
    EXPECT_EQ(column(2, 1), "01:02:06");  // halves go to the even second
    EXPECT_EQ(d().TrackBitrate[0], 125);
    EXPECT_EQ(column(4, 0), "125");
    EXPECT_EQ(d().TrackBitrate[1], 77);  // no bit rate keeps the table's value
    EXPECT_EQ(column(4, 1), "000");
    EXPECT_EQ(d().TrackArtist[0], "Άρτιστ");
    EXPECT_EQ(d().TrackAlbum[0], "Al");
    EXPECT_EQ(d().TrackGenre[0], "Rock");
    EXPECT_EQ(d().TrackTitle[0], "T");
    EXPECT_EQ(d().TrackYear[0], "1999");
    EXPECT_EQ(d().TrackSize[0], money(1024));
    EXPECT_EQ(column(3, 0), "01.00Gb");
    EXPECT_EQ(column(3, 1), "1000.00Mb");
    // A file the media layer cannot read gives empty values.
    EXPECT_EQ(d().TrackDuration[2], Currency{});
    EXPECT_EQ(column(3, 2), "00.00Mb");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(d().TrackInfoRead[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(d().TrackSaved[static_cast<std::size_t>(i)]);
    }
    // 2024 MB is 1024 + 1000 + 0 and 7452 s is 3725.5 + 3726.5; no track has a rating, so class 0
    // counts all three.
    EXPECT_EQ(d().TotalSize, money(2024));
    EXPECT_EQ(d().TotalDuration, money(7452));
    EXPECT_EQ(d().ClassCount[0], 3);
    EXPECT_EQ(d().ClassSize[0], money(2024));
    expectConsistent();

    // The closing log, newest line first.
    const std::string& log = f1().Text2[0].Text();
    // Two durations were corrected, the unreadable file giving none, and one bit rate, the second
    // track having no bit rate attribute.
    EXPECT_EQ(log.find("Διορθώσεις στη Διάρκεια - Corrections in Duration: 2\r\n"
                       "Διορθώσεις σε Δειγματοληψία - Corrections in Bitrate: 1\r\n"),
              0u)
        << log;
    EXPECT_NE(log.find(" -> Διορθώσεις σε Μεγέθη - Corrections on Sizes: 3\r\nΕντάξει...Ok\r\n"), std::string::npos);
    EXPECT_NE(log.find("-> Υπολογισμός - Calculating... :  - 0"), std::string::npos);

    // The window and the run's guards are back; the save was offered.
    EXPECT_TRUE(f1().Enabled());
    EXPECT_TRUE(f1().MnuSystemTray.Enabled());
    EXPECT_TRUE(f1().List3_0[2].Visible());
    // Busy is cleared and exactly one save question was asked, answered No by identify's default.
    EXPECT_FALSE(state().Busy);
    EXPECT_EQ(msgBoxesWith("Do you want to save the present collection?"), 1);
}

// Ratings from the UserRating attribute map to classes as listed: 0 to 0, 12 to 1, 13 to 2, 50 to
// 3, 63 to 4, 87 and 99 to 5; each track starts at class 2 with letter C so that any change shows.
TEST_F(ReadAttributesTest, RatingsFromTheFiles) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"50", 3}, {"87", 5}, {"12", 1}, {"0", 0}, {"99", 5}, {"13", 2}, {"63", 4}};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const int i = track("/r/" + std::to_string(k), 1, {{"UserRating", cases[k].first}});
        // The table value and the column letter are both preset, since the test checks both
        // afterwards.
        d().TrackClass[static_cast<std::size_t>(i)] = 2;
        f1().List3_0[1].setList(i, "C");
    }
    // No rating, or one outside 0 to 99, or not a number: the class stays.
    for (const char* kept : {"", "150", "-1", "abc"}) {
        const int i = track(std::string("/keep/") + kept, 1, {{"UserRating", kept}});
        // Each kept case starts at class 4 with letter A, so a rating wrongly taken would show.
        d().TrackClass[static_cast<std::size_t>(i)] = 4;
        f1().List3_0[1].setList(i, "A");
    }
    // With these two switches the file ratings replace the classes; the next test shows the other
    // settings leaving classes alone.
    state().ReadRatingsFromFiles = true;
    state().KeepRatings = false;
    identify(0);

    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(d().TrackClass[k], cases[k].second) << cases[k].first;
        EXPECT_EQ(column(1, static_cast<int>(k)), storefiles::classLetter(cases[k].second));
    }
    for (std::size_t k = cases.size(); k < cases.size() + 4; ++k) EXPECT_EQ(d().TrackClass[k], 4);
    // Class 5 holds 87 and 99, class 4 holds 63 plus the four kept tracks, and class 0 holds the
    // rating 0.
    EXPECT_EQ(d().ClassCount[5], 2);
    EXPECT_EQ(d().ClassCount[4], 5);
    EXPECT_EQ(d().ClassCount[0], 1);

    // The menu command recounts from the class column: the file's ratings
    // survive it.
    h.dialogs.answerMsgBox(mb::Yes);
    h.dialogs.answerMsgBox(mb::No);
    h.dialogs.answerMsgBox(mb::No);  // no new filters
    media().MnuMoreFileSizesAll_Click();
    // The class read from the file (50, class 3) survives the recount, as does the class 5 count.
    EXPECT_EQ(d().TrackClass[0], 3);
    EXPECT_EQ(d().ClassCount[5], 2);
}

TEST_F(ReadAttributesTest, KeptRatingsOrRatingsNotReadLeaveTheClasses) {
    const int i = track("/k/a.mp3", 1, {{"UserRating", "99"}});
    d().TrackClass[0] = 1;
    f1().List3_0[1].setList(i, "X");
    state().ReadRatingsFromFiles = true;
    state().KeepRatings = true;
    // KeepRatings on: the file's 99 does not replace class 1.
    identify(0);
    EXPECT_EQ(d().TrackClass[0], 1);
    state().ReadRatingsFromFiles = false;
    state().KeepRatings = false;
    // With reading switched off the class also stays, and the counts follow the table: one track
    // in class 1, none in class 0.
    identify(0);
    EXPECT_EQ(d().TrackClass[0], 1);
    EXPECT_EQ(d().ClassCount[1], 1);
    EXPECT_EQ(d().ClassCount[0], 0);
}

TEST_F(ReadAttributesTest, OnlyUnreadTracksAndTotalsOverAll) {
    track("/u/a.mp3", 60, {{"Filesize", "1048576"}});
    identify(-1);
    // Track a is already read, so its changed size must not reach the table; the second run asks
    // the media layer for b only, seen as a single extra newMediaCalls.
    h.media.set("/u/a.mp3", "Filesize", "2097152");  // not read again
    track("/u/b.mp3", 30, {{"Filesize", "1048576"}});
    const int before = h.media.newMediaCalls;
    identify(-1);
    EXPECT_EQ(h.media.newMediaCalls - before, 1);
    EXPECT_EQ(d().TrackSize[0], money(1));
    // Totals are rebuilt over every track, not added onto the first run's: 1 + 1 MB, 60 + 30 s,
    // and two tracks in class 0 rather than three.
    EXPECT_EQ(d().TotalSize, money(2));
    EXPECT_EQ(d().TotalDuration, money(90));
    EXPECT_EQ(d().ClassCount[0], 2);  // each track once
    EXPECT_EQ(d().ClassDuration[0], money(90));

    // A second "Continue" reads nothing, rewrites no column, keeps the totals.
    const std::string size = column(3, 1);
    identify(-1);
    EXPECT_EQ(h.media.newMediaCalls - before, 1);
    EXPECT_EQ(column(3, 1), size);
    EXPECT_EQ(d().TotalSize, money(2));
    EXPECT_NE(f1().Text2[0].Text().find("Corrections on Sizes: 0"), std::string::npos);
}

TEST_F(ReadAttributesTest, EscStopsTheRunAndContinueReadsTheRest) {
    for (int i = 0; i < 5; ++i) track("/c/" + std::to_string(i), 10);
    // A known interval is set first so the test can check that the run raises it and then restores
    // it.
    f1().Timer1.setInterval(1000);
    int yields = 0;
    // Each yield of the run's loop calls this hook: the first checks the timer interval during the
    // run, the twentieth raises key 27 through KeyDown to stop the run partway.
    h.loop.onYield = [&] {
        if (++yields == 20) {
            int esc = 27;
            f1().KeyDown.raise(esc, 0);
        }
        if (yields == 1) {
            EXPECT_EQ(f1().Timer1.Interval(), 10000);
        }
    };
    identify(0);
    h.loop.onYield = nullptr;
    // AbortKey is back to 0 after the stopped run, and the later Continue run reads every
    // remaining track.
    EXPECT_EQ(state().AbortKey, 0);
    int read = 0;
    for (int i = 0; i < 5; ++i) read += d().TrackInfoRead[static_cast<std::size_t>(i)] ? 1 : 0;
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 5);
    EXPECT_EQ(f1().Timer1.Interval(), 1000);
    EXPECT_TRUE(f1().Enabled());
    EXPECT_TRUE(f1().List3_0[0].Visible());
    // The closing log replaced the cancel line; the totals cover what was read.
    EXPECT_EQ(f1().Text2[0].Text().find("Ακυρώθηκε - Canceled"), std::string::npos);
    // The duration total covers only the tracks read, 10 s each, while the class count covers all
    // five tracks.
    EXPECT_EQ(d().TotalDuration, money(10.0 * read));
    EXPECT_EQ(d().ClassCount[0], 5);

    // Continue (-1) reads only the rest, bringing the total to 5 × 10 = 50 s.
    identify(-1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(d().TrackInfoRead[static_cast<std::size_t>(i)]);
    EXPECT_EQ(d().TotalDuration, money(50));
}

// A file on a share that is away keeps what its track held (a full run
// included, which empties the tables first), and its folder is told; a
// file that is gone from its folder reads as empty, as before.
TEST_F(ReadAttributesTest, FilesThatCannotBeReachedKeepTheirValues) {
    // Each mode runs on a freshly built harness with SetUp called again, so the second pass does
    // not see the first pass's collection.
    for (const int onlyUnread : {0, -1}) {
        SCOPED_TRACE(onlyUnread);
        h.build();
        SetUp();
        track("/share/a.mp3", 60, {{"Filesize", "1048576"}, {"Artist", "Α"}, {"UserRating", "99"}});
        track("/share/b.mp3", 30, {{"Filesize", "2097152"}, {"Title", "Β"}});
        track("/here/c.mp3", 90, {{"Filesize", "3145728"}});
        state().ReadRatingsFromFiles = true;
        state().KeepRatings = false;
        // A first full run reads all three tracks, giving track a class 5 from its rating 99.
        identify(0);
        // Track b is then reclassed to 4 and marked unread, so the only-unread run tries b and
        // skips a.
        d().TrackClass[1] = 4;
        f1().List3_0[1].setList(1, "A");
        d().TrackInfoRead[1] = false;
        // Both share files are marked unreachable, while c is forgotten, which the media layer
        // treats as a missing file rather than an unreachable one.
        h.media.find("/share/a.mp3")->unreachable = true;
        h.media.find("/share/b.mp3")->unreachable = true;
        h.media.forget("/here/c.mp3");
        identify(onlyUnread);

        EXPECT_EQ(d().TrackDuration[0], money(60));
        EXPECT_EQ(d().TrackSize[0], money(1));
        EXPECT_EQ(d().TrackArtist[0], "Α");
        EXPECT_EQ(d().TrackClass[0], 5);
        EXPECT_EQ(d().TrackInfoRead[0], true);
        EXPECT_EQ(d().TrackDuration[1], money(30));
        EXPECT_EQ(d().TrackTitle[1], "Β");
        EXPECT_EQ(d().TrackClass[1], 4);
        EXPECT_EQ(d().TrackInfoRead[1], false);
        EXPECT_EQ(column(2, 1), "00:00:30");
        EXPECT_EQ(column(3, 1), "02.00Mb");
        // Only the full run tries c again, and the missing file gives empty values.
        if (onlyUnread == 0) {
            EXPECT_EQ(d().TrackSize[2], Currency{});
            EXPECT_EQ(d().TrackDuration[2], Currency{});
        }
        EXPECT_EQ(d().TotalSize, d().TrackSize[0] + d().TrackSize[1] + d().TrackSize[2]);
        EXPECT_EQ(d().ClassCount[5], 1);
        EXPECT_EQ(d().ClassCount[4], 1);
        expectConsistent();
        // The full run tries both share files and counts 2; the only-unread run tries b alone and
        // counts 1.
        const std::string told = "The folder /share cannot be reached. Files that kept their values : " +
                                 std::string(onlyUnread == 0 ? "2" : "1");
        EXPECT_NE(f1().Text2[0].Text().find(told), std::string::npos) << f1().Text2[0].Text();
    }
}

TEST_F(ReadAttributesTest, NoOrAnEmptyCollectionChangesNothing) {
    // Without tracks the run ends after its opening question: one message box and no save
    // question.
    h.dialogs.answerMsgBox(mb::Yes);
    media().Identify_File_Properties(0);
    EXPECT_EQ(h.dialogs.calls("MsgBox").size(), 1u);  // no save offered
    EXPECT_FALSE(state().Busy);

    track("/n/a.mp3", 10);
    // Answering No to the opening question reads nothing: the track stays unread and the media
    // layer is never asked.
    h.dialogs.answerMsgBox(mb::No);
    media().Identify_File_Properties(0);
    EXPECT_FALSE(d().TrackInfoRead[0]);
    EXPECT_EQ(h.media.newMediaCalls, 0);
    EXPECT_FALSE(state().Busy);
}

TEST_F(ReadAttributesTest, TheRatingSwitchesOfTheMenu) {
    MenuItem& read = f1().MnuMoreFileSizesReadRatings;
    MenuItem& keep = f1().MnuMoreFileSizesKeepRatings;
    read.setChecked(false);
    state().ReadRatingsFromFiles = false;
    // Switching reading on enables the keep switch and shows one warning box with OK and an
    // exclamation icon; switching it off disables keep and shows no further box.
    read.Click.raise();
    EXPECT_TRUE(state().ReadRatingsFromFiles);
    EXPECT_TRUE(read.Checked());
    EXPECT_TRUE(keep.Enabled());
    ASSERT_EQ(h.dialogs.calls("MsgBox").size(), 1u);
    EXPECT_EQ(h.dialogs.calls("MsgBox")[0].buttons, mb::OKOnly + mb::Exclamation);
    EXPECT_NE(h.dialogs.calls("MsgBox")[0].prompt.find("συλλογή σας ίσως να χαθούν, αν δεν είχατε ενεργοποιήσει την επιλογή "
                                                       "<Σώζε Προτιμήσεις εντός Αρχείων> - If you choose"),
              std::string::npos);
    read.Click.raise();
    EXPECT_FALSE(state().ReadRatingsFromFiles);
    EXPECT_FALSE(keep.Enabled());
    EXPECT_EQ(h.dialogs.calls("MsgBox").size(), 1u);

    const bool was = keep.Checked();
    // Keep is enabled by hand before its click; the click flips both its check mark and
    // KeepRatings.
    keep.setEnabled(true);
    keep.Click.raise();
    EXPECT_EQ(keep.Checked(), !was);
    EXPECT_EQ(state().KeepRatings, !was);
}

// Real files through the media layer on TagLib and libavformat.
TEST_F(ReadAttributesTest, RealFilesThroughTheTagReader) {
    TagMediaReader reader;
    Services services = h.services();
    // The harness is rebuilt with every service as before except the media reader, which becomes
    // TagMediaReader, and the last three members given empty values.
    Services real{services.loop, services.dialogs, services.engines, reader, services.desktop, services.tray, {}, {}, ""};
    h.build(real);
    h->playback.Init_Defaults();

    fixtures::Mp3Options mp3;
    mp3.seconds = 2.0;
    mp3.kbps = 128;
    fixtures::Id3Tag tag;
    tag.title = "Καλημέρα";
    tag.artist = "Artist";
    tag.album = "Album";
    tag.genre = "Rock";
    tag.year = "2001";
    // The POPM entry with value 196 is expected to put the first track in class 4, letter A.
    tag.popm.push_back({"Windows Media Player 9 Series", 196, 3});
    mp3.id3 = tag;
    disk.makeDir("real");
    const std::string rated = fixtures::writeMp3(disk.file("real/rated.mp3"), mp3);
    fixtures::WavOptions wav;
    wav.pcm.seconds = 1.0;
    wav.info = fixtures::InfoTag{"Wave title", "Wave artist", "", "", "", ""};
    const std::string wave = fixtures::writeWav(disk.file("real/wave.wav"), wav);
    // The garbage and empty files must not stop the run: the garbage file gives an empty title and
    // the empty file a zero duration.
    const std::string garbage = fixtures::writeGarbage(disk.file("real/garbage.mp3"), 5000);
    const std::string empty = fixtures::writeEmpty(disk.file("real/empty.wav"));
    for (const std::string& p : {rated, wave, garbage, empty}) ASSERT_TRUE(h->media.appendTrack(p));
    const auto before = snapshot();

    h->state.ReadRatingsFromFiles = true;
    h->state.KeepRatings = false;
    h.dialogs.answerMsgBox(mb::Yes);
    h.dialogs.answerMsgBox(mb::No);
    h->media.Identify_File_Properties(0);

    CollectionData& data = h->collection.d;
    EXPECT_EQ(data.TrackTitle[0], "Καλημέρα");
    EXPECT_EQ(data.TrackArtist[0], "Artist");
    EXPECT_EQ(data.TrackYear[0], "2001");
    EXPECT_EQ(data.TrackClass[0], 4);
    EXPECT_EQ(h->Form1.List3_0[1].List(0), "A");
    EXPECT_NEAR(data.TrackDuration[0].toDouble(), fixtures::mp3Duration(mp3), 0.1);
    // The 128 kbps stream gives 125, the same division by 1024 as the first test's 128000.
    EXPECT_EQ(data.TrackBitrate[0], 125);
    EXPECT_EQ(h->Form1.List3_0[2].List(0), "00:00:02");
    EXPECT_GT(data.TrackSize[0], Currency{});
    EXPECT_EQ(data.TrackTitle[1], "Wave title");
    EXPECT_NEAR(data.TrackDuration[1].toDouble(), 1.0, 0.05);
    EXPECT_EQ(data.TrackClass[1], 0);
    EXPECT_EQ(data.TrackTitle[2], "");
    EXPECT_EQ(data.TrackDuration[3], Currency{});
    // Only the rated MP3 is in class 4; the wave, garbage and empty files stay in class 0.
    EXPECT_EQ(data.ClassCount[4], 1);
    EXPECT_EQ(data.ClassCount[0], 3);
    // Reading changes nothing on disk.
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace tarvolin
