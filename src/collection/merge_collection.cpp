// Merging another saved collection into the current one: every track whose
// path the current collection does not hold yet is appended, with its play
// mark, class and spare slots as the other collection stored them.
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "app/program.h"
#include "collection/collection_store.h"
#include "collection/store_files.h"
#include "toolkit/record_file.h"

namespace tarvolin {

namespace sf = storefiles;

namespace {

// Each track takes R records: track i begins at record i*R+1, so its path, field 12, is record
// i*R+12.
constexpr int R = sf::kTrackRecords;

// The paths of the track list; the merge compares paths exactly.
std::unordered_set<std::string> listedPaths(const ListBox& list) {
    std::unordered_set<std::string> paths;
    // Room for twice the list count plus 16, since merged paths are inserted into the same set as
    // they are appended.
    paths.reserve(static_cast<std::size_t>(list.ListCount()) * 2 + 16);
    for (int i = 0; i < list.ListCount(); ++i) paths.insert(list.List(i));
    return paths;
}

// Adds in 64 bits and caps at the int32 maximum: 2147483000 + 1000 gives 2147483647 instead of
// wrapping negative.
std::int32_t addMarks(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// BulkScope holds the timer off until return. The report is opened with -1 and closed with 0 only
// when KeepReport is -1. The track count and tables are set from the list even when the header was
// refused, and the play-mark question is asked only once reading ran.
void CollectionStore::Merge_Collection(const std::string& path) {
    ModuleState& s = app_.state;
    Form1& f = app_.Form1;
    BulkScope suspend(s, BulkScope::Timer);

    const bool report = s.KeepReport == -1;
    if (report) Report_File(-1);
    app_.dialogs().setMousePointer(11);
    Make_Invisible();

    std::int32_t appended = 0;
    const bool readingRan = mergeTracksOf(path, appended);

    // The tables hold exactly the tracks listed.
    d.TrackCount = f.List2.ListCount();
    // The tables were grown by the estimated new count before reading; this trims entries no track
    // filled. For example, 10 estimated and 8 appended drops two spare entries.
    d.resizeTrackTables(d.TrackCount);

    if (report) Report_File(0);
    Make_Visible();
    app_.dialogs().setMousePointer(0);

    if (readingRan) keepOrClearMergedPlayMarks(appended);
}

// Reads only the header: record 1 is the version text and record 6 the track count. A different
// version is refused with a message, an empty one silently, and a count that would pass kMaxTracks
// with a message. Open and read failures are logged. Every false means no track is read.
bool CollectionStore::mergedTrackCount(const std::string& path, std::int32_t& otherCount) {
    auto logError = [&] {
        logLine(" --->Λάθος κατά τη φόρτωση της συλλογής \"" + path + "\" -> Error while loading Collection");
    };
    RecordFile file;
    if (!sf::openToRead(file, path, sf::kCollectionRecord)) {
        logError();
        return false;
    }
    std::string version;
    if (!file.GetString(1, version)) {
        logError();
        return false;
    }
    if (!version.empty() && version != app_.state.VersionText) {
        app_.dialogs().MsgBox("Συλλογή δημιουργημένη με διαφορετική έκδοση - Collection Created with different version",
                              mb::Exclamation);
        return false;
    }
    if (version.empty()) return false;

    // Of the other header only the track count is used; the video mode
    // of record 7 stays the current one's. A header that ends before it
    // holds no tracks.
    if (!file.GetLong(6, otherCount) || otherCount < 0) {
        logError();
        return false;
    }
    file.Close();

    if (static_cast<std::int64_t>(d.TrackCount) + otherCount > kMaxTracks) {
        app_.dialogs().MsgBox("Η παρούσα συλλογή μαζί με την νέα ξεπερνούν το όριο κομματιών --> " + Str(kMaxTracks) +
                                  " <-- New Collection plus the old exceeds this limit!",
                              mb::Critical);
        return false;
    }
    return true;
}

// The part file is the path without its extension plus "_Files.ptlf", e.g. "/m/rock.tlf" gives
// "/m/rock_Files.ptlf". It is replaced by a differently cased match when findAnyCase finds one.
// New tracks are counted first so the tables grow once, then read. True means reading ran, even
// with errors.
bool CollectionStore::mergeTracksOf(const std::string& path, std::int32_t& appended) {
    Form1& f = app_.Form1;
    std::int32_t otherCount = 0;
    if (!mergedTrackCount(path, otherCount)) return false;

    std::string partFile = sf::withoutExtension(path) + "_Files.ptlf";
    if (const std::string found = sf::findAnyCase(partFile); !found.empty()) partFile = found;

    // Both Count_New_Media and Load_Collection_Files_Add set this flag, so it is cleared before
    // either runs.
    mergeReadFailed_ = false;
    std::int32_t newCount = 0;
    Count_New_Media(partFile, otherCount, newCount);
    d.resizeTrackTables(d.TrackCount + newCount);

    logLine("-> Ανάγνωση αρχείων από Συλλογή σε πρόσθεση... - Reading files from Collection in add...");
    const int before = f.List2.ListCount();
    std::int32_t failed = 0;
    // A damaged track is left out alone; the others are read.
    Load_Collection_Files_Add(partFile, failed, otherCount);
    // Taken from the list's growth, so skipped duplicates and damaged tracks are not counted.
    appended = f.List2.ListCount() - before;
    if (failed != 0 || mergeReadFailed_) {
        logResult("-> Λάθη στην ανάγνωση αρχείων συλλογής... - Error Reading Collection Files...");
    } else {
        const std::string result = "Σύνολο νέων κομματιών: \"" + Str(appended) + ": New Items were Loaded";
        f.Text2[0].prepend(result + "\r\n");
        app_.announce(result);
        logLine(" -> Τέλος φορτώματος - End loading");
    }
    // Nothing is stored yet under the merged collection's name.
    d.CollectionSaved = false;
    // Old tracks are marked unsaved too, not only the appended ones.
    for (std::size_t i = 0; i < d.TrackSaved.size(); ++i) d.TrackSaved[i] = false;
    return true;
}

// The appended tracks are the last rows of the list. On No their PlayOrder is zeroed, so they
// count as never played.
void CollectionStore::keepOrClearMergedPlayMarks(std::int32_t appended) {
    const int answer = app_.dialogs().MsgBox(
        "Θέλετε τα κομμάτια της εισαγώμενης συλλογής που είχαν αναπαραχθεί να λογισθούν ως "
        "αναπαραγμένα και στην παρούσα συλλογή;\r\n"
        "Would you like to consider the allready reproduced media of the imported Collection "
        "as reproduced also in this one?",
        mb::YesNo + mb::Question);
    if (answer == mb::Yes) {
        Merge_Play_Marks(appended);
    } else {
        const int rows = app_.Form1.List2.ListCount();
        for (int i = rows - appended; i < rows; ++i) {
            if (d.hasEntry(i)) d.PlayOrder[static_cast<std::size_t>(i)] = 0;
        }
    }
}

// Applies the same test as the reading step: path not empty, not a single space, not listed and
// not seen earlier in this file. An unreadable path sets mergeReadFailed_ and the count goes on.
void CollectionStore::Count_New_Media(const std::string& partFile, std::int32_t otherCount, std::int32_t& newCount) {
    logLine("--> Έλεγχος για ύπαρξη νέων πολυμέσων στην συλλογή πριν το οριστικό φόρτωμα --> \"" + partFile +
            "\". Checking for new Files before loading...");
    RecordFile file;
    if (!sf::exists(partFile) || !sf::openToRead(file, partFile, sf::kTrackRecord)) {
        // No tracks to take: nothing is appended, and no file is made.
        mergeReadFailed_ = true;
    } else {
        // The tracks that the reading step will append: a path that can be
        // read, not empty, not listed yet and not counted before.
        std::unordered_set<std::string> paths = listedPaths(app_.Form1.List2);
        std::string path;
        for (std::int32_t i = 0; i < otherCount; ++i) {
            if (!file.GetString(static_cast<std::int64_t>(i) * R + 12, path)) {
                mergeReadFailed_ = true;
            } else if (!path.empty() && path != " " && paths.insert(path).second) {
                ++newCount;
            }
            app_.loop().DoEvents();
            const std::int64_t done = i + 1;
            if (sf::progressDue(done, otherCount)) Show_Progress(done, otherCount, 1);
        }
        file.Close();
    }
    logLine("--> Νέα πολυμέσα προς ένωση -->" + Str(newCount) + " από -->" + Str(otherCount) +
            "\r\nNew media to merge -->" + Str(newCount) + " out of -->" + Str(otherCount));
}

// Each track is read as one block of R records. The lambda's return skips just that track, while
// DoEvents and progress still run. A field that fails to read or an amount that fails saneAmount
// marks failed, but the track is still appended with bad amounts zeroed. A class outside 0 to
// kClassCount-1 becomes 0 without failing.
void CollectionStore::Load_Collection_Files_Add(const std::string& partFile, std::int32_t& failed, std::int32_t count) {
    Form1& f = app_.Form1;
    RecordFile file;
    if (!sf::exists(partFile) || !sf::openToRead(file, partFile, sf::kTrackRecord)) {
        failed = -1;
        mergeReadFailed_ = true;
        return;
    }
    const std::int32_t oldCount = d.TrackCount;
    std::int32_t appended = 0;
    std::unordered_set<std::string> paths = listedPaths(f.List2);
    RecordBlock block(sf::kTrackRecord, R);

    for (std::int32_t i = 0; i < count; ++i) {
        [&] {
            if (!file.ReadBlock(static_cast<std::int64_t>(i) * R + 1, block)) {
                failed = -1;
                return;
            }
            std::string path;
            if (!block.GetString(12, path)) {
                failed = -1;
                return;
            }
            // The set gains each appended path, so a path repeated inside the other collection is
            // taken once. Once the list reaches kMaxTracks, reading continues but nothing more is
            // appended.
            if (path.empty() || path == " " || paths.count(path) != 0) return;
            if (f.List2.ListCount() >= kMaxTracks) return;

            // New entries follow the old ones in order, at oldCount, oldCount+1 and so on.
            const std::int32_t entry = oldCount + appended;
            if (!d.hasEntry(entry)) d.resizeTrackTables(entry);
            const auto e = static_cast<std::size_t>(entry);
            // A negative stored play mark is read as 0.
            d.PlayOrder[e] = std::max<std::int32_t>(block.GetLong(1), 0);
            d.TrackDuration[e] = block.GetCurrency(2);
            d.TrackClass[e] = block.GetInteger(3);
            d.TrackSize[e] = block.GetCurrency(4);
            d.TrackResumePos[e] = block.GetCurrency(5);
            d.TrackBitrate[e] = block.GetInteger(6);
            bool good = block.GetString(7, d.TrackArtist[e]);
            good = block.GetString(8, d.TrackGenre[e]) && good;
            good = block.GetString(9, d.TrackAlbum[e]) && good;
            good = block.GetString(10, d.TrackTitle[e]) && good;
            good = block.GetString(11, d.TrackYear[e]) && good;
            d.TrackInfoRead[e] = block.GetBoolean(13);
            for (int j = 0; j < kSpareSlots; ++j) {
                d.TrackExtraNum[e][static_cast<std::size_t>(j)] = block.GetInteger(14 + 2 * j);
                good = block.GetString(15 + 2 * j, d.TrackExtraText[e][static_cast<std::size_t>(j)]) && good;
            }
            for (Currency* amount : {&d.TrackDuration[e], &d.TrackSize[e], &d.TrackResumePos[e]}) {
                if (!sf::saneAmount(*amount)) {
                    *amount = Currency{};
                    good = false;
                }
            }
            if (!good) failed = -1;
            if (d.TrackClass[e] < 0 || d.TrackClass[e] >= kClassCount) d.TrackClass[e] = 0;
            d.TrackSaved[e] = false;

            appendTrackRow(e, path);
            paths.insert(path);
            ++appended;
        }();
        app_.loop().DoEvents();
        const std::int64_t done = i + 1;
        if (sf::progressDue(done, count)) Show_Progress(done, count, 1);
    }
    file.Close();
    d.TrackCount = f.List2.ListCount();
}

// top is the highest play mark among the last n rows, and every played older track is raised by
// it. For example, merged marks 1 to 5 give top 5, and an older mark 3 becomes 8. With n at or
// above the row count no older row is shifted. Both loops stop at the first row without a table
// entry.
void CollectionStore::Merge_Play_Marks(std::int32_t n) {
    const int rows = app_.Form1.List2.ListCount();
    const int first = std::max(0, rows - n);
    std::int32_t top = 0;
    for (int i = first; i < rows && d.hasEntry(i); ++i) {
        const auto e = static_cast<std::size_t>(i);
        if (d.PlayOrder[e] > 0 && d.PlayOrder[e] > top) top = d.PlayOrder[e];
        d.TrackSaved[e] = false;
    }
    for (int i = 0; i < first && d.hasEntry(i); ++i) {
        const auto e = static_cast<std::size_t>(i);
        if (d.PlayOrder[e] > 0) d.PlayOrder[e] = addMarks(d.PlayOrder[e], top);
        d.TrackSaved[e] = false;
    }
    // Both counters are raised by the same top, capped like the marks.
    d.MaxPlayedCount = addMarks(d.MaxPlayedCount, top);
    d.PlayedCount = addMarks(d.PlayedCount, top);
}

}  // namespace tarvolin
