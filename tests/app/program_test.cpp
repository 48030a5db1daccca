// A Program on its program folder, its services and the choice of the
// program folder for an installed or a portable executable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/program_harness.h"

namespace tarvolin {
namespace {

// Sets an environment variable for the length of a test.
class EnvVar {
public:
    // The previous value is remembered only when the variable was set. The destructor then either
    // restores it or removes the variable, so a variable unset before the test is unset after it.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

bool isFolder(const std::string& p) { return std::filesystem::is_directory(p); }

// A player library with no stored playlists: every lookup by name is empty, and a new playlist
// lives only in memory.
class NoLibrary : public PlaylistCollection {
public:
    std::vector<std::shared_ptr<LibraryPlaylist>> getByName(const std::string&) override { return {}; }
    std::shared_ptr<LibraryPlaylist> newPlaylist(const std::string& name) override {
        return std::make_shared<MemoryPlaylist>(name);
    }
};

// h.folder.path() ends in a slash, so removing it gives the same folder without one. Both the
// accessor and state.AppFolder must then show the slash added back once, and a path already ending
// in a slash must not get a second one.
TEST(ProgramFolder, AlwaysEndsInOneSlash) {
    ProgramHarness h(false);
    std::string bare = h.folder.path();
    bare.pop_back();
    Program p1(h.services(), bare);
    EXPECT_EQ(p1.AppFolder(), h.folder.path());
    EXPECT_EQ(p1.state.AppFolder, h.folder.path());

    Program p2(h.services(), h.folder.path());
    EXPECT_EQ(p2.AppFolder(), h.folder.path());
}

TEST(ProgramFolder, EmptyFolderTakesTheExecutablesFolder) {
    ProgramHarness h(false);
    Services s = h.services();
    s.executablePath = h.folder.file("bin/tarvolin");
    // The executable's folder is created so that it exists when the program derives its folder
    // from the executable path.
    h.folder.makeDir("bin");
    Program p(s, "");
    EXPECT_EQ(p.AppFolder(), h.folder.path() + "bin/");
    EXPECT_EQ(p.executablePath(), h.folder.file("bin/tarvolin"));
}

TEST(DefaultAppFolder, IsTheExecutablesFolderWhenItIsWritable) {
    TempDir t;
    // A temporary folder is writable, so an executable directly inside it gives that folder, e.g.
    // t.path() itself.
    EXPECT_EQ(defaultAppFolder(t.file("tarvolin")), t.path());
    t.makeDir("opt/tarvolin");
    EXPECT_EQ(defaultAppFolder(t.file("opt/tarvolin/tarvolin")), t.path() + "opt/tarvolin/");
}

TEST(DefaultAppFolder, AtTheRootIsASingleSlash) {
    if (access("/", W_OK | X_OK) != 0) GTEST_SKIP() << "the root folder is not writable here";
    EXPECT_EQ(defaultAppFolder("/tarvolin"), "/");
}

TEST(DefaultAppFolder, OtherwiseTheUsersDataFolderWhichIsCreated) {
    TempDir t;
    // t/data does not exist beforehand; the check on isFolder below shows that defaultAppFolder
    // creates data/tarvolin/.
    EnvVar xdg("XDG_DATA_HOME", t.path() + "data");
    const std::string expected = t.path() + "data/tarvolin/";
    // The executable's folder does not exist (nor can it be written).
    EXPECT_EQ(defaultAppFolder(t.file("missing/bin/tarvolin")), expected);
    EXPECT_TRUE(isFolder(expected));
    // No executable path at all.
    EXPECT_EQ(defaultAppFolder(""), expected);
}

TEST(DefaultAppFolder, AFolderTheDefaultFileCannotNameIsPassedOver) {
    TempDir t;
    EnvVar xdg("XDG_DATA_HOME", t.path() + "data");
    // Writable, but a newline in its name would split the default file's
    // first line.
    t.makeDir("two\nlines");
    EXPECT_EQ(defaultAppFolder(t.file("two\nlines/tarvolin")), t.path() + "data/tarvolin/");
}

// An installed copy keeps its data at home, also for root, who may write
// into the system's folders.
TEST(DefaultAppFolder, AFolderOfTheSystemIsNeverPortable) {
    TempDir t;
    EnvVar xdg("XDG_DATA_HOME", t.path() + "data");
    // The link reaches /usr/local/bin under a temporary path. Its case, the last in the loop,
    // expects the home data folder even though the path names no system folder itself.
    ASSERT_EQ(::symlink("/usr/local/bin", t.file("link").c_str()), 0);
    for (const std::string& exe : std::vector<std::string>{"/usr/local/bin/tarvolin", "/usr/bin/tarvolin",
                                                           "/usr/games/tarvolin", "/opt/tarvolin", t.file("link/tarvolin")})
        EXPECT_EQ(defaultAppFolder(exe), t.path() + "data/tarvolin/") << exe;
}

TEST(DefaultAppFolder, WithoutXdgDataHomeTheHomesLocalShare) {
    TempDir t;
    EnvVar home("HOME", t.path() + "home");
    // An unset, an empty and a relative XDG_DATA_HOME each fall back to
    // $HOME/.local/share/tarvolin/, which is created.
    for (std::optional<std::string> value : {std::optional<std::string>(), std::optional<std::string>(""),
                                             std::optional<std::string>("relative/data")}) {
        EnvVar xdg("XDG_DATA_HOME", value);
        const std::string folder = defaultAppFolder(t.file("missing/tarvolin"));
        EXPECT_EQ(folder, t.path() + "home/.local/share/tarvolin/") << value.value_or("(unset)");
        EXPECT_TRUE(isFolder(folder));
    }
}

TEST(ProgramServices, AreTheOnesItWasBuiltOn) {
    ProgramHarness h;
    Program& p = *h;
    // The program's own code yields through them.
    h.loop.advance(5);
    EXPECT_EQ(p.loop().tickCount(), 5);
    p.dialogs().MsgBox("?");
    EXPECT_EQ(h.dialogs.calls("MsgBox").size(), 1u);
    EXPECT_EQ(&p.engines(), &h.engines);
    EXPECT_EQ(&p.mediaReader(), &h.media);
    EXPECT_EQ(&p.desktop(), &h.desktop);
    EXPECT_EQ(&p.tray(), &h.tray);
    EXPECT_EQ(p.playerLibrary(), nullptr);
    // The subsystems belong to this program.
    EXPECT_EQ(&p.playback.app, &p);
    EXPECT_EQ(&p.media.app, &p);
    EXPECT_EQ(&p.library.app, &p);
    EXPECT_EQ(&p.windows.app, &p);
}

TEST(ProgramServices, ThePlayerLibraryIsMadeInTheProgramFolder) {
    ProgramHarness h(false);
    std::string askedFolder;
    int made = 0;
    Services s = h.services();
    // The factory records the folder it was given and how often it was called, so the test can
    // check it runs exactly once per build.
    s.makeLibrary = [&](const std::string& folder) -> std::unique_ptr<PlaylistCollection> {
        askedFolder = folder;
        ++made;
        return std::make_unique<NoLibrary>();
    };
    Program& p = h.build(s);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(askedFolder, h.folder.path() + "tarvolin_library/");
    ASSERT_NE(p.playerLibrary(), nullptr);
    // Form1's player control is given the very collection the program holds, not a second one.
    EXPECT_EQ(p.Form1.WindowsMediaPlayer2.playlistCollection(), p.playerLibrary());
}

TEST(ProgramServices, EachProgramDrawsTheSameUnseededSequence) {
    ProgramHarness a, b;
    // Two fresh programs yield equal draws, so each generator starts from the same fixed state.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a->random.Rnd(), b->random.Rnd());
    // Drawing in one program does not move the other's generator.
    const float next = a->random.Rnd();
    EXPECT_EQ(b->random.Rnd(), next);
}

}  // namespace
}  // namespace tarvolin
