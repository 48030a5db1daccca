#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "gui/accessibility.h"
#include "toolkit/file_work.h"

namespace tarvolin {

namespace {

const char* kDefaultTitle = "tarvolin";

QString q(const std::string& s) { return QString::fromStdString(s); }

QString titleOr(const std::string& t) { return t.empty() ? QString(kDefaultTitle) : q(t); }

struct ButtonSet {
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;  // Qt button, answer code
};

ButtonSet buttonsFor(int style) {
    using B = QMessageBox;
    switch (style & 7) {
    case mb::OKCancel: return {{{B::Ok, mb::OK}, {B::Cancel, mb::Cancel}}};
    case mb::AbortRetryIgnore:
        return {{{B::Abort, mb::Abort}, {B::Retry, mb::Retry}, {B::Ignore, mb::Ignore}}};
    case mb::YesNoCancel: return {{{B::Yes, mb::Yes}, {B::No, mb::No}, {B::Cancel, mb::Cancel}}};
    case mb::YesNo: return {{{B::Yes, mb::Yes}, {B::No, mb::No}}};
    case mb::RetryCancel: return {{{B::Retry, mb::Retry}, {B::Cancel, mb::Cancel}}};
    default: return {{{B::Ok, mb::OK}}};
    }
}

QMessageBox::Icon iconFor(int style) {
    switch (style & 0x70) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The answer when the box is closed without a button: Cancel where there is
// one, else No, else the only button (as the original: a Yes/No or
// Abort/Retry/Ignore box cannot be dismissed otherwise).
int escapeAnswer(const ButtonSet& set) {
    for (auto& [b, code] : set.buttons)
        if (code == mb::Cancel) return code;
    for (auto& [b, code] : set.buttons)
        if (code == mb::No) return code;
    return set.buttons.size() == 1 ? set.buttons.front().second : set.buttons.back().second;
}

// How long a look at a name being typed may take for the dialog to check
// the name at each key: longer, and the name is looked at once chosen.
constexpr std::chrono::milliseconds kQuickLook{50};

// What a look at a file chosen in the file dialog found.
struct Look {
    bool exists = false;
    bool folder = false;
    bool nameTooLong = false;  // not there, and longer than its folder allows
};

Look lookAt(const std::string& path) {
    Look look;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        look.exists = true;
        look.folder = S_ISDIR(st.st_mode);
        return look;
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return look;
    const long most = ::pathconf(slash == 0 ? "/" : path.substr(0, slash).c_str(), _PC_NAME_MAX);
    look.nameTooLong = most >= 0 && static_cast<long>(path.size() - slash - 1) > most;
    return look;
}

// The toolkit's file dialog. Qt's dialog looks at the name in its name box
// on the window's thread, at every key and once more when it is chosen: on a
// slow share each look holds the window, on a hung one for good. Here the
// name typed is checked at each key only where a look at it is quick, and
// the name chosen is looked at on a file worker, the window answering.
// Destroying Qt's dialog waits for its own thread looking at the files of
// the folders it has shown: a dialog that has seen a slow mount is kept,
// hidden, until the process ends.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, FileWork* work) : QFileDialog(parent), work_(work) {}

    // Takes over the name box's checks; call once the dialog is set up.
    void checkTypingQuickly() {
        QLineEdit* edit = nameBox();
        if (!work_ || !edit) return;
        quick(directory().absolutePath());
        QObject::connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { quick(folder); });
        QObject::disconnect(edit, SIGNAL(textChanged(QString)), this, nullptr);
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (quick(pathOf(text))) {
                QMetaObject::invokeMethod(this, "_q_autoCompleteFileName", Qt::DirectConnection, Q_ARG(QString, text));
                QMetaObject::invokeMethod(this, "_q_updateOkButton", Qt::DirectConnection);
                return;
            }
            // Nor does its completion list the folders of a slow mount: the
            // dialog's end would wait for Qt's thread doing it.
            if (QLineEdit* box = nameBox()) box->setCompleter(nullptr);
            if (auto* box = findChild<QDialogButtonBox*>("buttonBox")) {
                for (QAbstractButton* b : box->buttons())
                    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->setEnabled(!text.isEmpty());
            }
        });
    }

    // The file accepted after the worker's look (empty: Qt's own choice).
    QString chosen;
    // Whether a look at a name typed or a folder shown was slow.
    bool sawSlowMount() const { return !slowMounts_.empty(); }

