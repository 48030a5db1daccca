// A shutdown nobody watches (a signal, the session's end) that comes while a
// question is open (a message box, an input box, a file dialog, the folder
// picker) closes the question as its close box would, lets the operation
// that asked it end, and saves what the program holds then: the next load
// has exactly that.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/unattended_shutdown.h"
#include "playback/playback_fixture.h"
#include "support/playlist_services.h"

namespace tarvolin {
namespace {

struct Session {
    ProgramHarness h{false};
    std::unique_ptr<UnattendedDialogs> dialogs;
    TempDir disk;

    Program& app() { return *h; }
    Form1& f() { return h->Form1; }
    // The program as main() builds it: its dialogs closed by a shutdown
    // nobody watches.
    void build() {
        h.program.reset();
        dialogs = std::make_unique<UnattendedDialogs>(h.dialogs);
        h.build(withPlaylists(h, Services{h.loop, *dialogs, h.engines, h.media, h.desktop, h.tray, {}, {}, ""}));
        dialogs->setProgram(&app());
    }
    std::vector<std::string> files(const std::string& folder, int n) {
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i) {
            paths.push_back(fixtures::writeBytes(disk.makeDir(folder) + "t" + std::to_string(i) + ".mp3", "x"));
            h.media.add(paths.back(), 60 + i, {{"Title", folder + std::to_string(i)}, {"Filesize", "1048576"}});
        }
        return paths;
    }
    // What a load gives back: the collection's name, its tracks and classes.
    std::vector<std::string> held() {
        const CollectionData& d = app().collection.d;
        std::vector<std::string> out{d.CollectionPath, std::to_string(d.TrackCount)};
        for (int i = 0; i < f().List2.ListCount(); ++i)
            out.push_back(f().List2.List(i) + " " + std::to_string(d.TrackClass[static_cast<std::size_t>(i)]));
        return out;
    }
};

struct Question {
    const char* name;
    std::function<void(Session&)> ask;
    const char* kind;    // the dialog open when the shutdown comes
    const char* prompt;  // a part of its text ("" for any)
};

TEST(ShutdownAtQuestion, SavesWhatTheProgramHoldsOnceTheQuestionIsClosed) {
    const std::vector<Question> questions = {
        {"reading the attributes after an add",
         [](Session& r) {
             r.files("new", 12);
             r.f().Dir1.setPath(r.disk.path() + "new");
             r.f().File1.setPath(r.disk.path() + "new");
             r.app().state.ScanFromFileList = false;
             r.app().library.Command4_Click();
         },
         "MsgBox", "Indetification of File Properties"},
        {"naming a new collection",
         [](Session& r) {
             r.h.dialogs.answerMsgBox(mb::Yes);
             r.app().library.mnufilesnew_Click();
         },
         "ShowSave", ""},
        {"saving before a playlist replaces the collection",
         [](Session& r) {
             std::string list;
             for (const std::string& p : r.files("list", 2)) list += p + "\n";
             r.h.dialogs.answerOpen(fixtures::writeBytes(r.disk.file("list.m3u"), list));
             r.app().media.Open_Merge_WMP_Playlist(false, false, "", "");
         },
         "MsgBox", "Do you want to save"},
        {"choosing a collection to open", [](Session& r) { r.app().library.mnuFileOpen_Click(); }, "ShowOpen", ""},
        {"picking a folder", [](Session& r) { r.app().library.Command19_Click(); }, "PickFolder", ""},
        {"the preview's length", [](Session& r) { r.app().playback.MnuMoreDuration_Click(); }, "InputBox", ""},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.name);
        Session r;
        r.build();
        r.app().playback.Form_Load();
        putTracks(r.app(), r.files("a", 20), std::vector<double>(20, 60), 3);
        r.app().Form1.requestUnload(0);
        r.build();
        r.app().playback.Form_Load();
        // A rating not saved yet.
        r.f().Label9[6].Click.raise();

        std::vector<std::string> atQuestion;
        r.h.dialogs.onShow = [&](const DialogCall& call) {
            if (!atQuestion.empty() || call.kind != q.kind || call.prompt.find(q.prompt) == std::string::npos) return;
            atQuestion = r.held();
            // As SIGTERM does in main().
            shutDownUnattended(r.app(), *r.dialogs, 3);
        };
        q.ask(r);
        ASSERT_FALSE(atQuestion.empty());
        const std::vector<std::string> held = r.held();
        r.h.loop.runUntilIdle();
        r.h.dialogs.onShow = nullptr;
        ASSERT_TRUE(r.app().playback.shutDown());

        // The next start has what the program held at its end; a collection
        // it held when the question came and then left has what it had.
        r.build();
        r.app().playback.Form_Load();
        EXPECT_EQ(r.held(), held);
        if (atQuestion.front() != held.front()) {
            r.app().collection.d.CollectionPath = atQuestion.front();
            r.app().collection.Reset_Collection(0);
            r.app().collection.Load_Collection();
            EXPECT_EQ(r.held(), atQuestion);
        }
    }
}

}  // namespace
}  // namespace tarvolin
