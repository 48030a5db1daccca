/*
 * Keeps a folder of .wpl playlists, each open file held as one shared State in open_, keyed by
 * path. getByName() and newPlaylist() scan the folder, reading only the first 64 KiB of files not
 * yet open to learn each title and CreationOrder; stateFor() then parses a whole file into entries
 * once. FolderPlaylist and LibraryItem edit the shared State in place and set dirty. Changes are
 * written by flush(), by the folder's destructor, or by State's destructor when the last holder
 * lets go. Media items are made lazily from each entry's path, and attributes stored in the file
 * take precedence over what the media item reports.
 */
#include "platform/tags/library_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/open_rules.h"
#include "platform/tags/text_encoding.h"
#include "platform/tags/xml_scan.h"
#include "toolkit/durable_file.h"

namespace tarvolin {

namespace {

struct Entry {
    std::string src;
    std::vector<std::pair<std::string, std::string>> attributes;  // in the order first set
    std::shared_ptr<MediaItem> media;                             // made on demand from src
};

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Attribute names are kept as XML names: a letter or "_", then letters,
// digits, "_", "-" and ".". "src" holds the path.
bool usableAttributeName(const std::string& n) {
    // "src" is refused so that no attribute can shadow or rewrite the path written first.
    if (n.empty() || sameNoCase(n, "src")) return false;
    if (!(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

bool endsWithWpl(const std::string& name) {
    // The size check excludes a bare ".wpl"; "Mix.WPL" matches.
    return name.size() > 4 && sameNoCase(name.substr(name.size() - 4), ".wpl");
}

// A file name for a title: "/" and control characters become "_", and the
// name is kept well below the file system's limit (cut at a character).
std::string fileStem(const std::string& title) {
    std::string s;
    // "AC/DC" becomes "AC_DC".
    for (char c : title) s.push_back((c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c);
    if (s.size() > 200) {
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
    }
    // "" becomes "_", "." becomes "_." and ".." becomes "_..".
    if (s.empty() || s == "." || s == "..") s = "_" + s;
    return s;
}

// A path as an element's src: as it is when XML carries it as it is and no
// reader can take its "\" for a separator; else its file:// URL, which gives
// back the same bytes (a name that is not UTF-8, or with control characters).
std::string sourceOfPath(const std::string& path) {
    // Relative paths and anything not starting with "/" are kept as written.
    if (path.empty() || path[0] != '/') return path;
    const bool plain = xml::carriesAsIs(path) && path.find('\\') == std::string::npos;
    return plain ? path : fileUrlOfPath(path);
}

// The path an element's src names: a file:// URL percent-decoded into its
// bytes, anything else as written.
std::string pathOfSource(const std::string& src) {
    if (src.size() < 8 || !sameNoCase(src.substr(0, 7), "file://")) return src;
    std::string rest = src.substr(7);
    if (rest.size() > 9 && sameNoCase(rest.substr(0, 10), "localhost/")) rest.erase(0, 9);
    // A URL naming another host (no leading slash) stays as written.
    return rest[0] == '/' ? percentDecode(rest) : src;
}

// The playlist file's bytes, or its first limit bytes; nothing of what is
// no regular file (a pipe, a device) or is too large to be a playlist.
std::string readAll(const std::string& path, size_t limit = std::string::npos) {
    std::string bytes;
    // Failure gives empty text, which yields no entries and a title taken from the file name.
    const bool read = limit == std::string::npos ? durable::readWhole(path, kPlaylistFileMost, bytes)
                                                 : durable::readStart(path, kPlaylistFileMost, limit, bytes);
    return read ? bytes : std::string();
}

// The text of the first <title> element, entities decoded; none when the
// text has no such element.
std::optional<std::string> titleOf(const std::string& text) {
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string::npos) {
        // The next character must be '>' or a blank, so "<titles>" does not match.
        if (text.size() - pos >= 6 && sameNoCase(text.substr(pos + 1, 5), "title") &&
            (text[pos + 6] == '>' || std::isspace(static_cast<unsigned char>(text[pos + 6])))) {
            size_t start = text.find('>', pos);
            if (start == std::string::npos) return std::nullopt;
            ++start;
            size_t end = text.find('<', start);
            if (end == std::string::npos) end = text.size();
            // The text stops at the next '<', so nested markup cuts it short.
            return text::decodeLegacyText(xml::decodeEntities(text.substr(start, end - start)));
        }
        ++pos;
    }
    return std::nullopt;
}

struct Head {
    std::string title;
    long order = LONG_MAX;  // files from elsewhere come after ours
};

Head headOf(const std::string& text, const std::string& fileName) {
    Head h;
    // Only text before "</head>" is searched, so a title in the body is not taken.
    std::string headPart = text.substr(0, std::min(text.size(), text.find("</head>") == std::string::npos
                                                                     ? text.size()
                                                                     : text.find("</head>")));
    // Falls back to the file name without its four-character ".wpl".
    h.title = titleOf(headPart).value_or(fileName.substr(0, fileName.size() - 4));
    xml::scanTags(headPart, [&](const xml::Tag& t) {
        if (t.name != "meta" || t.closing) return;
        const std::string* n = t.attribute("name");
        const std::string* c = t.attribute("content");
        if (n && c && sameNoCase(*n, "CreationOrder")) {
            char* end = nullptr;
            long v = std::strtol(c->c_str(), &end, 10);
            // Only a whole non-negative decimal counts; "12abc" and "-1" leave the order unset.
            if (end && *end == '\0' && v >= 0) h.order = v;
        }
    });
    return h;
}

}  // namespace

// Shared by the folder's map and by every playlist and item made from the file, so edits through
// any of them are seen by all.
struct LibraryFolder::State {
    std::string file;
    std::string title;
    long order = LONG_MAX;
    std::vector<std::shared_ptr<Entry>> entries;
    bool dirty = false;
    MediaReader* reader = nullptr;

    ~State() {
        // Unsaved changes are written when the last holder drops the state.
        if (dirty) save();
    }

    void load(const std::string& text) {
        entries.clear();
        // Every media start tag, self-closing or not, becomes an entry; one without src gets an
        // empty path.
        xml::scanTags(text, [&](const xml::Tag& t) {
            if (t.closing || t.name != "media") return;
            auto e = std::make_shared<Entry>();
            for (const auto& a : t.attributes) {
                if (sameNoCase(a.first, "src"))
                    e->src = pathOfSource(a.second);
                else
                    e->attributes.emplace_back(a.first, text::decodeLegacyText(a.second));
            }
            entries.push_back(std::move(e));
        });
    }

    // Writes the playlist beside its file and renames it over the file, so
    // that a failed write leaves the old playlist whole.
    bool save() {
        std::string out;
        out += "<?wpl version=\"1.0\"?>\n<smil>\n    <head>\n";
        out += "        <meta name=\"Generator\" content=\"tarvolin\"/>\n";
        // CreationOrder is written only when known, so a file without one still reads back as
        // LONG_MAX.
        if (order != LONG_MAX)
            out += "        <meta name=\"CreationOrder\" content=\"" + std::to_string(order) + "\"/>\n";
        out += "        <title>" + xml::escapeAttribute(title) + "</title>\n";
        out += "    </head>\n    <body>\n        <seq>\n";
        for (const auto& e : entries) {
            // sourceOfPath undoes what pathOfSource did on load, so paths round-trip.
            out += "            <media src=\"" + xml::escapeAttribute(sourceOfPath(e->src)) + "\"";
            for (const auto& a : e->attributes) out += " " + a.first + "=\"" + xml::escapeAttribute(a.second) + "\"";
            out += "/>\n";
        }
        out += "        </seq>\n    </body>\n</smil>\n";

        const bool ok = durable::writeWhole(file, out);
        // On failure dirty stays set, so a later flush or the destructor tries again.
        if (ok) dirty = false;
        return ok;
    }

    std::shared_ptr<MediaItem> mediaOf(Entry& e) {
        // Made once and cached; a null result is retried on the next call.
        if (!e.media && reader && !e.src.empty()) e.media = reader->newMedia(e.src);
        return e.media;
    }
};

namespace {

class LibraryItem : public MediaItem {
public:
    LibraryItem(std::shared_ptr<LibraryFolder::State> s, std::shared_ptr<Entry> e)
        : state_(std::move(s)), entry_(std::move(e)) {}

    std::string getItemInfo(const std::string& name) override {
        // Stored attributes come first, "WM/Year" falls back to a stored "Year", and only then is
        // the media item asked.
        if (const std::string* v = find(name)) return *v;
        if (name == "WM/Year")
            if (const std::string* v = find("Year")) return *v;
        auto m = state_->mediaOf(*entry_);
        return m ? m->getItemInfo(name) : std::string();
    }
    bool setItemInfo(const std::string& name, const std::string& value) override {
        // Returns false for "src" and for names that XML could not carry as attribute names.
        if (!usableAttributeName(name)) return false;
        for (auto& a : entry_->attributes) {
            if (sameNoCase(a.first, name)) {
                // Only a real change marks the playlist dirty.
                if (a.second != value) {
                    a.second = value;
                    state_->dirty = true;
                }
                return true;
            }
        }
        // New attributes are appended, keeping first-set order in the file.
        entry_->attributes.emplace_back(name, value);
        state_->dirty = true;
        return true;
    }
    bool isReadOnlyItem(const std::string& name) override { return !usableAttributeName(name); }
    double duration() override {
        auto m = state_->mediaOf(*entry_);
        return m ? m->duration() : 0;
    }
    std::string sourceURL() override { return entry_->src; }

private:
    const std::string* find(const std::string& name) const {
        for (const auto& a : entry_->attributes)
            if (sameNoCase(a.first, name)) return &a.second;
        return nullptr;
    }

    std::shared_ptr<LibraryFolder::State> state_;
    std::shared_ptr<Entry> entry_;
};

class FolderPlaylist : public LibraryPlaylist {
public:
    explicit FolderPlaylist(std::shared_ptr<LibraryFolder::State> s) : s_(std::move(s)) {}

    std::string name() override { return s_->title; }
    void setName(const std::string& name) override {
        if (name == s_->title) return;
        s_->title = name;
        s_->dirty = true;
    }
    int count() override { return static_cast<int>(s_->entries.size()); }
    void clear() override {
        if (s_->entries.empty()) return;
        s_->entries.clear();
        s_->dirty = true;
    }
    void insertItem(int index, std::shared_ptr<MediaItem> item) override {
        if (!item) return;
        auto e = std::make_shared<Entry>();
        e->src = item->sourceURL();
        // The given item becomes the entry's media, so it is not made again from the path.
        e->media = std::move(item);
        const int n = count();
        // Index -3 inserts at 0; 99 in a list of 5 appends.
        index = std::clamp(index, 0, n);
        s_->entries.insert(s_->entries.begin() + index, std::move(e));
        s_->dirty = true;
    }
    std::shared_ptr<MediaItem> Item(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        // Each call makes a new wrapper around the same Entry, so edits through any wrapper are
        // shared.
        return std::make_shared<LibraryItem>(s_, s_->entries[static_cast<size_t>(index)]);
    }

private:
    std::shared_ptr<LibraryFolder::State> s_;
};

}  // namespace

LibraryFolder::LibraryFolder(std::string folder, MediaReader* reader) : folder_(std::move(folder)), reader_(reader) {
    // A trailing slash lets folder_ + name form a path.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

LibraryFolder::~LibraryFolder() { flush(); }

bool LibraryFolder::flush() {
    bool ok = true;
    for (auto& [file, state] : open_)
        if (state->dirty && !state->save()) ok = false;
    return ok;
}

std::shared_ptr<LibraryFolder::State> LibraryFolder::stateFor(const std::string& file) {
    // One State per file, so all playlists of a file share its edits.
    auto it = open_.find(file);
    if (it != open_.end()) return it->second;
    auto s = std::make_shared<State>();
    s->file = file;
    s->reader = reader_;
    const std::string text = xml::fileText(readAll(file));
    Head h = headOf(text, file.substr(file.find_last_of('/') + 1));
    s->title = h.title;
    s->order = h.order;
    s->load(text);
    open_.emplace(file, s);
    return s;
}

std::vector<std::shared_ptr<LibraryPlaylist>> LibraryFolder::getByName(const std::string& name) {
    struct Found {
        long order;
        std::string file;
    };
    std::vector<Found> found;
    // A folder that cannot be opened gives an empty result.
    if (DIR* d = opendir(folder_.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string fn = e->d_name;
            if (!endsWithWpl(fn)) continue;
            const std::string file = folder_ + fn;
            auto it = open_.find(file);
            Head h;
            // Open files use the title and order held in memory, which unsaved edits may have
            // changed.
            if (it != open_.end()) {
                h.title = it->second->title;
                h.order = it->second->order;
            } else {
                // The head is enough to tell the title and the order.
                h = headOf(xml::fileText(readAll(file, 65536)), fn);
            }
            if (h.title == name) found.push_back({h.order, file});
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Sorted by order, then by path: orders 3, LONG_MAX and 1 come back as 1, 3, LONG_MAX.
        return a.order != b.order ? a.order < b.order : a.file < b.file;
    });
    std::vector<std::shared_ptr<LibraryPlaylist>> out;
    for (const Found& f : found) out.push_back(std::make_shared<FolderPlaylist>(stateFor(f.file)));
    return out;
}

std::shared_ptr<LibraryPlaylist> LibraryFolder::newPlaylist(const std::string& name) {
    std::error_code ec;
    // Errors are ignored here; an unusable folder shows up as a failed save below.
    std::filesystem::create_directories(folder_, ec);

    long order = 0;
    std::vector<std::string> names;
    if (DIR* d = opendir(folder_.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string fn = e->d_name;
            if (!endsWithWpl(fn)) continue;
            names.push_back(fn);
            const std::string file = folder_ + fn;
            auto it = open_.find(file);
            long o = it != open_.end() ? it->second->order : headOf(xml::fileText(readAll(file, 65536)), fn).order;
            // The new order is one past the highest found: orders 0 and 4 give 5, and an empty
            // folder gives 0.
            if (o != LONG_MAX) order = std::max(order, o + 1);
        }
        closedir(d);
    }
    // A name is taken if it matches a file on disk without regard to case, or a state held in
    // memory whose file may not exist.
    auto taken = [&](const std::string& fn) {
        for (const std::string& n : names)
            if (sameNoCase(n, fn)) return true;
        return open_.count(folder_ + fn) > 0;
    };
    const std::string stem = fileStem(name);
    std::string fn = stem + ".wpl";
    // "Mix.wpl" is tried first, then "Mix (2).wpl", "Mix (3).wpl" and so on.
    for (int k = 2; taken(fn); ++k) fn = stem + " (" + std::to_string(k) + ").wpl";

    auto s = std::make_shared<State>();
    s->file = folder_ + fn;
    s->title = name;
    s->order = order;
    s->reader = reader_;
    // Saved at once so the file exists; if the save fails the state stays dirty for a later flush.
    s->dirty = !s->save();
    open_.emplace(s->file, s);
    return std::make_shared<FolderPlaylist>(s);
}

}  // namespace tarvolin
