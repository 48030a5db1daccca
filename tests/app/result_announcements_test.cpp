// The results the log box or the window shows a sighted user, as a screen
// reader user hears them: each operation's result is announced, in both
// languages.
#include <functional>
#include <string>
#include <vector>

#include "playback/playback_fixture.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

TEST_F(PlaybackTest, EachResultShownIsAnnounced) {
    const std::vector<std::string> paths = startWithTracks(3, 2);
    const char* const titles[] = {"alpha", "beta", "gamma"};
    for (std::size_t i = 0; i < 3; ++i) d().TrackTitle[i] = titles[i];
    std::vector<std::string> said;
    // Every announcement is recorded. Each case clears the record, acts, and then looks for its
    // expected text within any recorded announcement.
    f().announced.listen([&](std::string_view text) { said.emplace_back(text); });
    Library& lib = app().library;
    TempDir dest;

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string heard;
    };
    // The cases run in order on one program, so each one sees the state the earlier ones left. For
    // this reason the search case first clears the filter the filter case set.
    const Case cases[] = {
        {"a filter's count",
         [&] {
             f().Combo4_0[8].setText("beta");
             lib.Gather_Filters();
         },
         "Φιλτραρισμένα Αρχεία - Filtered Files: 1"},
        {"a search's count and the first found",
         [&] {
             f().Combo4_0[8].setText("");
             lib.Gather_Filters();
             f().Text2[4].setText("t1.wav");
             lib.Command17_Click();
         },
         "Βρέθηκαν 1 - Found 1: t1.wav"},
        {"the tag save",
         [&] {
             f().List2.userClick(1);
             f().List2.MouseDown.raise(1, 0, 0.0f, 0.0f);
             f().Text1_0.userEdited("New title");
             lib.Command14_Click();
         },
         "Επιτυχημένη Αποθήκευση - Saving succeded\r\nΑρχείο - File :t1.wav"},
        {"the attribute read's corrections",
         [&] {
             // Two answers are queued for the attribute read's questions, Yes for the first and No
             // for the second.
             h.dialogs.answerMsgBox(mb::Yes);
             h.dialogs.answerMsgBox(mb::No);
             app().media.Identify_File_Properties(0);
         },
         "Διορθώσεις σε Μεγέθη - Corrections on Sizes:"},
        {"the ratings written into the files", [&] { app().media.ReadSave_Favor_In_Files(0, 255); },
         "Αλλαγές - Changes : 0"},
        {"the copy's file count",
         [&] {
             // The copy option is turned on only for this copy and turned off again, so later
             // cases run with it off.
             s().FileCopyReference = true;
             h.dialogs.answerFolder(dest.path());
             lib.MnuFileCopyAll_Click();
             s().FileCopyReference = false;
         },
         "Επιτυχίες - Success : 3"},
        {"the reset",
         [&] {
             h.dialogs.answerMsgBox(mb::Yes);
             lib.mnuFileReset_Click();
         },
         "Μηδενισμός - Reset: Εντάξει...Ok"},
        {"the end of the collection",
         [&] {
             // Four calls, one more than the three tracks, take playback past the end of the
             // collection.
             for (int k = 0; k <= 3; ++k) app().playback.Bres_Kommati();
         },
         "Αναπαράχθηκαν όλα τα αρχεία - Every file has been reproduced"},
        {"the alarm",
         [&] {
             Form5& w = app().Form5;
             app().windows.showSnoozeWindow();
             w.Check2.userClick();
             // Boxes 3 and 4 get "0" and box 5 gets "1" before the snooze is confirmed. run(3000)
             // then lets the alarm fire.
             for (int k = 3; k <= 5; ++k) w.Text1[k].setText(k == 5 ? "1" : "0");
             w.Combo1.setListIndex(2);
             w.Command1[1].Click.raise();
             run(3000);
         },
         "Αρχείο Ξυπνητήρι - File to Snooze: t2.wav"},
    };
    for (const Case& c : cases) {
        said.clear();
        c.act();
        bool heard = false;
        // A case passes when any single announcement contains the expected text. On failure, every
        // announcement heard is printed.
        for (const std::string& text : said) heard = heard || text.find(c.heard) != std::string::npos;
        EXPECT_TRUE(heard) << c.what << ": " << ::testing::PrintToString(said);
    }
}

}  // namespace
}  // namespace tarvolin
