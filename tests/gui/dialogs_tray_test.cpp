// Message boxes answer with the original codes; the tray reports clicks as
// the original messages.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>

#include "gui/qt_dialogs.h"
#include "gui/qt_tray.h"
#include "gui_app.h"
#include "support/temp_dir.h"
#include "toolkit/dialogs.h"
#include "toolkit/file_work.h"
#include "toolkit/virtual_loop.h"

namespace tarvolin {
namespace {

using testing::guiApp;

// Runs `act` on the first modal dialog that opens (from inside its loop).
void onModal(std::function<void(QWidget*)> act) {
    // The timer polls every 20 ms and runs inside the modal dialog's own event loop, so onModal
    // must be called before the blocking call that opens the dialog. The timer has no parent and
    // is stopped and handed to deleteLater before `act` runs, so `act` runs at most once.
    auto* t = new QTimer;
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            t->stop();
            t->deleteLater();
            act(w);
        }
    });
    t->start();
}

QString title(QWidget* w) { return w->windowTitle(); }

TEST(QtDialogsBox, ButtonsDefaultsAnswersAndTitle) {
    guiApp();
    QtDialogs d;

    // Enter takes the default button: the second of Yes/No/Cancel.
    QString seenTitle, seenText;
    int buttons = 0;
    onModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        seenTitle = title(w);
        seenText = box->text();
        buttons = static_cast<int>(box->buttons().size());
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        box->defaultButton()->click();
    });
    // The flags are summed. DefaultButton2 picks the second of Yes/No/Cancel, so the Enter-like
    // default click returns No. With no title argument, the box is expected to carry "tarvolin".
    EXPECT_EQ(d.MsgBox("Σώσιμο; - Save?", mb::YesNoCancel + mb::Question + mb::DefaultButton2), mb::No);
    EXPECT_EQ(seenTitle, "tarvolin");
    EXPECT_EQ(seenText, QString::fromUtf8("Σώσιμο; - Save?"));
    EXPECT_EQ(buttons, 3);

    // Escape gives Cancel where the box has one.
    onModal([](QWidget* w) {
        // A QMessageBox maps Escape to its escape button. With OK/Cancel that is Cancel, and the
        // dialog closes with that button's code.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &esc);
    });
    // The third argument sets the window title. This call checks only the returned code.
    EXPECT_EQ(d.MsgBox("?", mb::OKCancel, "Τίτλος"), mb::Cancel);

    // Each button maps back to its own code.
    onModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // Exclamation is expected to show as Qt's Warning icon, and Critical below as another
        // icon. Only Warning and Question are checked.
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ignore)->click();
    });
    EXPECT_EQ(d.MsgBox("disk", mb::AbortRetryIgnore + mb::Exclamation), mb::Ignore);
    onModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Retry)->click(); });
    EXPECT_EQ(d.MsgBox("disk", mb::RetryCancel + mb::Critical), mb::Retry);
    onModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->defaultButton()->click(); });
    EXPECT_EQ(d.MsgBox("info", mb::OKOnly + mb::Information), mb::OK);
}

TEST(QtDialogsBox, InputBoxTextAndCancel) {
    guiApp();
    QtDialogs d;
    onModal([](QWidget* w) {
        auto* in = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->textValue(), "5");
        in->setTextValue("7");
        in->accept();
    });
    // The third argument is the preset text. The returned string is whatever the field holds on
    // accept.
    EXPECT_EQ(d.InputBox("Δευτερόλεπτα - Seconds", "", "5"), "7");
    onModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // A rejected input dialog returns an empty string, the same as accepting an empty field.
    EXPECT_EQ(d.InputBox("Δευτερόλεπτα - Seconds", "", "5"), "");
}

TEST(QtDialogsBox, OpenAndSaveHonourTheRequest) {
    guiApp();
    QtDialogs d;
    TempDir dir;
    FileDialogRequest open;
    // The filter has the form "description | pattern". The test expects Qt to receive only the
    // part before the bar as its single name filter.
    open.Filter = "Tarvolin (*.tlf) | *.tlf";
    open.InitDir = dir.path();
    open.DialogTitle = "Άνοιγμα Νέας Συλλογής - Open New Collection";
    // The test expects these flags to give an ExistingFile dialog, so only an existing file can be
    // chosen.
    open.Flags = 4096;
    onModal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(fd);
        EXPECT_EQ(fd->windowTitle().toStdString(), open.DialogTitle);
        EXPECT_EQ(fd->nameFilters(), QStringList{"Tarvolin (*.tlf)"});
        EXPECT_EQ(fd->fileMode(), QFileDialog::ExistingFile);
        // dir.path() ends in a slash, so one is appended to Qt's absolute path before comparing.
        EXPECT_EQ(fd->directory().absolutePath() + "/", QString::fromStdString(dir.path()));
        fd->reject();
    });
    // A rejected dialog makes ShowOpen return false.
    EXPECT_FALSE(d.ShowOpen(open));

    FileDialogRequest save;
    save.Filter = "Tarvolin (*.tlf) | *.tlf";
    save.InitDir = dir.path();
    save.FileName = "rock.tlf";
    // With these flags, overwrite confirmation must stay on, so DontConfirmOverwrite is expected
    // to be clear.
    save.Flags = 2050;
    onModal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(fd);
        EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(fd->testOption(QFileDialog::DontConfirmOverwrite));
        static_cast<QDialog*>(fd)->accept();  // QFileDialog::accept, as the Save button does
    });
    ASSERT_TRUE(d.ShowSave(save));
    // On accept, FileName is replaced by the full path, folder plus the preset name.
    EXPECT_EQ(save.FileName, dir.path() + "rock.tlf");
}

