// The main window's track list and its five column lists on the real views:
// a selection of many rows reaches each view at once, and assistive
// technology meets a bounded number of rows at the largest collection.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>

#include <algorithm>
#include <string>
#include <vector>

#include "gui_program.h"
#include "support/big_collection.h"

namespace tarvolin {
namespace {

using testing::guiApp;
using testing::GuiProgram;

// A key that selects many rows changes each view's selection once, not once
// per row (row by row the views took minutes at the largest collection).
TEST(TrackListSelection, AKeySelectingManyRowsChangesEachViewOnce) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier},
    };
    constexpr int kTracks = 400;
    guiApp();
    for (const Case& c : cases) {
        GuiProgram gp;
        Program& p = gp.program;
        makeBigCollection(p, kTracks);
        p.Form1.Show();
        gp.loop.DoEvents();
        std::vector<QListView*> views{qobject_cast<QListView*>(gp.view(p.Form1).widget("List2"))};
        for (int i = 0; i < 5; ++i) views.push_back(qobject_cast<QListView*>(gp.view(p.Form1).widget("List3_0", i)));
        std::vector<int> changes(views.size(), 0);
        for (std::size_t k = 0; k < views.size(); ++k) {
            ASSERT_NE(views[k], nullptr) << k;
            QObject::connect(views[k]->selectionModel(), &QItemSelectionModel::selectionChanged,
                             [&changes, k] { ++changes[k]; });
        }
        p.Form1.List2.userClick(0);
        p.Form1.List2.MouseDown.raise(1, 0, 0.0f, 0.0f);
        gp.loop.DoEvents();
        std::fill(changes.begin(), changes.end(), 0);

        views[0]->setFocus();
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        QApplication::sendEvent(views[0], &press);
        gp.loop.DoEvents();

        for (std::size_t k = 0; k < views.size(); ++k) {
            EXPECT_EQ(views[k]->selectionModel()->selectedIndexes().size(), kTracks) << c.what << " view " << k;
            EXPECT_LE(changes[k], 2) << c.what << " view " << k;
        }
        EXPECT_EQ(p.Form1.List3_0[4].SelCount(), kTracks) << c.what;
    }
}

// Objects under an accessible interface, itself included, counted up to
// limit.
int accessibleObjects(QAccessibleInterface* node, int limit) {
    if (!node || limit <= 0) return 0;
    int n = 1;
    for (int i = 0; i < node->childCount() && n < limit; ++i) n += accessibleObjects(node->child(i), limit - n);
    return n;
}

// A search of the main window over the accessibility bus asks for every
// object in it: at the largest collection that must not be every row of the
// lists that hold the whole collection (each row was an object, and the
// search took many minutes). The rows in view are there, each telling its
// place in the whole list.
TEST(TrackListSelection, TheWindowsAccessibleObjectsStayFewAtTheLargestCollection) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    makeBigCollection(p, ListControl::MaxItems);
    p.Form1.Show();
    gp.loop.DoEvents();
    QWidget* window = gp.view(p.Form1).window();
    EXPECT_LT(accessibleObjects(QAccessible::queryAccessibleInterface(window), 100000), 5000);

    struct Case {
        const char* list;
        int index;
        int rows;
    };
    const Case cases[] = {{"List2", -1, ListControl::MaxItems},
                          {"List3_0", 4, ListControl::MaxItems},
                          {"List5", -1, ListControl::MaxItems + 2}};
    for (const Case& c : cases) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(gp.view(p.Form1).widget(c.list, c.index));
        ASSERT_NE(list, nullptr) << c.list;
        EXPECT_GT(list->childCount(), 0) << c.list;
        EXPECT_LT(list->childCount(), 200) << c.list;
        QAccessibleInterface* first = list->child(0);
        ASSERT_NE(first, nullptr) << c.list;
        EXPECT_EQ(first->role(), QAccessible::ListItem) << c.list;
        EXPECT_EQ(first->text(QAccessible::Description).toStdString(),
                  "1 από " + std::to_string(c.rows) + " - 1 of " + std::to_string(c.rows))
            << c.list;
        EXPECT_EQ(list->indexOfChild(first), 0) << c.list;
    }
}

// A blind user moves through the track list and chooses rows with the keys:
// the first arrow key reaches the first row (the view had made that row its
// own current one as it took the focus, so the key moved nothing and said
// nothing), Ctrl+Space adds a row to the choice or takes it out (the form's
// key handling took it for a typed character), and a chosen row says so
// wherever it is reached.
TEST(TrackListSelection, TheKeysReachEachRowAndChosenRowsSaySo) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    makeBigCollection(p, 3);
    p.Form1.Show();
    gp.loop.DoEvents();
    QApplication::setActiveWindow(gp.view(p.Form1).window());
    auto* list = qobject_cast<QListView*>(gp.view(p.Form1).widget("List2"));
    ASSERT_TRUE(list);
    p.Form1.List2.setListIndex(-1);
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        gp.loop.DoEvents();
    };
    // The list's rows are all in view.
    const auto described = [&](int row) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        return row < a->childCount() ? a->child(row)->text(QAccessible::Description).toStdString() : std::string();
    };
    list->setFocus();
    gp.loop.DoEvents();
    EXPECT_FALSE(list->currentIndex().isValid()) << "the view chose a row of its own";

    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        int current;
        std::vector<int> chosen;
    };
    const Step steps[] = {
        {"Down", Qt::Key_Down, Qt::NoModifier, {}, 0, {0}},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {}, 1, {0}},
        {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, QString(QChar(0)), 1, {0, 1}},
        {"Ctrl+Space again", Qt::Key_Space, Qt::ControlModifier, QString(QChar(0)), 1, {0}},
    };
    for (const Step& s : steps) {
        key(s.key, s.mods, s.text);
        EXPECT_EQ(p.Form1.List2.ListIndex(), s.current) << s.what;
        EXPECT_EQ(list->currentIndex().row(), s.current) << s.what;
        for (int r = 0; r < 3; ++r) {
            const bool chosen = std::find(s.chosen.begin(), s.chosen.end(), r) != s.chosen.end();
            EXPECT_EQ(p.Form1.List2.Selected(r), chosen) << s.what << " row " << r;
            const std::string place = std::to_string(r + 1) + " από 3 - " + std::to_string(r + 1) + " of 3";
            EXPECT_EQ(described(r), chosen ? "επιλεγμένο - selected, " + place : place) << s.what << " row " << r;
        }
    }
}

}  // namespace
}  // namespace tarvolin
