/*
 * Defines the store's row guard, resume-point keeping, play-mark lookup and logging. A row counts
 * only when List2 shows it and the tables hold its entry. logResult adds speech for screen reader
 * users to logLine.
 */
#include "collection/collection_store.h"

#include "app/program.h"
#include "toolkit/runtime.h"

namespace tarvolin {

CollectionStore::CollectionStore(Program& app) : app_(app) {
    // The store starts with its track tables cleared for 0 tracks.
    d.clearTrackTables(0);
}

std::string CollectionStore::timeOfDay() const {
    return TimeText(app_.loop().now());
}

bool CollectionStore::isTrackRow(std::int64_t i) const {
    return i >= 0 && i < app_.Form1.List2.ListCount() && d.hasEntry(i);
}

void CollectionStore::keepResumePoint(double seconds) {
    if (!isTrackRow(d.CurrentTrack)) return;
    const auto i = static_cast<std::size_t>(d.CurrentTrack);
    // A position that Currency cannot hold leaves the resume point and the saved flag as they
    // were.
    if (auto at = Currency::tryFromDouble(seconds)) {
        // Only a moved point marks the track unsaved, so an unchanged position adds nothing to the
        // next save.
        if (d.TrackResumePos[i] != *at) d.TrackSaved[i] = false;
        d.TrackResumePos[i] = *at;
    }
}

std::int32_t CollectionStore::trackWithMark(std::int64_t mark) const {
    const int rows = app_.Form1.List2.ListCount();
    // The scan also stops at the first row without a table entry.
    for (int i = 0; i < rows && d.hasEntry(i); ++i) {
        if (d.PlayOrder[static_cast<std::size_t>(i)] == mark) return i;
    }
    return -1;
}

void CollectionStore::logLine(const std::string& message) {
    app_.Form1.Text2[0].prepend(LogLineText(app_.loop().now(), message));
}

void CollectionStore::logResult(const std::string& message, const std::string& spoken) {
    logLine(message);
    if (!spoken.empty()) {
        app_.announce(spoken);
        return;
    }
    // Each line without the arrows and dots that lead it in the log box.
    std::string said;
    std::size_t at = 0;
    // Example: "--> Saved.\r\n" is spoken as "Saved."; the empty piece after the final newline
    // adds nothing.
    while (at <= message.size()) {
        std::size_t end = message.find('\n', at);
        if (end == std::string::npos) end = message.size();
        std::string line = message.substr(at, end - at);
        const std::size_t start = line.find_first_not_of("-=>.\r\t ");
        line = start == std::string::npos ? std::string() : line.substr(start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) said += (said.empty() ? "" : "\n") + line;
        at = end + 1;
    }
    app_.announce(said);
}

}  // namespace tarvolin
