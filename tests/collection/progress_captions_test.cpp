// The play-progress captions of the main and compact windows.
#include "collection/store_fixture.h"

namespace tarvolin {
namespace {

class ProgressCaptionsTest : public StoreTest {
protected:
    // Form4 is the compact window, whose captions are checked beside those of the main window.
    Form4& compact() { return app().Form4; }
    // Ten spaces separate the current, total and remaining figures in the Label3 caption.
    const std::string ten = std::string(10, ' ');
};

TEST_F(ProgressCaptionsTest, EmptyListClearsOnlyTheMainFileBox) {
    d().PlayedTotal = money(77);
    d().CollectionPath = "/data/rock.tlf";
    f1().Text6.setText("/old/file.mp3");
    compact().Text6.setText("/old/file.mp3");
    // With no tracks only the main window's Text6 is cleared, the compact one keeps its text, and
    // PlayedTotal is left as it was.
    store().Etiketes_Synol_Songs();

    EXPECT_EQ(f1().Text6.Text(), "");
    EXPECT_EQ(compact().Text6.Text(), "/old/file.mp3");
    EXPECT_EQ(f1().Label6.Caption(), "");
    EXPECT_EQ(compact().Label6.Caption(), "");
    EXPECT_EQ(f1().Label3[0].Caption(),
              "Τρέχων - Current: 0" + ten + "Όλα - Total: 0" + ten + "Εναπομείναντα - Remaining: 0");
    EXPECT_EQ(compact().Label3.Caption(), f1().Label3[0].Caption());
    EXPECT_EQ(f1().Caption(), "TARVOLIN ---> /data/rock.tlf [00.00%]");
    EXPECT_EQ(d().PlayedTotal, money(77));
}

TEST_F(ProgressCaptionsTest, CountsPlayedTracksUpToThePlayedCount) {
    addTrack("/m/0.mp3", 5, 100, 1, 1);
    addTrack("/m/1.mp3", 4, 200, 1, 3);  // played later in a history walked back
    addTrack("/m/2.mp3", 0, 400, 1, 2);
    addTrack("/m/3.mp3", 0, 800, 1, 0);
    d().PlayedCount = 2;
    d().MaxPlayedCount = 3;
    d().CollectionPath = "/data/rock.tlf";
    store().Etiketes_Synol_Songs();

    // Only marks 1..PlayedCount count, so tracks with marks 1 (100) and 2 (400) sum to 500, while
    // mark 3 (200) is left out.
    EXPECT_EQ(d().PlayedTotal, money(500));
    // PlayedCount 2 below MaxPlayedCount 3 means backtracking, shown as their difference, -1. The
    // percentage is 2 played of 4 = 50.00%.
    EXPECT_EQ(f1().Label6.Caption(),
              "Σειριακή Αναπαραγωγή [σε οπισθοδρόμηση] -> [-1] <- Serial Play [in backtracking]");
    EXPECT_EQ(f1().Label3[0].Caption(),
              "Τρέχων - Current: 2" + ten + "Όλα - Total: 4" + ten + "Εναπομείναντα - Remaining: 2");
    EXPECT_EQ(f1().Caption(), "TARVOLIN ---> /data/rock.tlf [50.00%]");

    d().MaxPlayedCount = 2;
    app().state.ShuffleOn = true;
    // Once the counts are equal and shuffle is on, both windows show the shuffle caption.
    store().Etiketes_Synol_Songs();
    EXPECT_EQ(f1().Label6.Caption(), "Τυχαία Αναπαραγωγή - Suffle Play");
    EXPECT_EQ(compact().Label6.Caption(), "Τυχαία Αναπαραγωγή - Suffle Play");
}

TEST_F(ProgressCaptionsTest, ChosenClassesShowTheirOwnFiguresFirst) {
    addTrack("/m/0.mp3", 5, 100, 1, 1);
    addTrack("/m/1.mp3", 5, 100, 1, 0);
    addTrack("/m/2.mp3", 2, 100, 1, 2);
    addTrack("/m/3.mp3", 5, 100, 1, 0);
    d().PlayedCount = 2;
    d().MaxPlayedCount = 2;
    d().CollectionPath = "/c.tlf";
    d().PlayClassOn[5] = -1;
    // Calc_Favor_Totals must run before the captions so the chosen-class figures are current.
    // Class 5 holds 3 tracks with one played (1/3 = 33.33%), and the whole collection follows in
    // brackets (2/4 = 50.00%).
    store().Calc_Favor_Totals();
    store().Etiketes_Synol_Songs();

    EXPECT_EQ(f1().Label3[0].Caption(), "Τρέχων - Current: 1 [2]" + ten + "Όλα - Total: 3 [4]" + ten +
                                            "Εναπομείναντα - Remaining: 2 [2]");
    EXPECT_EQ(f1().Caption(), "TARVOLIN ---> /c.tlf [33.33%]  [50.00%]");

    // Chosen classes that hold no track.
    d().PlayClassOn[5] = 0;
    // A chosen class with no tracks shows zeros and 00.00%, while the bracketed whole-collection
    // figures stay.
    d().PlayClassOn[3] = -1;
    store().Calc_Favor_Totals();
    store().Etiketes_Synol_Songs();
    EXPECT_EQ(f1().Caption(), "TARVOLIN ---> /c.tlf [00.00%]  [50.00%]");
    EXPECT_EQ(f1().Label3[0].Caption(), "Τρέχων - Current: 0 [2]" + ten + "Όλα - Total: 0 [4]" + ten +
                                            "Εναπομείναντα - Remaining: 0 [2]");
}

TEST_F(ProgressCaptionsTest, LongPathsAreCutInTheMiddle) {
    addTrack("/m/0.mp3", 0, 100, 1, 1);
    d().PlayedCount = 1;
    d().MaxPlayedCount = 1;
    std::string path = "/" + std::string(100, 'a') + "/rock.tlf";
    path += std::string(110 - path.size(), 'z');
    ASSERT_EQ(path.size(), 110u);
    d().CollectionPath = path;
    store().Etiketes_Synol_Songs();

    // A 110-character path keeps its first 40 and last 65 characters joined by "....." and gains a
    // trailing space. The compact caption then keeps 38 and 56 characters of that, joined by "
    // ...... ".
    const std::string expected =
        "TARVOLIN ---> " + path.substr(0, 40) + "....." + path.substr(110 - 65) + " [100.00%] ";
    EXPECT_EQ(f1().Caption(), expected);
    EXPECT_EQ(compact().Caption(), expected.substr(0, 38) + " ...... " + expected.substr(expected.size() - 56));

    d().CollectionPath = path.substr(1);  // 109 characters: shown whole
    store().Etiketes_Synol_Songs();
    EXPECT_EQ(f1().Caption(), "TARVOLIN ---> " + path.substr(1) + " [100.00%]");
}

TEST_F(ProgressCaptionsTest, TheCurrentFileNameIsSelected) {
    addTrack("/μουσική/τραγούδι.mp3", 0, 100, 1, 1);
    d().PlayedCount = 1;
    d().MaxPlayedCount = 1;
    d().CurrentFile = "/μουσική/τραγούδι.mp3";
    store().Etiketes_Synol_Songs();
    EXPECT_EQ(f1().Text6.Text(), d().CurrentFile);
    // Selection is counted in characters, not UTF-8 bytes: "/μουσική/" is 9 characters and
    // "τραγούδι.mp3" 12, so the file name is what gets selected.
    EXPECT_EQ(f1().Text6.SelStart(), 9);
    EXPECT_EQ(f1().Text6.SelLength(), 12);
    EXPECT_EQ(compact().Text6.Text(), d().CurrentFile);
    EXPECT_EQ(compact().Text6.SelStart(), 9);
    EXPECT_EQ(compact().Text6.SelLength(), 12);

    d().CurrentFile.clear();
    store().Etiketes_Synol_Songs();
    EXPECT_EQ(f1().Text6.Text(), "");
    EXPECT_EQ(f1().Text6.SelLength(), 0);
}

// A change of track is told once, by its file's name, in the player window
// shown; the captions made again for the same track tell nothing.
TEST_F(ProgressCaptionsTest, AChangeOfTrackIsToldOnceByItsName) {
    // Step 1 announces one.mp3 in the main window, since the compact window is hidden. Step 3
    // announces two.mp3 in the compact window, now shown. Steps 2 and 4 repeat a track and
    // announce nothing.
    addTrack("/m/one.mp3", 0, 100, 1, 1);
    addTrack("/m/two.mp3", 0, 100, 1, 2);
    d().PlayedCount = 1;
    d().MaxPlayedCount = 2;
    std::vector<std::string> said;
    f1().announced.listen([&said](std::string_view text) { said.push_back("main: " + std::string(text)); });
    compact().announced.listen([&said](std::string_view text) { said.push_back("compact: " + std::string(text)); });
    const struct {
        const char* file;
        bool compactShown;
    } steps[] = {{"/m/one.mp3", false}, {"/m/one.mp3", false}, {"/m/two.mp3", true}, {"/m/two.mp3", true}};
    for (const auto& step : steps) {
        compact().setVisible(step.compactShown);
        d().CurrentFile = step.file;
        store().Etiketes_Synol_Songs();
    }
    EXPECT_EQ(said, (std::vector<std::string>{"main: one.mp3", "compact: two.mp3"}));
}

}  // namespace
}  // namespace tarvolin
