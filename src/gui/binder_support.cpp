/*
 * Converts between the model's texts, colours, keys and mouse buttons and Qt's, and adapts a
 * ListControl to a Qt list model. ListAdapter listens to the list's insert, remove, change, reset
 * and (for lists of choices) selection events. It keeps its own count and first row so each Qt
 * begin/end pair brackets the change, and it stops listening when it is destroyed. TabEntry is an
 * event filter that changes a one-line box's selection around Tab focus with the signals of the
 * box's text part blocked.
 */
#include "gui/binder_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QRegularExpression>

#include <algorithm>

#include "toolkit/controls.h"

namespace tarvolin {

QString shownText(std::string_view s) {
    QString t = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    // Only CR LF pairs are turned into LF; a lone CR stays in the shown text.
    t.replace("\r\n", "\n");
    return t;
}

std::string modelText(const QString& t, bool multiLine) {
    // A one-line text goes back unchanged; only a multi-line one gets each LF widened back to CR
    // LF.
    if (!multiLine) return t.toStdString();
    QString c = t;
    c.replace("\n", "\r\n");
    return c.toStdString();
}

int mouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    // Any other button, such as a back or forward button, gives 0.
    default: return 0;
    }
}

QObject* textPartOf(QLineEdit* edit) {
    // The first child whose class inherits QWidgetLineControl; null when the box has no such
    // child.
    for (QObject* c : edit->children())
        if (c->inherits("QWidgetLineControl")) return c;
    return nullptr;
}

namespace {

// Takes the focus given by the Tab key to a one-line box (or a combo box
// that hands it to its edit part) without telling the selection: a box the
// user can type in has its text selected (what is typed replaces it), one
// that is read only has none; leaving the box, its selection goes quietly.
class TabEntry final : public QObject {
public:
    TabEntry(QWidget* owner, QLineEdit* edit) : QObject(edit), owner_(owner), edit_(edit) {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the owner's own focus events are handled; everything else passes on.
        if (watched != owner_) return false;
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A focus loss to a popup or to another window keeps the selection, so it is still
            // there when the focus comes back.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) quietly([this] { edit_->deselect(); });
            return false;
        }
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus given by a click or by code keeps the box's own handling.
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
        quietly([this] {
            if (!edit_->isReadOnly()) {
                edit_->selectAll();
                return;
            }
            edit_->deselect();
            edit_->setCursorPosition(static_cast<int>(edit_->text().size()));
        });
        // The Tab focus-in is swallowed and replaced by one with another reason: the owner's own
        // handling then runs after the selection set here, and never as a Tab entry.
        QFocusEvent instead(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(owner_, &instead);
        return true;
    }

private:
    // Changes the box's selection without telling assistive technology.
    template <typename Change>
    void quietly(Change change) {
        {
            // A null text part gives a blocker that blocks nothing.
            const QSignalBlocker quiet(textPartOf(edit_));
            change();
        }
        // Called outside the blocked scope so that the new selection is still repainted.
        edit_->update();
    }

    QWidget* owner_;
    QLineEdit* edit_;
};

}  // namespace

void keepTextUnselectedOnTab(QWidget* owner, QLineEdit* edit) {
    // The property marks a box that already has a filter, so a second call adds none; the filter
    // is the edit's child and goes with it.
    if (!edit || edit->property("tarvolinTabEntry").toBool()) return;
    edit->setProperty("tarvolinTabEntry", true);
    new TabEntry(owner, edit);
}

void setPaletteColour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    if (c.isValid()) p.setColor(role, c);
    else p.setColor(role, QApplication::palette(w).color(role));
    w->setPalette(p);
}

// ---------------------------------------------------------------------------
// Colours and keys

QColor modelColour(std::int64_t v, bool background) {
    // A value whose top byte is 0x80 picks a palette role by its low byte; any other value is
    // 0x00BBGGRR, so 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    if ((v & 0xFF000000LL) == 0x80000000LL) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 0x0F:  // button face: the style's own
            return background ? QColor() : pal.color(QPalette::Button);
        case 0x12:  // button text
            return background ? pal.color(QPalette::ButtonText) : QColor();
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x02:
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E:
        case 0x09: return pal.color(QPalette::HighlightedText);
        case 0x10: return pal.color(QPalette::Mid);
        case 0x14:
        case 0x16: return pal.color(QPalette::Light);
        case 0x15: return pal.color(QPalette::Dark);
        case 0x18: return pal.color(QPalette::ToolTipBase);
        case 0x17: return pal.color(QPalette::ToolTipText);
        case 0x04: return pal.color(QPalette::Window);
        case 0x11: return pal.color(QPalette::PlaceholderText);
        // An unlisted index falls back to the window colour, or to the window text colour when the
        // value is not a background.
        default: return pal.color(background ? QPalette::Window : QPalette::WindowText);
        }
    }
    const int r = static_cast<int>(v & 0xFF), g = static_cast<int>((v >> 8) & 0xFF),
              b = static_cast<int>((v >> 16) & 0xFF);
    return QColor(r, g, b);
}

