// List and combo box items, searches, selection and view notifications.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/controls.h"

using namespace tarvolin;

namespace {

// Appends each text at the end in the order given, ignoring AddItem's result; the tests below use
// it to seed a list before checking searches and selection.
void fill(ListBox& l, std::initializer_list<const char*> items) {
    for (const char* s : items) l.AddItem(s);
}

}  // namespace

// Inserting at 0 of a one-item list puts "a" before "b", but index 5 of a two-item list is
// refused; List gives an empty string for any index outside 0 to ListCount-1, -1 included.
TEST(ListBoxItems, AddListSetRemoveAndLimits) {
    ListBox l;
    EXPECT_TRUE(l.AddItem("b"));
    EXPECT_TRUE(l.AddItem("a", 0));
    EXPECT_FALSE(l.AddItem("x", 5));
    EXPECT_EQ(l.List(0), "a");
    EXPECT_EQ(l.List(1), "b");
    EXPECT_EQ(l.List(2), "");
    EXPECT_EQ(l.List(-1), "");
    // Setting List(ListCount) appends; beyond fails.
    EXPECT_TRUE(l.setList(2, "c"));
    // With three items index 3 would append, but 4 lies past it, so this fails and ListCount stays
    // 3.
    EXPECT_FALSE(l.setList(4, "e"));
    EXPECT_EQ(l.ListCount(), 3);
    EXPECT_TRUE(l.setList(0, "A"));
    EXPECT_EQ(l.List(0), "A");

    // ListIndex follows the item it names across inserts and removals.
    l.setListIndex(1);
    // Inserting above the current row shifts it: row 1 becomes row 2, removing row 0 brings it
    // back to 1, and removing row 1 drops the item itself, leaving ListIndex at -1.
    l.AddItem("first", 0);
    EXPECT_EQ(l.ListIndex(), 2);
    l.RemoveItem(0);
    EXPECT_EQ(l.ListIndex(), 1);
    l.RemoveItem(1);
    EXPECT_EQ(l.ListIndex(), -1);
    EXPECT_FALSE(l.RemoveItem(5));

    ListBox full;
    // Filling to MaxItems, asserted below as 32766, leaves no room: both AddItem and an append
    // through setList are refused.
    for (int i = 0; i < ListControl::MaxItems; ++i) ASSERT_TRUE(full.AddItem(std::to_string(i)));
    EXPECT_FALSE(full.AddItem("one too many"));
    EXPECT_FALSE(full.setList(ListControl::MaxItems, "append"));
    EXPECT_EQ(full.ListCount(), 32766);
}

// Each setListIndex that succeeds raises Click, even one repeating the current index and the -1
// that clears it; index 2 of two items fails and raises none, and RemoveItem and Clear add none
// either.
TEST(ListBoxItems, ListIndexRaisesClick) {
    ListBox l;
    fill(l, {"a", "b"});
    int clicks = 0;
    l.Click = [&] { ++clicks; };
    EXPECT_TRUE(l.setListIndex(1));
    EXPECT_TRUE(l.setListIndex(1));
    EXPECT_TRUE(l.setListIndex(-1));
    EXPECT_FALSE(l.setListIndex(2));
    EXPECT_EQ(clicks, 3);
    l.RemoveItem(0);
    l.Clear();
    EXPECT_EQ(clicks, 3);
}

TEST(ListBoxFind, PrefixAndExactWithStartAndWrap) {
    ListBox l;
    fill(l, {"Alpha", "beta", "ALPHABET", "gamma", "alpha"});
    // Prefix: starts after `start`, wraps round.
    EXPECT_EQ(l.findString("alp"), 0);
    // With start 0 the search begins at item 1, so "beta" is passed and "ALPHABET" at 2 is the
    // first prefix match regardless of case.
    EXPECT_EQ(l.findString("alp", 0), 2);
    EXPECT_EQ(l.findString("alp", 2), 4);
    EXPECT_EQ(l.findString("alp", 4), 0);
    EXPECT_EQ(l.findString("GAM", 3), 3);  // wraps round to the start item itself
    EXPECT_EQ(l.findString("delta"), -1);
    // Exact: whole text, no prefix matches.
    EXPECT_EQ(l.findStringExact("ALPHA"), 0);
    // From 0 the next exact "alpha" is item 4; from 4 the search wraps round to "Alpha" at 0.
    EXPECT_EQ(l.findStringExact("alpha", 0), 4);
    EXPECT_EQ(l.findStringExact("alpha", 4), 0);
    EXPECT_EQ(l.findStringExact("alphab"), -1);
    EXPECT_EQ(l.findStringExact("alp"), -1);

    // The index follows edits.
    l.AddItem("Delta");
    EXPECT_EQ(l.findStringExact("delta"), 5);
    // Removing "Alpha" moves every row up one: lowercase "alpha" goes from 4 to 3 and "Delta" from
    // 5 to 4; setList(1) then replaces "ALPHABET".
    l.RemoveItem(0);
    EXPECT_EQ(l.findStringExact("alpha"), 3);
    EXPECT_EQ(l.findStringExact("delta"), 4);
    l.setList(1, "Omega");
    EXPECT_EQ(l.findStringExact("alphabet"), -1);
    EXPECT_EQ(l.findStringExact("OMEGA"), 1);
    // The new row 0 matches too, so a search starting after it finds the older "alpha", now at row
    // 4.
    l.AddItem("alpha", 0);
    EXPECT_EQ(l.findStringExact("alpha", 0), 4);
    l.Clear();
    EXPECT_EQ(l.findStringExact("alpha"), -1);
    // An empty prefix on an empty list gives -1.
    EXPECT_EQ(l.findString(""), -1);
}