// With a file worker the name typed is looked at there: the dialog gives the
// file Qt's own dialog gives, or stays open where Qt's does.
TEST(QtDialogsBox, ANameTypedIsChosenAsQtChoosesIt) {
    guiApp();
    TempDir dir;
    // The file old.m3u is created so the open cases have an existing file. gone.m3u is never
    // created.
    std::ofstream(dir.path() + "old.m3u") << "x\n";
    struct Case {
        const char* what;
        bool save;
        int flags;
        std::string typed;  // "@" stands for the folder
        bool chosen;
        std::string file;
    };
    const Case cases[] = {
        {"an existing file, by name", false, 4096, "old.m3u", true, "@old.m3u"},
        {"an existing file, by its full path", false, 4096, "@old.m3u", true, "@old.m3u"},
        {"a new file to save", true, 2050, "new.tlf", true, "@new.tlf"},
        {"a new file to save, by its full path", true, 2050, "@new.tlf", true, "@new.tlf"},
        {"a missing file to open", false, 4096, "gone.m3u", false, ""},
    };
    VirtualLoop loop;
    FileWork work(loop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The `at` lambda expands a leading '@' to the folder path. For example, "@old.m3u"
        // becomes dir.path() + "old.m3u", while "old.m3u" and "" stay as they are.
        const auto at = [&](std::string s) { return s.empty() || s[0] != '@' ? s : dir.path() + s.substr(1); };
        QtDialogs d;
        // The worker runs on a VirtualLoop, and the dialog takes a pointer to it. The worker is
        // declared outside the loop, so it outlives every QtDialogs made here.
        d.setFileWork(&work);
        FileDialogRequest req;
        req.InitDir = dir.path();
        req.Flags = c.flags;
        onModal([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(fd);
            // "fileNameEdit" is the object name of the name field in Qt's own non-native file
            // dialog.
            fd->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(at(c.typed)));
            // Qt tells of a missing file in a box of its own, over the dialog.
            QTimer::singleShot(300, fd, [fd] {
                if (QWidget* box = QApplication::activeModalWidget(); box && box != fd) box->close();
                if (fd->isVisible()) fd->reject();
            });
            static_cast<QDialog*>(fd)->accept();  // as the Open or Save button does
        });
        // Save cases use ShowSave and open cases use ShowOpen. FileName is checked only when a
        // file was chosen.
        EXPECT_EQ(c.save ? d.ShowSave(req) : d.ShowOpen(req), c.chosen);
        if (c.chosen) EXPECT_EQ(req.FileName, at(c.file));
    }
}

TEST(QtDialogsBox, MousePointerNests) {
    guiApp();
    {
        QtDialogs d;
        // Pointer 11 gives the wait cursor. Two calls nest, yet the single call with 0 below
        // clears the override completely.
        d.setMousePointer(11);
        d.setMousePointer(11);
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        d.setMousePointer(0);
        EXPECT_FALSE(QApplication::overrideCursor());
        // One level is left set on purpose, so that destroying the object has to remove it.
        d.setMousePointer(11);
    }
    // A dialogs object that goes leaves no hourglass behind.
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(QtTrayIcon, ClicksBecomeMessagesOnlyWhileShown) {
    guiApp();
    // Built with a callable returning true, this tray shows its icon on add. The
    // default-constructed tray in the next test, on the same display, does not.
    QtTray tray([] { return true; });
    std::vector<int> messages;
    tray.message = [&](int m) { messages.push_back(m); };
    // Activation before add produces no message.
    tray.activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(messages.empty());

    tray.add(102, "Tarvolin");
    EXPECT_TRUE(tray.shown());
    EXPECT_EQ(tray.icon()->toolTip(), "Tarvolin");
    EXPECT_FALSE(tray.icon()->icon().isNull());
    tray.activated(QSystemTrayIcon::Trigger);
    tray.activated(QSystemTrayIcon::Context);
    tray.activated(QSystemTrayIcon::DoubleClick);
    // Trigger becomes 513 and DoubleClick 516. Context produces nothing.
    EXPECT_EQ(messages, (std::vector<int>{513, 516}));

    // modify changes the tooltip while the icon stays shown.
    tray.modify(100, "Παίζει - Playing");
    EXPECT_EQ(tray.icon()->toolTip(), QString::fromUtf8("Παίζει - Playing"));
    tray.remove();
    EXPECT_FALSE(tray.shown());
    tray.activated(QSystemTrayIcon::Trigger);
    // After remove, activation adds nothing, so the count stays at the two recorded earlier.
    EXPECT_EQ(messages.size(), 2u);
}

// A desktop without a tray (the virtual display has none): no icon is
// shown, the tray says so, and Qt prints no warning about it.
TEST(QtTrayIcon, WithoutATrayNothingIsShownAndNothingWarns) {
    guiApp();
    // The list is static because the handler must be a captureless lambda, convertible to a plain
    // function pointer, so it reaches the list without capturing it.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // Debug and info output is ignored. Warnings and anything more severe are collected.
            if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
        });
    {
        QtTray tray;
        EXPECT_FALSE(tray.available());
        tray.add(102, "Tarvolin");
        tray.modify(100, "Παίζει - Playing");
        EXPECT_FALSE(tray.shown());
        // Calling remove on a tray that was never shown must also stay silent.
        tray.remove();
    }
    // The previous handler is restored before the check, so later tests log normally even if this
    // one fails.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

}  // namespace
}  // namespace tarvolin
