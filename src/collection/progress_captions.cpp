// The play-progress captions of the main and compact windows: current file,
// play mode, counts line and window captions.
#include <algorithm>

#include "app/program.h"
#include "collection/collection_store.h"
#include "toolkit/runtime.h"

namespace tarvolin {

namespace {

// Starts every main-window caption; the compact caption is cut from that caption.
const char* const kProductName = "TARVOLIN";

// A percentage as "00.00", held with four decimals first.
std::string percentText(double value) {
    // For example, 37.5 becomes "37.50".
    return Format(Currency::fromDouble(value), "00.00");
}

// "TARVOLIN ---> path", the long path cut in its middle.
std::string captionWithPath(const std::string& path) {
    std::string caption = std::string(kProductName) + " ---> ";
    // A path of 110 or more characters keeps its first 40 and last 65 characters with "....."
    // between, 110 characters in all.
    if (Len(path) < 110) return caption + path;
    return caption + Left(path, 40) + "....." + Right(path, 65);
}

// Uses the same 110 limit as captionWithPath, so the caller can add a space after the closing
// bracket exactly when the path was cut.
bool longPath(const std::string& path) { return Len(path) >= 110; }

}  // namespace

void CollectionStore::Etiketes_Synol_Songs() {
    Form1& f = app_.Form1;
    auto& compact = app_.Form4;

    // With no rows, the counts stay 0 and the mode stays empty, so both windows show zero counts
    // and a blank mode label.
    std::int64_t total = f.List2.ListCount();
    std::int64_t current = 0;
    std::int64_t remaining = 0;
    std::int64_t favourPlayed = 0;
    std::string mode;

    if (total == 0) {
        f.Text6.setText("");
    } else {
        // Reset before summing, so repeated calls do not add the same tracks again.
        d.PlayedTotal = Currency{};
        // Bounded by both the row count and the table entries, so a table shorter than the list is
        // never read past its end.
        const std::size_t n = std::min(static_cast<std::size_t>(total), d.trackEntries());
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t mark = d.PlayOrder[i];
            // A zero mark is never played; a mark above PlayedCount is past the player's current
            // place in its play history.
            if (mark == 0 || mark > d.PlayedCount) continue;
            d.PlayedTotal += d.TrackDuration[i];
            const int c = d.TrackClass[i];
            // Favourites count only while class play is on and the track's class is in range and
            // switched on.
            if (d.PlayClassActive && c >= 0 && c < kClassCount &&
                d.PlayClassOn[static_cast<std::size_t>(c)] != 0) {
                ++favourPlayed;
            }
        }

        total = f.List2.ListCount();
        remaining = total - d.PlayedCount;
        current = d.PlayedCount;

        // PlayedCount below MaxPlayedCount means the player has stepped back; with Max 12 and
        // Played 9 the tag reads "[-3]".
        if (d.PlayedCount >= d.MaxPlayedCount) {
            mode = app_.state.ShuffleOn ? "Τυχαία Αναπαραγωγή - Suffle Play"
                                        : "Σειριακή Αναπαραγωγή - Serial Play";
        } else {
            const std::string tag =
                "[-" + std::to_string(static_cast<std::int64_t>(d.MaxPlayedCount) - d.PlayedCount) + "]";
            mode = app_.state.ShuffleOn
                       ? "Τυχαία Αναπαραγωγή [σε οπισθοδρόμηση] -> " + tag + " <- Suffle Play [in backtracking]"
                       : "Σειριακή Αναπαραγωγή [σε οπισθοδρόμηση] -> " + tag +
                             " <- Serial Play [in backtracking]";
        }

        // The path of the current file with its file name selected.
        f.Text6.setText(d.CurrentFile);
        std::string name;
        File_Name_Of_Path(d.CurrentFile, name);
        // Selects the file name at the end of the shown path: "/music/a.mp3" (12 characters) with
        // name "a.mp3" gives SelStart 7 and SelLength 5.
        const auto nameLength = static_cast<int>(d.CurrentFile.empty() ? 0 : Len(name));
        const auto textLength = static_cast<int>(Len(f.Text6.Text()));
        f.Text6.setSelStart(textLength - nameLength);
        f.Text6.setSelLength(nameLength);
        compact.Text6.setText(f.Text6.Text());
        compact.Text6.setSelStart(f.Text6.SelStart());
        compact.Text6.setSelLength(f.Text6.SelLength());
        // A change of track is told once, by the file's name.
        if (d.CurrentFile != toldFile_) {
            // Stored even when the name is empty, so the same file is never announced twice in a
            // row.
            toldFile_ = d.CurrentFile;
            if (!name.empty()) app_.announce(name);
        }
    }

    // For example, 40 of 160 tracks gives 25.00; an empty list gives 0.
    const double overallPercent = total != 0 ? 100.0 / static_cast<double>(total) * current : 0.0;

    f.Label6.setCaption(mode);
    compact.Label6.setCaption(mode);
    // "Return" is usable exactly while this caption shows the way back.
    app_.playback.updateReturnButton();

    const std::string& path = d.CollectionPath;
    const std::string tail = longPath(path) ? "] " : "]";
    const std::string blanks(10, ' ');
    if (!d.PlayClassActive) {
        f.setCaption(captionWithPath(path) + " [" + percentText(overallPercent) + "%" + tail);
        f.Label3[0].setCaption("Τρέχων - Current: " + std::to_string(current) + blanks +
                               "Όλα - Total: " + std::to_string(total) + blanks +
                               "Εναπομείναντα - Remaining: " + std::to_string(remaining));
    } else {
        // These stay 0 when FavorTrackCount is 0, which keeps the division below from running on
        // zero.
        std::int64_t favTotal = 0, favRemaining = 0, favCurrent = 0;
        double favourPercent = 0.0;
        if (d.FavorTrackCount > 0) {
            favTotal = d.FavorTrackCount;
            favRemaining = favTotal - favourPlayed;
            favCurrent = favourPlayed;
            favourPercent = 100.0 / static_cast<double>(favTotal) * favCurrent;
        }
        // The favourite percentage comes first, then the overall one.
        f.setCaption(captionWithPath(path) + " [" + percentText(favourPercent) + "%" + "] " + " [" +
                     percentText(overallPercent) + "%" + tail);
        f.Label3[0].setCaption("Τρέχων - Current: " + std::to_string(favCurrent) + " [" +
                               std::to_string(current) + "]" + blanks + "Όλα - Total: " +
                               std::to_string(favTotal) + " [" + std::to_string(total) + "]" + blanks +
                               "Εναπομείναντα - Remaining: " + std::to_string(favRemaining) + " [" +
                               std::to_string(remaining) + "]");
    }
    compact.Label3.setCaption(f.Label3[0].Caption());

    const std::string& mainCaption = f.Caption();
    // The compact caption joins the first 38 and last 56 characters of the main caption with "
    // ...... ".
    compact.setCaption(Left(mainCaption, 38) + " ...... " + Right(mainCaption, 56));
}

}  // namespace tarvolin