TEST(ListBoxFind, GreekCaseFolding) {
    ListBox l;
    fill(l, {"/μουσική/Ελληνικά/ΤΡΑΓΟΥΔΙ.mp3", "Άσμα ασμάτων", "ΌΛΟΙ ΜΑΖΊ", "λόγος"});
    EXPECT_EQ(l.findStringExact("/ΜΟΥΣΙΚΉ/ελληνικά/τραγουδι.MP3"), 0);
    EXPECT_EQ(l.findStringExact("άσμα ΑΣΜΆΤΩΝ"), 1);
    // Accented capitals fold to the same accented small letters, so "ΌΛΟΙ ΜΑΖΊ" matches.
    EXPECT_EQ(l.findStringExact("όλοι μαζί"), 2);
    // Final sigma and sigma are one letter.
    EXPECT_EQ(l.findStringExact("ΛΌΓΟΣ"), 3);
    EXPECT_EQ(l.findString("ΛΌΓ"), 3);
    // Accents are not case: unaccented text does not match.
    EXPECT_EQ(l.findStringExact("ολοι μαζι"), -1);
    // The sharp s folds to "ss", and capitals with a diaeresis keep the mark.
    EXPECT_EQ(foldCase("ÀÉÎ Straße ΪΫ"), "àéî strasse ϊϋ");
}

// Each of the 32766 paths must be found by its own number in other case, so any wrong row returned
// fails the assert for that i.
TEST(ListBoxFind, ManyExactLookups) {
    ListBox l;
    for (int i = 0; i < ListControl::MaxItems; ++i) l.AddItem("/music/Track " + std::to_string(i) + ".mp3");
    for (int i = 0; i < ListControl::MaxItems; ++i)
        ASSERT_EQ(l.findStringExact("/MUSIC/track " + std::to_string(i) + ".MP3"), i);
}

TEST(ListBoxFind, IndexStaysRightThroughEdits) {
    // Every kind of edit between finds, checked against a plain scan.
    ListBox l;
    // A fixed seed keeps the run repeatable; next takes a linear congruential step and drops the
    // low 8 bits before reducing modulo n.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Only 80 names are possible, two prefixes times 40 numbers, so duplicates are frequent and
    // the tests check which equal row the search returns.
    auto name = [&] { return std::string(next(2) ? "Τραγούδι " : "SONG ") + std::to_string(next(40)); };
    // The reference search uses the same wrapping order: it starts at start+1 and ends at start
    // itself, so start -1 checks rows 0 to n-1, and an empty list gives -1.
    auto scan = [&l](const std::string& text, int start) {
        const std::string key = foldCase(text);
        const int n = l.ListCount();
        for (int k = 1; k <= n; ++k) {
            const int i = (start + k) % n;
            if (foldCase(l.List(i)) == key) return i;
        }
        return -1;
    };
    for (int step = 0; step < 3000; ++step) {
        switch (next(5)) {
            case 0: l.AddItem(name()); break;
            // The position runs from 0 to ListCount inclusive, so appending at the end is drawn
            // too.
            case 1: l.AddItem(name(), static_cast<int>(next(static_cast<std::uint32_t>(l.ListCount()) + 1))); break;
            // An index equal to ListCount makes setList append.
            case 2: l.setList(static_cast<int>(next(static_cast<std::uint32_t>(l.ListCount()) + 1)), name()); break;
            default:
                if (l.ListCount() > 0) l.RemoveItem(static_cast<int>(next(static_cast<std::uint32_t>(l.ListCount()))));
                break;
        }
        const std::string probe = name();
        // start runs from -1 to ListCount-1, so -1 searches from row 0; an empty list always gets
        // -1.
        const int start = l.ListCount() ? static_cast<int>(next(static_cast<std::uint32_t>(l.ListCount()) + 1)) - 1 : -1;
        ASSERT_EQ(l.findStringExact(probe, start), scan(probe, start)) << "step " << step;
    }
    // Many inserts at one place use up the room between two rows' ids.
    ListBox m;
    fill(m, {"first", "last"});
    ASSERT_EQ(m.findStringExact("last"), 1);
    // Each new row goes in at 1, pushing the earlier middle rows and "last" down one: after i+1
    // inserts "last" sits at i+2, and "mid 0" ends at 40.
    for (int i = 0; i < 40; ++i) {
        m.AddItem("mid " + std::to_string(i), 1);
        ASSERT_EQ(m.findStringExact("MID " + std::to_string(i)), 1);
        ASSERT_EQ(m.findStringExact("last"), i + 2);
    }
    EXPECT_EQ(m.findStringExact("mid 0"), 40);
}

