// Drive, folder and file list boxes over the real file system.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "toolkit/controls.h"
#include "toolkit/file_work.h"

namespace fs = std::filesystem;

namespace tarvolin {

namespace {

const std::string kEmpty;

bool startsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

bool isUnder(std::string_view path, std::string_view root) {
    // The path must equal root or continue with a slash right after it, so "/media/usb" is under
    // "/media" but "/mediax" is not.
    return path == root || (startsWith(path, root) && path.size() > root.size() && path[root.size()] == '/');
}

// Mount table fields escape blanks and backslashes as \ooo.
std::string unescapeMountField(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a backslash followed by three octal digits is an escape, so "a\040b" becomes "a b";
        // a lone or short backslash sequence is copied unchanged.
        if (s[i] == '\\' && i + 3 < s.size() &&
            s[i + 1] >= '0' && s[i + 1] <= '7' && s[i + 2] >= '0' && s[i + 2] <= '7' &&
            s[i + 3] >= '0' && s[i + 3] <= '7') {
            out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Sorted without regard to case; equal folded names keep byte order.
void sortNames(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // Each name is paired with its folded form, so sorting compares folded text first and the
    // original bytes only on ties.
    for (auto& n : names) keyed.emplace_back(foldCase(n), std::move(n));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [k, n] : keyed) names.push_back(std::move(n));
}

bool isFolder(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(fs::path(p), ec);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // The root needs no extra separator, so "/" and "x" give "/x" instead of "//x".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::vector<std::string> splitPatterns(std::string_view pattern) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Using <= still visits the segment after a trailing ';'. Blank pieces are dropped, so " *.a;
    // ;*.b " gives "*.a" and "*.b".
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string_view one = pattern.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (!one.empty()) out.emplace_back(one);
        start = end + 1;
    }
    return out;
}

// The folder the lists open on: the working folder, else the root.
std::string startFolder() {
    std::error_code ec;
    std::string cwd = fs::current_path(ec).string();
    if (ec || cwd.empty()) cwd = "/";
    return normaliseFolderPath(cwd);
}

// The names of folder's entries that are not hidden and that `keep` accepts,
// sorted as the lists show them; nothing for a folder that cannot be read.
template <typename Keep>
std::vector<std::string> visibleEntries(const std::string& folder, Keep keep) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Names that start with a dot are treated as hidden.
        if (name.empty() || name.front() == '.') continue;
        if (!keep(*it, name)) continue;
        names.push_back(std::move(name));
    }
    // An error during iteration discards the partial listing, so a folder is shown either whole or
    // empty.
    if (ec) names.clear();
    sortNames(names);
    return names;
}

enum class Read { Done, Unanswered, Overtaken };

// Puts what read() gives for folder into out, read through fileWork (in
// place without one). Overtaken when another request of the same list
// (counted in `requests`) was made while this one waited.
template <class R>
Read readFolder(FileWork* fileWork, std::uint64_t& requests, const std::string& folder, std::function<R()> read,
                R& out) {
    if (!fileWork) {
        out = read();
        return Read::Done;
    }
    // The counter is bumped before the read; any later request bumps it again, so a changed value
    // on return means this answer is stale.
    const std::uint64_t mine = ++requests;
    std::optional<R> got = fileWork->run<R>(folder, std::move(read));
    if (got) out = std::move(*got);
    // A stale request reports Overtaken even when it got an answer; callers then leave the list as
    // it is.
    if (mine != requests) return Read::Overtaken;
    return got ? Read::Done : Read::Unanswered;
}

// The full paths of folder's subfolders, as the folder list shows them.
std::vector<std::string> subfoldersOf(const std::string& folder) {
    std::vector<std::string> names = visibleEntries(folder, [](const fs::directory_entry& e, const std::string&) {
        std::error_code ec;
        return e.is_directory(ec);
    });
    for (auto& n : names) n = joinPath(folder, n);
    return names;
}

}  // namespace