protected:
    void accept() override {
        QLineEdit* edit = nameBox();
        const QString text = edit ? edit->text() : QString();
        // Names Qt reads in its own ways (several quoted, "~", a list's
        // selection) and folders are left to it.
        if (!work_ || fileMode() == Directory || text.isEmpty() || text.contains('"') || text.startsWith('~')) {
            QFileDialog::accept();
            return;
        }
        if (looking_) return;
        const QString path = pathOf(text);
        const std::string file = path.toStdString();
        looking_ = true;
        const std::optional<Look> look = work_->run<Look>(file, [file] { return lookAt(file); });
        looking_ = false;
        // Closed while the worker looked (a shutdown).
        if (!isVisible()) return;
        if (!look) {
            QMessageBox::warning(this, windowTitle(),
                                 "Το αρχείο δεν είναι διαθέσιμο - The file is not available: " + path);
            return;
        }
        // A folder is opened, a missing file told, an existing one to be
        // replaced asked about: Qt does that, looking again.
        const bool save = acceptMode() == AcceptSave;
        if (look->folder || (fileMode() == ExistingFile && !look->exists) ||
            (look->exists && save && !testOption(DontConfirmOverwrite))) {
            QFileDialog::accept();
            return;
        }
        if (!look->exists && look->nameTooLong) return;
        chosen = path;
        QDialog::accept();
    }

private:
    QLineEdit* nameBox() const { return findChild<QLineEdit*>("fileNameEdit"); }

    // The full path of a name typed, as Qt makes it.
    QString pathOf(const QString& text) const {
        if (QFileInfo(text).isAbsolute()) return text;
        QString folder = directory().absolutePath();
        if (!folder.endsWith('/')) folder += '/';
        return folder + text;
    }

    // Whether a look at path and its folder answers within kQuickLook; a
    // mount that did not is not asked again while the dialog lives.
    bool quick(const QString& path) {
        const std::string file = path.toStdString();
        const std::string mount = FileWork::mountOf(file + "/");
        if (slowMounts_.count(mount)) return false;
        struct Probe {
            std::mutex mutex;
            std::condition_variable cv;
            bool done = false;
        };
        auto probe = std::make_shared<Probe>();
        try {
            std::thread([probe, file] {
                ::access(file.c_str(), F_OK);
                const std::size_t slash = file.rfind('/');
                if (slash != std::string::npos) ::access(slash == 0 ? "/" : file.substr(0, slash).c_str(), R_OK);
                std::lock_guard<std::mutex> lock(probe->mutex);
                probe->done = true;
                probe->cv.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            return true;
        }
        std::unique_lock<std::mutex> lock(probe->mutex);
        if (probe->cv.wait_for(lock, kQuickLook, [&] { return probe->done; })) return true;
        slowMounts_.insert(mount);
        return false;
    }

    FileWork* work_;
    bool looking_ = false;
    std::set<std::string> slowMounts_;
};

// Dialogs whose end would wait on a slow or hung share, kept to the end of
// the process (and reachable to its end).
void keepToTheEnd(std::unique_ptr<FileDialog> dialog) {
    static auto* kept = new std::vector<FileDialog*>;
    // Not destroyed with the window it was centred on.
    dialog->setParent(nullptr);
    kept->push_back(dialog.release());
}

}  // namespace

std::vector<FileFilter> parseFileFilter(const std::string& filter) {
    std::vector<FileFilter> out;
    const QStringList parts = q(filter).split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        FileFilter f;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (!t.isEmpty()) f.patterns.push_back(t);
        }
        if (f.patterns.empty()) f.patterns.push_back("*");
        QStringList pats;
        for (auto& p : f.patterns) pats << p;
        // Qt reads the patterns from the last parenthesised group: put the
        // real ones there, replacing a shown "(*.a,*.b)" of the description.
        if (desc.endsWith(')')) {
            const int open = desc.lastIndexOf('(');
            if (open >= 0) desc = desc.left(open).trimmed();
        }
        f.text = (desc.isEmpty() ? pats.join(' ') : desc) + " (" + pats.join(' ') + ")";
        out.push_back(std::move(f));
    }
    return out;
}

QString qtNameFilter(const std::string& filter) {
    QStringList l;
    for (auto& f : parseFileFilter(filter)) l << f.text;
    return l.join(";;");
}