TEST(ListBoxSelection, MultiSelectSeparateFromListIndex) {
    ListBox l;
    fill(l, {"a", "b", "c", "d"});
    // In this mode the Selected flags are kept apart from ListIndex: setting ListIndex to 0 leaves
    // row 0 unselected, and it and the two real selection changes make the three Clicks.
    l.setMultiSelect(2);
    int clicks = 0;
    l.Click = [&] { ++clicks; };
    l.setListIndex(0);
    l.setSelected(1, true);
    l.setSelected(3, true);
    l.setSelected(3, true);  // no change: no Click
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(l.ListIndex(), 0);
    EXPECT_FALSE(l.Selected(0));
    EXPECT_TRUE(l.Selected(1));
    EXPECT_TRUE(l.Selected(3));
    EXPECT_EQ(l.SelCount(), 2);
    // Removing a row moves the selection of the rows below.
    l.RemoveItem(2);
    EXPECT_TRUE(l.Selected(2));
    EXPECT_EQ(l.SelCount(), 2);
    // Inserting too.
    l.AddItem("new", 0);
    EXPECT_TRUE(l.Selected(2));
    EXPECT_TRUE(l.Selected(3));
    EXPECT_FALSE(l.Selected(1));

    // Without MultiSelect, Selected is the current row.
    ListBox s;
    fill(s, {"a", "b"});
    // Without MultiSelect, selecting row 1 moves ListIndex there, and clearing it sets ListIndex
    // to -1.
    s.setSelected(1, true);
    EXPECT_EQ(s.ListIndex(), 1);
    EXPECT_TRUE(s.Selected(1));
    s.setSelected(1, false);
    EXPECT_EQ(s.ListIndex(), -1);
}

TEST(ListBoxSelection, WholeSelectionChosenAtOnceClicksOnce) {
    ListBox l;
    fill(l, {"a", "b", "c", "d"});
    l.setMultiSelect(2);
    l.setVisible(true);
    int clicks = 0, notes = 0;
    l.Click = [&] { ++clicks; };
    l.selectionChanged.listen([&](int) { ++notes; });
    // A range of three rows, one out of range ignored: one Click.
    l.userSelect({1, 2, 3, 9}, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(l.ListIndex(), 3);
    EXPECT_EQ(l.SelCount(), 3);
    EXPECT_FALSE(l.Selected(0));
    // The same selection again: the view is not told again, Click still comes.
    notes = 0;
    l.userSelect({1, 2, 3}, 3);
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(clicks, 2);
    // An index outside the list, or a disabled list, changes nothing.
    l.userSelect({0}, 7);
    l.setEnabled(false);
    l.userSelect({0}, 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(l.SelCount(), 3);
}

TEST(ListBoxView, RowSignalsAndOneResetAfterHiddenEdits) {
    ListBox l;
    std::vector<std::string> log;
    l.rowsInserted.listen([&](int first, int n) { log.push_back("ins " + std::to_string(first) + "+" + std::to_string(n)); });
    l.rowsRemoved.listen([&](int first, int n) { log.push_back("rem " + std::to_string(first) + "+" + std::to_string(n)); });
    l.rowChanged.listen([&](int i) { log.push_back("chg " + std::to_string(i)); });
    l.reset.listen([&] { log.push_back("reset"); });
    l.AddItem("a");
    l.setList(0, "b");
    l.RemoveItem(0);
    EXPECT_EQ(log, (std::vector<std::string>{"ins 0+1", "chg 0", "rem 0+1"}));
    log.clear();

    // Hidden edits emit no row signals; showing the list again emits a single reset in place of
    // the 1001 signals.
    l.setVisible(false);
    for (int i = 0; i < 1000; ++i) l.AddItem(std::to_string(i));
    l.RemoveItem(0);
    EXPECT_TRUE(log.empty());
    l.setVisible(true);
    EXPECT_EQ(log, (std::vector<std::string>{"reset"}));
    log.clear();
    l.setVisible(false);
    l.setVisible(true);  // nothing changed while hidden
    EXPECT_TRUE(log.empty());
}

// Each AddItem without an index goes to its sorted place, so the input order delta, Alpha,
// charlie, Bravo comes out alphabetical.
TEST(ListBoxItems, SortedInsertsInOrder) {
    ListBox l;
    l.setSorted(true);
    for (const char* s : {"delta", "Alpha", "charlie", "Bravo"}) l.AddItem(s);
    EXPECT_EQ(l.List(0), "Alpha");
    EXPECT_EQ(l.List(1), "Bravo");
    EXPECT_EQ(l.List(2), "charlie");
    EXPECT_EQ(l.List(3), "delta");
}
