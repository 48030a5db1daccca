// Readers of the playlist files the program imports: .m3u, .wpl and the
// .asx family (.wvx, .wax, .asx). Entries come back as local paths.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/media.h"
#include "platform/open_rules.h"
#include "platform/tags/playlist_paths.h"
#include "platform/tags/text_encoding.h"
#include "platform/tags/xml_scan.h"
#include "toolkit/case_folding.h"
#include "toolkit/durable_file.h"

namespace tarvolin {

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0;
}

std::string lowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool hasDriveLetter(std::string_view s) {
    return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// "scheme://" other than file: kept as written.
bool isOtherUrl(std::string_view s) {
    size_t colon = s.find("://");
    if (colon == std::string_view::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = s[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
    }
    return true;
}

std::string withSlashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// Removes "." and ".." segments and doubled separators of an absolute path.
std::string normalise(const std::string& path) {
    std::vector<std::string> parts;
    std::string seg;
    std::istringstream in(path);
    while (std::getline(in, seg, '/')) {
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(seg);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// An entry's path, taken from the playlist's folder when it is relative.
std::string absolutePath(const std::string& entry, const std::string& folder) {
    return normalise(!entry.empty() && entry[0] == '/' ? entry : folder + "/" + entry);
}

// The folders already read during one playlist: whether each could be
// read, its names, and its names by their folded spelling (of names that
// fold alike, the first the folder lists).
struct Listing {
    bool read = false;
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> folded;
};
using FolderCache = std::map<std::string, Listing>;

const Listing& listing(FolderCache& cache, const std::string& folder) {
    auto it = cache.find(folder);
    if (it != cache.end()) return it->second;
    Listing l;
    if (DIR* d = opendir(folder.empty() ? "/" : folder.c_str())) {
        l.read = true;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            l.names.insert(n);
            l.folded.emplace(foldCase(n), std::move(n));
        }
        closedir(d);
    }
    return cache.emplace(folder, std::move(l)).first->second;
}

const std::unordered_map<std::string, std::string>& folderNames(FolderCache& cache, const std::string& folder) {
    return listing(cache, folder).folded;
}

// Whether an absolute path names something: looked up in its folder's
// listing, read once for the whole playlist, so that a playlist of a
// thousand files of one folder on a share asks the share for the folder
// and not for each file; a folder that cannot be listed is asked name by
// name.
bool listed(const std::string& path, FolderCache& cache) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size()) return exists(path);
    const Listing& l = listing(cache, path.substr(0, slash));
    if (!l.read) return exists(path);
    return l.names.count(path.substr(slash + 1)) > 0;
}

// Finds an absolute path that does not exist as written by matching each
// component without regard to case. "" when some component has no match.
std::string matchIgnoringCase(const std::string& path, FolderCache& cache) {
    std::string current;  // "" stands for the root
    std::istringstream in(path);
    std::string seg;
    while (std::getline(in, seg, '/')) {
        if (seg.empty()) continue;
        std::string exact = current + "/" + seg;
        if (exists(exact)) {
            current = exact;
            continue;
        }
        const auto& names = folderNames(cache, current);
        const auto found = names.find(foldCase(seg));
        if (found == names.end()) return {};
        current += "/" + found->second;
    }
    return current.empty() ? "/" : current;
}

// The readings of an entry's text as a path, the likeliest first: bytes
// that are not UTF-8 are the name's own bytes (a Latin-1 name on an old
// disk), else text in the Greek code page.
void addReadings(std::vector<std::string>& readings, const std::string& bytes) {
    readings.push_back(bytes);
    if (!text::isValidUtf8(bytes)) readings.push_back(text::windows1253ToUtf8(bytes));
}

// The first reading that names a file as written, else the first that
// names one once matched without regard to case, else fallback.
std::string firstFound(const std::vector<std::string>& readings, const std::string& folder, FolderCache& cache,
                       const std::string& fallback) {
    std::vector<std::string> paths;
    for (const std::string& r : readings) {
        paths.push_back(absolutePath(r, folder));
        if (listed(paths.back(), cache)) return paths.back();
    }
    for (const std::string& p : paths) {
        if (p.find('\0') != std::string::npos) continue;
        std::string matched = matchIgnoringCase(p, cache);
        if (!matched.empty()) return matched;
    }
    return fallback;
}

std::string resolveEntry(std::string entry, const std::string& folder, FolderCache& cache) {
    // Trim blanks and line ends.
    size_t b = entry.find_first_not_of(" \t\r\n");
    size_t e = entry.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    entry = entry.substr(b, e - b + 1);

    std::vector<std::string> readings;
    if (startsWithNoCase(entry, "file:")) {
        // "\" in a URL comes from Windows; an encoded one (%5C) stays.
        std::string rest = withSlashes(entry.substr(5));
        if (rest.rfind("//", 0) == 0) {
            rest.erase(0, 2);  // authority: empty or "localhost" is this machine
            if (startsWithNoCase(rest, "localhost/")) rest.erase(0, 9);
            else if (!rest.empty() && rest[0] != '/') rest = "//" + rest;  // another host: keep as text
        }
        // Percent escapes give the bytes of the name.
        const std::string bytes = percentDecode(rest);
        if (bytes.size() >= 3 && bytes[0] == '/' && hasDriveLetter(std::string_view(bytes).substr(1)))
            return text::decodeLegacyText(bytes.substr(1));  // a path from Windows stays as text
        if (bytes.empty()) return {};
        if (bytes.rfind("//", 0) == 0) return text::decodeLegacyText(bytes);  // another host
        addReadings(readings, bytes);
        return firstFound(readings, folder, cache, absolutePath(bytes, folder));
    }
    if (isOtherUrl(entry)) return text::decodeLegacyText(entry);
    // A path from Windows (a drive letter) or a network share stays as text.
    if (hasDriveLetter(entry) || entry.rfind("\\\\", 0) == 0 || entry.rfind("//", 0) == 0)
        return text::decodeLegacyText(withSlashes(entry));

    // As written; "\" as a separator; a relative entry percent-decoded.
    const std::string slashed = withSlashes(entry);
    addReadings(readings, entry);
    if (slashed != entry) addReadings(readings, slashed);
    if (entry[0] != '/') {
        for (const std::string& r : {entry, slashed}) {
            const std::string decoded = percentDecode(r);
            if (decoded != r) addReadings(readings, decoded);
            if (slashed == entry) break;
        }
    }
    return firstFound(readings, folder, cache, absolutePath(text::decodeLegacyText(slashed), folder));
}

// An .m3u's entries: one a line, blank lines and "#" lines skipped. A
// byte order mark tells the file's encoding; without one each entry's
// bytes are read on their own.
std::vector<std::string> m3uEntries(const std::string& bytes) {
    const std::string text = text::textAfterByteOrderMark(bytes).value_or(bytes);
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line[b] == '#') continue;
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> wplEntries(const std::string& bytes) {
    std::vector<std::string> out;
    xml::scanTags(xml::fileText(bytes), [&](const xml::Tag& t) {
        if (t.closing || t.name != "media") return;
        // A media element without a path still counts as an entry.
        const std::string* src = t.attribute("src");
        out.push_back(src ? *src : std::string());
    });
    return out;
}

// One list of candidate references per entry.
std::vector<std::vector<std::string>> asxEntries(const std::string& bytes) {
    std::vector<std::vector<std::string>> out;
    bool inEntry = false;
    xml::scanTags(xml::fileText(bytes), [&](const xml::Tag& t) {
        if (t.name == "entry") {
            if (t.closing) {
                inEntry = false;
            } else {
                // An entry left open is closed by the next one.
                out.emplace_back();
                inEntry = !t.selfClosing;
            }
            return;
        }
        if (t.name == "ref" && !t.closing && inEntry) {
            if (const std::string* href = t.attribute("href")) out.back().push_back(*href);
        }
    });
    return out;
}

std::string folderOf(const std::string& path) {
    std::string abs = path;
    if (abs.empty() || abs[0] != '/') {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) abs = std::string(buf) + "/" + abs;
    }
    size_t slash = abs.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : abs.substr(0, slash);
}

}  // namespace

