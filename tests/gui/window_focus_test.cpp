// Where the keyboard focus is in the real windows, and what a screen reader
// is told besides: the first control at start, the page shown after a page
// change, and the announcements of results.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <vector>

#include "gui/binders.h"
#include "gui_program.h"

namespace tarvolin {
namespace {

using testing::guiApp;
using testing::GuiProgram;

void settle(GuiProgram& gp, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) gp.loop.DoEvents();
}

// Each window starts on its own first control (the picture's bar repeats the
// transport and stays out of the Tab round); focus on a page that leaves
// goes to the page shown.
TEST(WindowFocus, TheFocusStartsAndStaysOnTheWindowsOwnControls) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    struct Case {
        Form* form;
        const char* first;
    };
    const Case cases[] = {{&p.Form1, "Text6"}, {&p.Form4, "Text6"}};
    for (const Case& c : cases) {
        c.form->Show();
        gp.loop.DoEvents();
        FormView& v = gp.view(*c.form);
        EXPECT_EQ(v.window()->focusWidget(), v.widget(c.first)) << c.form->objectName();
        for (QWidget* w : v.widget("WindowsMediaPlayer1")->findChildren<QWidget*>())
            EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
        c.form->Hide();
    }

    p.Form1.Show();
    p.Form1.MultiPage1.setValue(2);
    gp.loop.DoEvents();
    FormView& main = gp.view(p.Form1);
    main.widget("Command18", 0)->setFocus();
    p.Form1.MultiPage1.setValue(3);
    gp.loop.DoEvents();
    auto* pages = qobject_cast<QTabWidget*>(main.widget("MultiPage1"));
    QWidget* focus = main.window()->focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(focus)) << focus->objectName().toStdString();
}

// Controls go away under the focus (disabled, hidden with their page) while
// the user works: the focus ends on a control of what is shown, the user's
// own where it is still there, and the keys go on working. A control that
// disabled itself held the keys for good, and a wait left for another
// window stopped every later one from keeping the focus.
TEST(WindowFocus, TheFocusLandsOnAControlShownAndTheKeysGoOn) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    Form1& f = p.Form1;
    p.Form1.Show();
    gp.loop.DoEvents();
    FormView& v = gp.view(f);
    QWidget* window = v.window();
    auto* pages = qobject_cast<QTabWidget*>(v.widget("MultiPage1"));
    const auto activate = [&](QWidget* w) {
        QApplication::setActiveWindow(w);
        settle(gp, 50);
    };
    const auto tab = [&] {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(to, &down);
        QApplication::sendEvent(to, &up);
        settle(gp, 50);
    };
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto onControl = [&](QWidget* w) {
        const Binder* b = binderOf(w);
        return w && w->window() == window && w->isVisible() && w->isEnabled() &&
               (w->focusPolicy() != Qt::NoFocus || (b && b->tabStop())) &&
               pages->currentWidget() && (!pages->isAncestorOf(w) || pages->currentWidget()->isAncestorOf(w) ||
                                          pages->tabBar() == w);
    };
    struct Case {
        const char* what;
        int page;
        const char* start;  // the control holding the focus first
        int startIndex;
        std::function<void()> act;
        const char* stays;  // the control that has the focus after, or any
    };
    const Case cases[] = {
        {"Save disables itself once it has saved", 0, "Command14", -1,
         [&] { f.Command14.setEnabled(false); }, nullptr},
        {"Save disabled while its frame is off", 0, "Command14", -1,
         [&] {
             f.FrameTags.setEnabled(false);
             f.Command14.setEnabled(false);
             f.FrameTags.setEnabled(true);
         },
         nullptr},
        {"a wait left for another window", 0, "Command14", -1,
         [&] {
             f.FrameTags.setEnabled(false);
             f.Command14.setEnabled(false);
             p.Form5.Show();
             activate(gp.view(p.Form5).window());
             gp.view(p.Form5).widget("Command1", 1)->setFocus();
             p.Form5.Hide();
             activate(window);
             f.FrameTags.setEnabled(true);
         },
         nullptr},
        {"a later wait keeps the focus", 0, "Text1_1", -1,
         [&] {
             f.FrameTags.setEnabled(false);
             f.FrameTags.setEnabled(true);
         },
         "Text1_1"},
        {"Add Files brings the subfolder page forward", 2, "Command18", 0,
         [&] {
             f.setEnabled(false);
             f.MultiPage1.setValue(3);
             f.setEnabled(true);
         },
         nullptr},
        {"the subfolder box brings its page forward", 2, "Check2", -1, [&] { f.Check2.setValue(1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.Command14.setEnabled(true);
        f.MultiPage1.setValue(c.page);
        activate(window);
        v.widget(c.start, c.startIndex)->setFocus();
        settle(gp, 50);
        ASSERT_EQ(focus(), v.widget(c.start, c.startIndex));
        c.act();
        settle(gp, 100);
        QWidget* after = focus();
        EXPECT_TRUE(onControl(after)) << (after ? after->objectName().toStdString() : "no focus");
        if (c.stays) {
            EXPECT_EQ(after, v.widget(c.stays));
        }
        tab();
        EXPECT_NE(focus(), after) << "the Tab key did nothing";
        EXPECT_TRUE(onControl(focus()));
    }
}

// The Tab key reaches what the snooze window tells: the time left to the
// alarm and whether it is on (a user of the keys never heard either).
TEST(WindowFocus, TheSnoozeWindowsTimeLeftAndStateAreReached) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    p.Form5.Show();
    gp.loop.DoEvents();
    FormView& v = gp.view(p.Form5);
    QApplication::setActiveWindow(v.window());
    std::vector<QWidget*> round;
    for (int i = 0; i < 40; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : v.window(), &tab);
        gp.loop.DoEvents();
        round.push_back(QApplication::focusWidget());
    }
    for (const char* label : {"Label1", "Label2"})
        EXPECT_NE(std::find(round.begin(), round.end(), v.widget(label)), round.end()) << label;
    p.Form5.Hide();
}

// A result announced appears, a moment later, as a notification named by its
// text in the window that announced it, and is gone again before the window
// could be shown anew with it.
TEST(WindowFocus, AnnouncementsAreNotificationsOfTheirWindow) {
    guiApp();
    GuiProgram gp;
    Program& p = gp.program;
    for (Form* form : {static_cast<Form*>(&p.Form1), static_cast<Form*>(&p.Form5)}) {
        form->Show();
        form->announce("Σώθηκε - Saved");
        settle(gp, 1000);
        auto* shown = gp.view(*form).window()->findChild<Announcement*>();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(shown);
        EXPECT_EQ(a->role(), QAccessible::Notification);
        EXPECT_EQ(a->text(QAccessible::Name), "Σώθηκε - Saved");
        settle(gp, 2500);
        EXPECT_FALSE(shown->isVisible());
    }
    // Results told one right after another (a copy's counts, then the save)
    // are told together, each once: the last alone used to be heard.
    for (const char* text : {"Επιτυχίες - Success : 3", "Σώθηκε - Saved", "Επιτυχίες - Success : 3"})
        p.Form1.announce(text);
    settle(gp, 1000);
    auto* shown = gp.view(p.Form1).window()->findChild<Announcement*>();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown)->text(QAccessible::Name),
              QString::fromUtf8("Επιτυχίες - Success : 3\nΣώθηκε - Saved"));
}

}  // namespace
}  // namespace tarvolin