std::string normaliseFolderPath(std::string_view p) {
    if (p.empty()) return {};
    fs::path path{std::string(p)};
    // A relative path is made absolute against the working folder. If that folder cannot be found,
    // the path stays relative.
    if (path.is_relative()) {
        std::error_code ec;
        fs::path base = fs::current_path(ec);
        if (!ec) path = base / path;
    }
    std::string out = path.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// ---------------------------------------------------------------------------
// DriveListBox

DriveListBox::DriveListBox() { Refresh(); }

std::vector<std::string> DriveListBox::drivesFromMounts(std::string_view mountsText) {
    std::vector<std::string> drives;
    std::istringstream in{std::string(mountsText)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        // Only the first two fields are used: the device and the mount point; a line with fewer
        // fields is skipped.
        if (!(fields >> device >> mountPoint)) continue;
        mountPoint = normaliseFolderPath(unescapeMountField(mountPoint));
        if (mountPoint.empty() || mountPoint == "/" || mountPoint.front() != '/') continue;
        // A "/dev/" device counts as a drive, but loop devices do not; mounts under the media
        // areas count whatever their device.
        const bool blockDevice = startsWith(device, "/dev/") && !startsWith(device, "/dev/loop");
        const bool removableArea = isUnder(mountPoint, "/media") || isUnder(mountPoint, "/mnt") ||
                                   isUnder(mountPoint, "/run/media");
        if (!blockDevice && !removableArea) continue;
        drives.push_back(mountPoint);
    }
    sortNames(drives);
    // The list is already sorted, so identical mount points sit next to each other and unique
    // removes the repeats.
    drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
    // The root always comes first, even when the mount table is missing or empty.
    drives.insert(drives.begin(), "/");
    return drives;
}

void DriveListBox::Refresh() {
    std::ifstream f(mountTable_);
    std::stringstream text;
    if (f) text << f.rdbuf();
    replaceItems(drivesFromMounts(text.str()));
    const int i = findStringExact(drive_, -1);
    // The previous drive is reselected only when an entry equals it exactly; otherwise the
    // selection is left as replaceItems set it.
    if (i >= 0 && List(i) == drive_) ListControl::setListIndex(i);
}

bool DriveListBox::setDrive(std::string d) {
    d = normaliseFolderPath(d);
    int found = -1;
    for (int i = 0; i < ListCount(); ++i) {
        if (List(i) == d) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        // The volume may have been mounted since the list was read.
        Refresh();
        for (int i = 0; i < ListCount(); ++i) {
            if (List(i) == d) {
                found = i;
                break;
            }
        }
    }
    // A listed mount point that is no longer a folder is refused.
    if (found < 0 || !isFolder(d)) return false;
    // Choosing the current drive again succeeds without raising any events.
    if (d == drive_) return true;
    drive_ = std::move(d);
    ListControl::setListIndex(found);
    changed.emit(Property::Drive);
    Change.raise();
    return true;
}

// ---------------------------------------------------------------------------
// DirListBox

DirListBox::DirListBox(FileWork* fileWork) : fileWork_(fileWork) {
    path_ = startFolder();
    Refresh();
}

const std::string& DirListBox::List(int i) const {
    if (i >= 0) return ListControl::List(i);
    // Negative indexes walk up the folder chain: -1 is the current folder, -2 its parent, and so
    // on; past the root the result is an empty string.
    const auto up = static_cast<std::size_t>(-i - 1);
    return up < parents_.size() ? parents_[up] : kEmpty;
}

void DirListBox::Refresh() {
    const std::string folder = path_;
    std::vector<std::string> names;
    // An unanswered read leaves names empty, so the list is then shown with no subfolders; only an
    // overtaken read leaves the list alone.
    if (readFolder<std::vector<std::string>>(fileWork_, requests_, folder, [folder] { return subfoldersOf(folder); },
                                             names) != Read::Overtaken)
        showFolder(std::move(names));
}

void DirListBox::showFolder(std::vector<std::string> subfolders) {
    parents_.clear();
    // The chain runs from path_ to the root, so "/a/b" gives "/a/b", "/a" and "/".
    for (std::string p = path_;;) {
        parents_.push_back(p);
        if (p == "/" || p.empty()) break;
        const auto slash = p.rfind('/');
        if (slash == std::string::npos) break;
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
    replaceItems(std::move(subfolders));
}

bool DirListBox::setPath(std::string p) {
    p = normaliseFolderPath(p);
    std::optional<std::vector<std::string>> names;
    const Read read = readFolder<std::optional<std::vector<std::string>>>(
        fileWork_, requests_, p, [p]() -> std::optional<std::vector<std::string>> {
            if (!isFolder(p)) return std::nullopt;
            return subfoldersOf(p);
        },
        names);
    // An unanswered read, or a path that is not a folder, is refused, and path_ is left unchanged.
    if (read == Read::Unanswered || !names) return false;
    // A newer request has taken over, so this call reports success without touching path_ or the
    // list.
    if (read == Read::Overtaken) return true;
    // The list is reread even for the same path, but Change is raised only when the path differs.
    const bool differs = p != path_;
    path_ = std::move(p);
    showFolder(std::move(*names));
    if (!differs) return true;
    Change.raise();
    return true;
}

// ---------------------------------------------------------------------------
// FileListBox

FileListBox::FileListBox(FileWork* fileWork) : fileWork_(fileWork) {
    path_ = startFolder();
    Refresh();
}

namespace {

// The files of folder whose names match one of the patterns, as the file
// list shows them.
std::vector<std::string> filesOf(const std::string& folder, const std::string& pattern) {
    const std::vector<std::string> patterns = splitPatterns(pattern);
    std::vector<std::string> folded;
    folded.reserve(patterns.size());
    bool all = false;
    for (const auto& p : patterns) {
        // "*" or "*.*" anywhere in the list makes every regular file match, and the per-name
        // checks are skipped.
        if (p == "*.*" || p == "*") all = true;
        folded.push_back(foldCase(p));
    }

    return visibleEntries(folder, [&](const fs::directory_entry& e, const std::string& name) {
        std::error_code ec;
        if (!e.is_regular_file(ec)) return false;
        if (all) return true;
        // Both the name and the patterns are folded, so matching ignores case.
        const std::string key = foldCase(name);
        for (const auto& p : folded) {
            if (matchesPattern(p, key)) return true;
        }
        return false;
    });
}

}  // namespace

void FileListBox::Refresh() {
    const std::string folder = path_;
    const std::string pattern = pattern_;
    std::vector<std::string> names;
    // The folder and pattern are copied into the read, so it does not depend on later changes to
    // path_ or pattern_.
    if (readFolder<std::vector<std::string>>(fileWork_, requests_, folder,
                                             [folder, pattern] { return filesOf(folder, pattern); },
                                             names) != Read::Overtaken)
        replaceItems(std::move(names));
}

std::optional<std::vector<std::string>> FileListBox::listFolder(const std::string& p, const std::string& pattern) {
    const std::string folder = normaliseFolderPath(p);
    // A path that is not a folder gives no answer, which setPath turns into a refusal.
    if (!isFolder(folder)) return std::nullopt;
    return filesOf(folder, pattern);
}

void FileListBox::showListed(const std::string& p, std::vector<std::string> entries) {
    std::string folder = normaliseFolderPath(p);
    const bool differs = folder != path_;
    path_ = std::move(folder);
    replaceItems(std::move(entries));
    // The listing is replaced every time, but PathChange is raised only when the folder differs.
    if (differs) PathChange.raise();
}

bool FileListBox::setPath(std::string p) {
    p = normaliseFolderPath(p);
    const std::string pattern = pattern_;
    std::optional<std::vector<std::string>> names;
    const Read read = readFolder<std::optional<std::vector<std::string>>>(
        fileWork_, requests_, p, [p, pattern] { return listFolder(p, pattern); }, names);
    // Failure leaves path_ and the list as they were.
    if (read == Read::Unanswered || !names) return false;
    if (read == Read::Overtaken) return true;
    showListed(p, std::move(*names));
    return true;
}

void FileListBox::setPattern(std::string p) {
    const bool differs = p != pattern_;
    pattern_ = std::move(p);
    // The list is reread even when the pattern is the same; PatternChange is raised only for a new
    // pattern.
    Refresh();
    if (!differs) return;
    PatternChange.raise();
}

}  // namespace tarvolin