std::string resolvePlaylistEntry(const std::string& entry, const std::string& playlistFolder) {
    FolderCache cache;
    std::string folder = playlistFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return resolveEntry(entry, folder, cache);
}

std::vector<std::string> readPlaylistFile(const std::string& path) {
    std::vector<std::string> result;
    std::string bytes;
    if (!durable::readWhole(path, kPlaylistFileMost, bytes)) return result;

    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : lowerAscii(name.substr(dot + 1));
    const std::string folder = folderOf(path);
    FolderCache cache;

    if (ext == "m3u") {
        for (const std::string& e : m3uEntries(bytes)) {
            std::string p = resolveEntry(e, folder, cache);
            if (!p.empty()) result.push_back(p);
        }
    } else if (ext == "wpl") {
        for (const std::string& e : wplEntries(bytes)) result.push_back(resolveEntry(e, folder, cache));
    } else if (ext == "wvx" || ext == "wax" || ext == "asx") {
        for (const auto& refs : asxEntries(bytes)) {
            std::string first, chosen;
            for (const std::string& r : refs) {
                std::string p = resolveEntry(r, folder, cache);
                if (p.empty()) continue;
                if (first.empty()) first = p;
                if (listed(p, cache)) {
                    chosen = p;
                    break;
                }
            }
            result.push_back(chosen.empty() ? first : chosen);
        }
    }
    return result;
}

}  // namespace tarvolin
