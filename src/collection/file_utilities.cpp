// Small file and path utilities: the help and home pages, empty or missing
// media files, the file name of a path, and letting a player go of its file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "app/program.h"
#include "collection/collection_store.h"
#include "platform/open_rules.h"

namespace tarvolin {

namespace {

// The program's home page, opened by an empty topic.
const char* const kHomePage = "https://tarvolin.org/";

// The folder of the running executable, "" when unknown.
std::string executableFolder() {
    // Follows the /proc/self/exe link; any error gives an empty string instead of throwing, and
    // the help lookup then receives that empty folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

// Both the type test and the open follow symbolic links. The size is read only when a pointer is
// given, and a failing size read makes the answer false even though the file opened.
bool isReadableRegularFile(const std::string& path, std::uintmax_t* size) {
    if (path.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    if (size) {
        const std::uintmax_t length = std::filesystem::file_size(path, ec);
        if (ec) return false;
        *size = length;
    }
    return true;
}

}  // namespace

// An empty topic opens the home page. "Help" asks findHelpPage to search the app folder and the
// executable's folder, and falls back to the app folder's kHelpPageName. Any other text is opened
// as given. A refusal is only logged.
void CollectionStore::Open_Help_Page(const std::string& what) {
    std::string target;
    if (what.empty()) {
        target = kHomePage;
    } else if (what == "Help") {
        target = findHelpPage(app_.state.AppFolder, executableFolder());
        if (target.empty()) target = app_.state.AppFolder + kHelpPageName;
    } else {
        target = what;
    }
    if (!app_.desktop().openUrl(target)) tellCannotOpen(target);
}

void CollectionStore::tellCannotOpen(const std::string& target, const std::string& reason) {
    logLine("-> Αδυναμία ανοίγματος - Cannot open: " + target + (reason.empty() ? "" : " (" + reason + ")"));
}

// Needs no object, since the lambda in Check_Zero_Length captures only the path. An empty path or
// a non-regular file returns the default look. A zero-byte file is Missing and any larger one
// Present. A stat or open error goes to FileWork::cannotReach, which alone decides Unreachable.
CollectionStore::FileLook CollectionStore::lookAtFile(const std::string& path) {
    FileLook look;
    if (path.empty()) return look;
    struct stat st {};
    int error = 0;
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        return look;
    } else {
        // Opened without waiting on anything but the file system: what the
        // system refuses here (access, a dropped share) cannot be reached.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            look.size = st.st_size;
            look.check = st.st_size > 0 ? FileCheck::Present : FileCheck::Missing;
            return look;
        }
        error = errno;
    }
    if (FileWork::cannotReach(path, error, &look.error)) look.check = FileCheck::Unreachable;
    return look;
}

// "song.mp3" gives ".", "/song.mp3" gives "/", and "/a/b.mp3" gives "/a".
std::string CollectionStore::folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// When fileWork().run returns no value the file counts as Unreachable with ETIMEDOUT. Unless the
// file is Present, path is emptied and size set to zero, so callers can read the outcome from
// either output.
CollectionStore::FileCheck CollectionStore::Check_Zero_Length(std::string& path, Currency& size) {
    FileLook look;
    if (!path.empty()) {
        const std::optional<FileLook> found =
            app_.fileWork().run<FileLook>(path, [path] { return lookAtFile(path); });
        if (found) {
            look = *found;
        } else {
            look.check = FileCheck::Unreachable;
            look.error = ETIMEDOUT;
        }
    }
    size = look.check == FileCheck::Present ? Currency::fromInteger(look.size) : Currency{};
    if (look.check != FileCheck::Present) path.clear();
    app_.loop().DoEvents();
    return look.check;
}

// An empty path leaves name untouched. "/a/b.mp3" gives "b.mp3", a path without a slash is taken
// whole, and a trailing slash gives an empty name.
void CollectionStore::File_Name_Of_Path(const std::string& path, std::string& name) {
    if (path.empty()) return;
    const std::size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CollectionStore::File_Exists(const std::string& path) {
    return isReadableRegularFile(path, nullptr);
}

// Only 1 and 2 pick a player; stop comes before close.
void CollectionStore::Load_Dump_Media(int player) {
    Player* p = nullptr;
    if (player == 1) p = &app_.Form1.WindowsMediaPlayer1;
    if (player == 2) p = &app_.Form2.WindowsMediaPlayer1;
    if (!p) return;
    p->controls.stop();
    p->close();
}

// The error_code form keeps a missing dump.mp3 from throwing.
void CollectionStore::Kill_Dump_Media() {
    std::error_code ec;
    std::filesystem::remove(app_.state.AppFolder + "dump.mp3", ec);
}

}  // namespace tarvolin
