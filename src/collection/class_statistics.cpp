// Counting the tracks by rating class, and the texts of the class labels.
#include <algorithm>

#include "app/program.h"
#include "collection/collection_store.h"
#include "collection/store_files.h"
#include "toolkit/runtime.h"

namespace tarvolin {

namespace {

const char* const kDisabling = "-> Πρόσκαιρη απενεργοποίηση ... -  Disabling for a while...";
const char* const kCalculating = "Υπολογισμός Προτιμήσεων... - Calculating Ratings...";

// A size in megabytes as "00.00 Mb", or in gigabytes above 1024 Mb.
std::string sizeWithUnit(Currency megabytes) {
    // Above 1024 Mb the value is divided by 1024, so 2048 Mb becomes "02.00 Gb"; exactly 1024
    // stays "1024.00 Mb".
    if (megabytes > Currency::fromInteger(1024)) {
        return Format(megabytes.toDouble() / 1024.0, "00.00") + " Gb";
    }
    return Format(megabytes, "00.00") + " Mb";
}

}  // namespace

// Recounts tracks, size and duration per class from the class column (List3_0 item 1) and writes
// each class back into TrackClass. The dirty flag makes both label builders run again.
void CollectionStore::Calculate_Ratings() {
    Form1& f = app_.Form1;
    d.ClassSize.fill(Currency{});
    d.ClassCount.fill(0);
    d.ClassDuration.fill(Currency{});
    d.TotalDuration = Currency{};
    d.TotalSize = Currency{};
    d.ClassLabelsDirty = true;

    {
        // The window, its tray menu and the track columns wait for the count.
        WindowLock lock(f, WindowLock::ColumnsDisabled);
        TextBox& log = f.Text2[0];
        const std::string heading = timeOfDay() + kDisabling + kCalculating;
        log.setText(heading);

        // Hidden while it is read and shown again afterwards; without it, every track keeps its
        // stored class.
        ListBox* classColumn = f.List3_0.get(1);
        if (classColumn) classColumn->setVisible(false);

        const int rows = f.List2.ListCount();
        for (int i = 0; i < rows; ++i) {
            const int k = i + 1;
            if (d.hasEntry(i)) {
                const auto at = static_cast<std::size_t>(i);
                d.TotalSize += d.TrackSize[at];
                d.TotalDuration += d.TrackDuration[at];

                int c = classColumn ? storefiles::classOfLetter(classColumn->List(i)) : -1;
                // A text that names no class keeps the track's own class.
                if (c < 0) c = std::clamp<int>(d.TrackClass[at], 0, kClassCount - 1);
                d.TrackClass[at] = static_cast<std::int16_t>(c);
                const auto ci = static_cast<std::size_t>(c);
                d.ClassCount[ci] += 1;
                d.ClassSize[ci] += d.TrackSize[at];
                d.ClassDuration[ci] += d.TrackDuration[at];
            }

            // Progress is shown every 40 rows and for each of the last 50; with 1000 rows that is
            // 40, 80, … 920, then 951 to 1000.
            if (k % 40 == 0 || k > rows - 50) {
                Show_Progress(k, rows, 1);
                log.setText(heading + "\r\n" + Str(k) + " - " + Str(rows));
            }

            // DoEvents lets Escape (27) reach AbortKey, which is reset so a later loop does not
            // stop at once. A cancel leaves partial counts, which Calc_Favor_Totals still uses.
            app_.loop().DoEvents();
            if (app_.state.AbortKey == 27) {
                app_.state.AbortKey = 0;
                log.setText(log.Text() + "Ακυρώθηκε - Canceled" + "\r\n");
                break;
            }
        }

        Calc_Favor_Totals();
        if (classColumn) classColumn->setVisible(true);
    }
    TextBox& log = f.Text2[0];
    log.setText(log.Text() + timeOfDay() + "-> Έτοιμο - Done" + "\r\n");
}

// Returns when not dirty. Class_Duration_Labels clears the flag, so this must run before it, or
// the size labels are skipped.
void CollectionStore::Class_Size_Labels() {
    if (!d.ClassLabelsDirty) return;
    double n = app_.Form1.List2.ListCount();
    // An empty list divides by 0.1 instead, so every percentage is 0 and the count shows "00000".
    if (n <= 0) n = 0.1;

    d.TotalSizeLabel = " [" + Format(n, "00000") + "]" + " - [" + sizeWithUnit(d.TotalSize) + "]" +
                       " - [100%]";
    for (std::size_t c = 0; c < kClassCount; ++c) {
        // For example, 25 of 200 tracks gives 12.5, shown as "12.5%".
        const double percent = d.ClassCount[c] / n * 100.0;
        d.ClassSizeLabel[c] = " [" + Format(static_cast<std::int64_t>(d.ClassCount[c]), "00000") + "]" +
                              " - [" + sizeWithUnit(d.ClassSize[c]) + "]" + " - [" +
                              Format(percent, "00.0") + "%]";
    }
}

void CollectionStore::Class_Duration_Labels() {
    if (!d.ClassLabelsDirty) return;
    d.ClassLabelsDirty = false;
    for (std::size_t c = 0; c < kClassCount; ++c) {
        d.ClassDurationLabel[c] = " - [" + timeTotalText(d.ClassDuration[c]) + "]";
    }
}

}  // namespace tarvolin
