/*
 * Builds one running program from its services. The program folder comes first, then the module
 * state, the operation watch that counts yields, file work, the player library, the windows and
 * the subsystems, in the order the header declares the members. The constructor then gives every
 * form the message loop, attaches an engine or the media reader to each player, and has each
 * subsystem wire its events. defaultAppFolder takes the executable's folder when that is allowed,
 * else a per-user data folder.
 */
#include "app/program.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "collection/store_files.h"

namespace tarvolin {

namespace {

std::string homeFolder() {
    // HOME is used when it is set and non-empty, then the home folder of the password entry, and
    // /tmp only when both fail.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// A folder of the system's, where an installed copy lives (under /usr,
// /usr/local or /opt), by its own name or the one its links lead to.
bool isSystemFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // Both the path as given and its resolved form are tested, so a link elsewhere that leads into
    // /opt still counts; a failed resolution gives an empty path, which matches no root.
    for (const std::filesystem::path& name : {folder, std::filesystem::weakly_canonical(folder, ec)}) {
        const std::string text = name.lexically_normal().string();
        // The check with "/" added matches "/usr/local/bin" but not "/usrdata", so "/usr/local"
        // needs no entry of its own.
        for (const std::string root : {"/usr", "/opt"})
            if (text == root || text.rfind(root + "/", 0) == 0) return true;
    }
    return false;
}

}  // namespace

std::string defaultAppFolder(const std::string& executablePath) {
    if (!executablePath.empty()) {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::absolute(executablePath, ec);
        // An executable path that cannot be made absolute falls through to the per-user folder.
        if (!ec) {
            const std::string folder = exe.parent_path().string();
            // A copy is portable only where its user may write and the system
            // keeps none of its own programs, so that every user of an
            // installed copy, root too, keeps the data at home. The default
            // file must be able to name collections in it.
            if (!folder.empty() && storefiles::fitsTextLine(folder) && !isSystemFolder(folder) &&
                std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK | X_OK) == 0) {
                return storefiles::asFolder(folder);
            }
        }
    }
    std::string base;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification requires.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        base = data;
    } else {
        base = homeFolder() + "/.local/share";
    }
    std::string folder = storefiles::asFolder(storefiles::asFolder(base) + "tarvolin");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

ModuleState Program::initialState(const Services& services, const std::string& appFolder) {
    ModuleState s;
    s.AppFolder = appFolder.empty() ? defaultAppFolder(services.executablePath) : storefiles::asFolder(appFolder);
    return s;
}

// Members are built in declaration order: state comes before operations_, which binds to
// state.AbortKey, and before playerLibrary_, which uses state.AppFolder, so reordering the
// header's members would break these.
Program::Program(const Services& services, const std::string& appFolder)
    : services_(services),
      state(initialState(services, appFolder)),
      operations_(services.loop, services.dialogs, state.AbortKey),
      fileWork_(operations_.loop()),
      playerLibrary_(services.makeLibrary ? services.makeLibrary(state.AppFolder + "tarvolin_library/")
                                          : nullptr),
      collection(*this),
      playback(*this),
      media(*this),
      library(*this),
      windows(*this) {
    // Forms get the service loop itself rather than the counting wrapper.
    for (Form* f : forms()) f->setLoop(&services_.loop);
    // While a shutdown is held, file work is told that it should hurry.
    fileWork_.hurry = [this] { return operations_.holding(); };
    attachPlayers();
    wireEvents();
}

Program::~Program() = default;

std::vector<Form*> Program::forms() {
    return {&Form1, &Form2, &Form3, &Form4, &Form5, &frmSplash};
}

void Program::announce(const std::string& text) {
    (Form4.Visible() ? static_cast<Form&>(Form4) : static_cast<Form&>(Form1)).announce(text);
}

void Program::attachPlayers() {
    EngineFactory& factory = services_.engines;
    MediaReader* reader = &services_.media;
    Form1.WindowsMediaPlayer1.attach(factory.create(PlayerRole::Main), reader);
    for (Player& p : Form1.WindowsMediaPlayer3) p.attach(factory.create(PlayerRole::Preview), reader);
    Form4.WindowsMediaPlayer1.attach(factory.create(PlayerRole::Compact), reader);
    Form2.WindowsMediaPlayer1.attach(factory.create(PlayerRole::Video), reader);
    Form5.WindowsMediaPlayer1.attach(factory.create(PlayerRole::Snooze), reader);
    // The hidden player gets no engine: only the media reader, the player library (null when there
    // is none) and the playlist reader.
    Form1.WindowsMediaPlayer2.attach(reader, playerLibrary_.get(), services_.readPlaylist);
}

void Program::logRuntimeError(const RuntimeError& error) {
    const std::string& file = collection.d.CurrentFile;
    const std::string what = std::to_string(error.number()) + " (" + error.what() + ")";
    // The log line names the error number and message, and the current file when one is set.
    collection.logLine("-> Σφάλμα εκτέλεσης " + what + ", η ενέργεια σταμάτησε - Run-time error " + what +
                       ", the operation was stopped" + (file.empty() ? std::string() : ": " + file));
}

void Program::wireEvents() {
    const EventWiring wiring;
    collection.wireEvents();
    playback.wireEvents();
    media.wireEvents();
    library.wireEvents();
    windows.wireEvents();
}

}  // namespace tarvolin
