// Texts compared without regard to letter case, in every script: a list's
// finds, the track table's search and a playlist's paths matched against
// the names on disk fold both sides alike.
#include <filesystem>
#include <fstream>

#include "library/track_table_fixture.h"
#include "platform/tags/playlist_paths.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

struct Spelling {
    const char* what;
    const char* stored;  // a title, an item, a file's name
    const char* typed;   // the same text typed in other letter case
};

const Spelling kSpellings[] = {
    {"Cyrillic", "Ёлка Группа", "ёЛКА гРУППА"},
    {"L with stroke", "Łódź", "łÓDŹ"},
    {"C with caron", "Čajkovskij", "čAJKOVSKIJ"},
    {"O with double acute", "Győr Ősz", "GYŐR ősz"},
    {"Greek final sigma", "Σίσυφος", "ΣΊΣΥΦΟΣ"},
    {"sharp s", "Straße", "STRASSE"},
    {"ASCII", "Rock Song", "rOCK sONG"},
};

class CaseFoldingTest : public TrackTableTest {};

TEST_F(CaseFoldingTest, ListsTableSearchAndPlaylistPathsMatchEveryScriptAlike) {
    TempDir dir;
    ListBox list;
    for (const Spelling& s : kSpellings) {
        addTrack({"/music/" + std::string(s.stored) + ".mp3", s.stored, "Band", "", "Pop"});
        list.AddItem(s.stored);
        std::ofstream(dir.file(std::string(s.stored) + ".mp3")) << "x";
    }
    lib().Filtered_Songs_List(-1);
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    for (std::size_t k = 0; k < std::size(kSpellings); ++k) {
        const Spelling& s = kSpellings[k];
        const int item = static_cast<int>(k);
        EXPECT_EQ(list.findStringExact(s.typed), item) << s.what;
        EXPECT_EQ(list.findString(s.typed), item) << s.what;

        f1().Text2[4].setText(s.typed);
        f1().Command17.Click.raise();
        std::vector<int> marked;
        for (int j = 0; j < f1().List5.ListCount(); ++j)
            if (f1().List5.Selected(j)) marked.push_back(j);
        EXPECT_EQ(marked, std::vector<int>{item + 2}) << s.what;

        EXPECT_EQ(resolvePlaylistEntry(std::string(s.typed) + ".mp3", folder),
                  folder + "/" + s.stored + ".mp3")
            << s.what;
    }
}

}  // namespace
}  // namespace tarvolin