int shiftMask(Qt::KeyboardModifiers m) {
    // Bits 1 Shift, 2 Ctrl, 4 Alt; Ctrl+Shift gives 3, and Meta adds nothing.
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

bool isPressKey(const QKeyEvent* ke, bool space) {
    const int k = ke->key();
    return (k == Qt::Key_Return || k == Qt::Key_Enter || (space && k == Qt::Key_Space)) && !ke->isAutoRepeat() &&
           !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

int keyCode(int k) {
    // Letters, digits and F1 to F12 are mapped by offset: Key_C gives 65 + 2 = 67, and F3 gives
    // 114.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Keys not listed give 0.
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// ListAdapter

ListAdapter::ListAdapter(ListControl& list, QObject* parent)
    : QAbstractListModel(parent),
      list_(list),
      folders_(dynamic_cast<DirListBox*>(&list)),
      count_(list.ListCount()),
      first_(list.FirstRow()) {
    // Each listener's id is kept in ids_ so that the destructor can remove it; slot 4 is filled
    // only for a list of choices.
    ids_[0] = list_.rowsInserted.listen([this](int first, int n) {
        if (n <= 0) return;
        // The count changes between the begin and end calls so that views see the old count before
        // the insert and the new one after it; a call with n of zero or less does nothing.
        beginInsertRows({}, rowOf(first), rowOf(first + n - 1));
        count_ += n;
        endInsertRows();
    });
    ids_[1] = list_.rowsRemoved.listen([this](int first, int n) {
        if (n <= 0) return;
        beginRemoveRows({}, rowOf(first), rowOf(first + n - 1));
        count_ -= n;
        endRemoveRows();
    });
    ids_[2] = list_.rowChanged.listen([this](int i) {
        const QModelIndex ix = indexOfItem(i);
        Q_EMIT dataChanged(ix, ix);
    });
    // A list of choices shows each row's choice as its check mark.
    if (list_.ChoicesChecked) {
        ids_[4] = list_.selectionChanged.listen([this](int i) {
            const int n = rowCount();
            if (n == 0) return;
            // An index below zero stands for the whole list: every row's check mark is refreshed.
            // An index outside the rows is ignored.
            const int row = i < 0 ? -1 : rowOf(i);
            if (i >= 0 && (row < 0 || row >= n)) return;
            Q_EMIT dataChanged(index(i < 0 ? 0 : row), index(i < 0 ? n - 1 : row), {Qt::CheckStateRole});
        });
    }
    // A reset takes both the count and the first row again, since either may have changed.
    ids_[3] = list_.reset.listen([this] {
        beginResetModel();
        count_ = list_.ListCount();
        first_ = list_.FirstRow();
        endResetModel();
    });
}

ListAdapter::~ListAdapter() {
    list_.rowsInserted.unlisten(ids_[0]);
    list_.rowsRemoved.unlisten(ids_[1]);
    list_.rowChanged.unlisten(ids_[2]);
    list_.reset.unlisten(ids_[3]);
    if (ids_[4]) list_.selectionChanged.unlisten(ids_[4]);
}

// first_ may be negative, as in a folder list where items from first_ to -1 come before item 0.
// FirstRow -3 with 5 items gives 8 rows.
int ListAdapter::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_ - first_; }

QVariant ListAdapter::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int item = itemOf(index.row());
    // With first_ -3, rows 0, 1 and 2 get indents 0, 1 and 2, and every later row gets 3.
    if (role == kIndentRole) return folders_ ? std::min(index.row(), -first_) : 0;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (!folders_) return q(list_.List(item));
        const std::string& s = folders_->List(item);
        const auto slash = s.find_last_of('/');
        // A folder shows only its last path part: "/home/music" shows "music". A path ending in a
        // slash, such as "/", is shown whole.
        if (slash != std::string::npos && slash + 1 < s.size()) return q(s.substr(slash + 1));
        return q(s);
    }
    if (role == Qt::CheckStateRole && list_.ChoicesChecked) return list_.Selected(item) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::AccessibleTextRole)
        return spokenItem ? spokenItem(item) : spokenText(item, data(index, Qt::DisplayRole).toString());
    return {};
}

// The keys typed in a list find a row by what the row is read as (a track
// by its file's name), not by a text the user never hears.
QModelIndexList ListAdapter::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                   Qt::MatchFlags flags) const {
    // Only DisplayRole searches are redirected; other roles are searched as asked.
    return QAbstractListModel::match(start, role == Qt::DisplayRole ? int(Qt::AccessibleTextRole) : role, value, hits,
                                     flags);
}

Qt::ItemFlags ListAdapter::flags(const QModelIndex& index) const {
    const Qt::ItemFlags f = QAbstractListModel::flags(index);
    // A check box is offered only on valid rows of a list of choices, so that data's
    // CheckStateRole is honoured.
    return list_.ChoicesChecked && index.isValid() ? f | Qt::ItemIsUserCheckable : f;
}

QString ListAdapter::spokenText(int item, const QString& shown) const {
    // A table's ruler line ("~~~~~~|~~~~~~|...") is heard as what it is.
    static const QRegularExpression ruler(QStringLiteral("^[~|]+$"));
    // Only a row made up wholly of tildes and bars counts as a ruler; it is read as the fixed
    // separator text.
    if (ruler.match(shown).hasMatch()) return QStringLiteral("Διαχωριστικό - Separator");
    // A folder list tells the open folder and the folders above it.
    if (folders_ && item == -1) return shown + QStringLiteral(", Τρέχων φάκελος - Current folder");
    // Items below -1 are the folders above the current one.
    if (folders_ && item < -1) return shown + QStringLiteral(", Γονικός φάκελος - Parent folder");
    return shown;
}

}  // namespace tarvolin