QtDialogs::~QtDialogs() {
    if (overrideSet_ && QApplication::instance()) QApplication::restoreOverrideCursor();
}

int QtDialogs::MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    QMessageBox box(iconFor(buttons), titleOr(title), q(prompt), QMessageBox::NoButton, parent_);
    box.setObjectName("MsgBox");
    setAccessibleId(&box, "MsgBox");
    const ButtonSet set = buttonsFor(buttons);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (auto& [b, code] : set.buttons) made.emplace_back(box.addButton(b), code);
    std::size_t def = 0;
    if (buttons & mb::DefaultButton3) def = 2;
    else if (buttons & mb::DefaultButton2) def = 1;
    if (def < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[def].first));
    if (buttons & mb::SystemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (auto& [b, code] : made)
        if (b == clicked) return code;
    return escapeAnswer(set);
}

std::string QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    QInputDialog dlg(parent_);
    dlg.setObjectName("InputBox");
    setAccessibleId(&dlg, "InputBox");
    dlg.setWindowTitle(titleOr(title));
    dlg.setLabelText(q(prompt));
    dlg.setTextValue(q(defaultText));
    dlg.setInputMode(QInputDialog::TextInput);
    if (dlg.exec() != QDialog::Accepted) return "";
    return dlg.textValue().toStdString();
}

bool QtDialogs::runFileDialog(FileDialogRequest& req, bool save) {
    auto dialog = std::make_unique<FileDialog>(parent_, fileWork_);
    FileDialog& dlg = *dialog;
    struct Ending {
        std::unique_ptr<FileDialog>& dialog;
        ~Ending() {
            if (dialog->sawSlowMount()) keepToTheEnd(std::move(dialog));
        }
    } ending{dialog};
    dlg.setObjectName(save ? "ShowSave" : "ShowOpen");
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setWindowTitle(req.DialogTitle.empty() ? QString(save ? "Save As" : "Open") : q(req.DialogTitle));
    const auto filters = parseFileFilter(req.Filter);
    QStringList names;
    for (auto& f : filters) names << f.text;
    if (!names.isEmpty()) {
        dlg.setNameFilters(names);
        const int idx = std::clamp(req.FilterIndex, 1, static_cast<int>(names.size())) - 1;
        dlg.selectNameFilter(names[idx]);
    }
    if (save) {
        dlg.setFileMode(QFileDialog::AnyFile);
        // 2 = confirm before overwriting (2050 as the program passes it).
        dlg.setOption(QFileDialog::DontConfirmOverwrite, (req.Flags & 2) == 0);
    } else {
        // 4096 = the file must exist.
        dlg.setFileMode((req.Flags & 4096) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!req.InitDir.empty()) dlg.setDirectory(q(req.InitDir));
    if (!req.FileName.empty()) {
        const QFileInfo fi(q(req.FileName));
        if (fi.isAbsolute() && req.InitDir.empty()) dlg.setDirectory(fi.absolutePath());
        dlg.selectFile(fi.fileName());
    }
    dlg.checkTypingQuickly();
    if (dlg.exec() != QDialog::Accepted) return false;
    const QStringList files = dlg.chosen.isEmpty() ? dlg.selectedFiles() : QStringList{dlg.chosen};
    if (files.isEmpty()) return false;
    req.FileName = files.front().toStdString();
    const int sel = static_cast<int>(names.indexOf(dlg.selectedNameFilter()));
    if (sel >= 0) req.FilterIndex = sel + 1;
    return true;
}

bool QtDialogs::ShowOpen(FileDialogRequest& req) { return runFileDialog(req, false); }
bool QtDialogs::ShowSave(FileDialogRequest& req) { return runFileDialog(req, true); }

std::string QtDialogs::PickFolder(const std::string& title, const std::string& startFolder) {
    const QString dir = QFileDialog::getExistingDirectory(
        parent_, titleOr(title), q(startFolder),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    return dir.toStdString();
}

void QtDialogs::closeOpen() {
    // The modal dialogs shown are windows of their own; each one's loop ends
    // once the caller is back in it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
}

void QtDialogs::setMousePointer(int pointer) {
    pointer_ = pointer;
    if (pointer == 11) {
        if (!overrideSet_) QApplication::setOverrideCursor(Qt::WaitCursor);
        overrideSet_ = true;
    } else if (overrideSet_) {
        QApplication::restoreOverrideCursor();
        overrideSet_ = false;
    }
}

}  // namespace tarvolin
