/*
 * Helpers for the collection store's file procedures, built on stat, a directory listing and the
 * runtime's Format. The existence and size checks query the file system directly, while
 * findAnyCase lists the folder only when the exact name is missing. openToRead picks a size bound
 * from the record length before opening. The rest turn track values into column texts and back, or
 * judge amounts and progress steps.
 */
#include "collection/store_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "app/program.h"
#include "toolkit/record_file.h"

namespace tarvolin::storefiles {

// Any entry that stat accepts counts, folders included; an empty path is false without a system
// call.
bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::int64_t fileSize(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a regular file reports that file's size.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool openToRead(RecordFile& file, const std::string& path, int recordLength) {
    constexpr std::uint64_t MB = std::uint64_t(1) << 20;
    // 1 MB for collection records, 16 MB for preferences records, and 1024 MB for any other
    // length, such as the track and filter part files.
    const std::uint64_t most = recordLength == kCollectionRecord    ? MB
                               : recordLength == kPreferencesRecord ? 16 * MB
                                                                    : 1024 * MB;
    return file.Open(path, RecordFile::Mode::Read, recordLength, RecordFile::Links::Follow, most);
}

std::string findAnyCase(const std::string& path) {
    if (path.empty()) return {};
    if (exists(path)) return path;
    const std::size_t slash = path.rfind('/');
    // "/a/B.tlf" lists "/a/" for "b.tlf"; a path without a slash lists ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string wanted = LCase(slash == std::string::npos ? path : path.substr(slash + 1));
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::string("/") : folder, ec);
    if (ec) return {};
    std::vector<std::string> matches;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (LCase(name) == wanted) matches.push_back(name);
    }
    if (matches.empty()) return {};
    // The folder's order is arbitrary: take the first name in byte order.
    std::string best = matches.front();
    for (const std::string& m : matches)
        if (m < best) best = m;
    // The folder prefix returns only when the path had one, so a bare name stays bare.
    return (slash == std::string::npos ? std::string() : folder) + best;
}

std::string withoutExtension(const std::string& path) {
    const auto len = static_cast<long long>(Len(path));
    // "x.tlf" gives "x"; a text of four characters or fewer gives "".
    return Left(path, len > 4 ? len - 4 : 0);
}

std::string asFolder(std::string path) {
    // An empty path becomes "/".
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

bool fitsTextLine(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos && (text.empty() || (text[0] != ' ' && text[0] != '\t'));
}

bool saneAmount(Currency value) {
    // 32768 tracks of this size still sum inside the range.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 32768;
    return value.raw() >= -limit && value.raw() <= limit;
}

std::string numberText(std::int64_t track) { return Format(track + 1, "#00000"); }

std::string classLetter(int cls) {
    // Class 0 and every class outside 1 to 5 show "-".
    switch (cls) {
        case 1: return "X";
        case 2: return "C";
        case 3: return "B";
        case 4: return "A";
        case 5: return "S";
        default: return "-";
    }
}

int classOfLetter(const std::string& letter) {
    for (int c = 0; c < kClassCount; ++c) {
        if (letter == classLetter(c)) return c;
    }
    return -1;
}

// With total 1000, step 960 shows (multiple of 40) and so does every step above 950.
bool progressDue(std::int64_t done, std::int64_t total) { return done % 40 == 0 || done > total - 50; }

std::string durationText(Currency seconds) {
    // A failed conversion shows "00:00:00"; 3725 seconds shows "01:02:05".
    const std::int64_t d = tryCLng(seconds).value_or(0);
    return Format(d / 3600, "0#") + ":" + Format((d % 3600) / 60, "0#") + ":" + Format((d % 3600) % 60, "0#");
}

std::string sizeText(Currency megabytes) {
    // 2048 Mb shows as "02.00Gb".
    if (megabytes < Currency::fromInteger(1024)) return Format(megabytes, "#00.00") + "Mb";
    return Format(megabytes / 1024, "#00.00") + "Gb";
}

std::string bitrateText(int kbps) { return Format(kbps, "000"); }

}  // namespace tarvolin::storefiles
