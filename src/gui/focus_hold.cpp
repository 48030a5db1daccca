#include "gui/focus_hold.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <memory>

#include "gui/accessibility.h"
#include "gui/binders.h"

namespace tarvolin {

namespace {

class FocusHold;

// Where the Tab key goes round in window: a main window's central widget.
QWidget* rootOf(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    return main && main->centralWidget() ? main->centralWidget() : window;
}

// A widget the user works with: one that takes the focus (by the Tab key or
// a click) or that the Tab key stops at; not a page, a frame or the window.
bool isControl(const QWidget* w) {
    if (!w) return false;
    if (const Binder* b = binderOf(w); b && b->tabStop()) return true;
    return w->focusPolicy() != Qt::NoFocus;
}

// Set while the focus moves by this file's own doing.
bool placingFocus = false;

// Gives the focus to the control of window nearest to w (w itself where it
// can take it); where there is none, the focus stays where it is.
void placeNear(QWidget* window, QWidget* w) {
    QWidget* to = controlNear(rootOf(window), w);
    if (!to || to == QApplication::focusWidget()) return;
    placingFocus = true;
    to->setFocus(Qt::OtherFocusReason);
    placingFocus = false;
}

// The keeper of one window's focus: a child of the window.
class FocusKeeper final : public QObject {
public:
    explicit FocusKeeper(QWidget* window) : QObject(window), window_(window) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { changed(old, now); });
    }

    static FocusKeeper* of(QWidget* window) {
        if (window)
            for (QObject* c : window->children())
                if (auto* k = dynamic_cast<FocusKeeper*>(c)) return k;
        return nullptr;
    }

    // Looks at the focus again once the loop runs.
    void recheck() {
        if (queued_) return;
        queued_ = true;
        QMetaObject::invokeMethod(this, [this] { check(); }, Qt::QueuedConnection);
    }

    FocusHold* hold = nullptr;

private:
    void changed(QWidget* old, QWidget* now) {
        if (now && now->window() == window_ && isControl(now)) last_ = now;
        const bool ours = (old && old->window() == window_) || (now && now->window() == window_) || !now;
        if (ours) recheck();
    }

    // Once what moved the focus is over: a window that has the keyboard
    // with no control holding it gives it back to one. A control disabled
    // around an operation waits for its hold instead.
    void check();

    QWidget* window_;
    QPointer<QWidget> last_;  // the user's last control in the window
    bool queued_ = false;
};

// The wait of one window's focus widget for its container to be enabled
// again. A child of the window while it waits; it goes after handing over
// the keys it held.
class FocusHold final : public QObject {
public:
    FocusHold(QWidget* window, QWidget* target, QWidget* focusAfter)
        : QObject(window), window_(window), target_(target), focusAfter_(focusAfter) {
        if (FocusKeeper* keeper = FocusKeeper::of(window)) keeper->hold = this;
        qApp->installEventFilter(this);
        // The user moving to another control (in this window, another one or
        // a menu) ends the wait: the keys held were typed for a control the
        // user has left. Where Qt moves the focus to no control on its own (a
        // page or frame, nothing) the wait goes on.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (placingFocus || !now || now == focusAfter_ || now == target_) return;
            if (now->window() != window_ || isControl(now)) finish();
        });
    }
    ~FocusHold() override {
        qApp->removeEventFilter(this);
        if (FocusKeeper* keeper = FocusKeeper::of(window_); keeper && keeper->hold == this) keeper->hold = nullptr;
    }

    static FocusHold* of(QWidget* window) {
        for (QObject* c : window->children())
            if (auto* h = dynamic_cast<FocusHold*>(c); h && !h->released_) return h;
        return nullptr;
    }

    // `enabled` was just enabled: when nothing above the waiting control is
    // disabled any more, the wait is over.
    void enabled(QWidget* enabled) {
        if (target_ && !(enabled == target_ || enabled->isAncestorOf(target_))) return;
        if (waiting()) return;
        release();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (replaying_ || released_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!w || w->window() != window_ || key->key() == Qt::Key_Escape) return false;
        held_.emplace_back(key->clone());
        // Enabled again by a way that did not say so: the key goes on at
        // once, behind those held.
        if (!waiting()) release();
        return true;
    }

private:
    // Whether a container of the control is still disabled.
    bool waiting() const {
        QWidget* above = target_ ? target_->parentWidget() : nullptr;
        return above && !above->isEnabled();
    }

    // The control gets the focus back where Qt left it unused meanwhile (or
    // on no control), and the keys held once the loop runs (keys arriving
    // until then queue behind them). A control disabled or hidden meanwhile
    // hands the focus on to the nearest one, and its keys are dropped.
    void release() {
        released_ = true;
        QWidget* focus = QApplication::focusWidget();
        const bool unused = focus == focusAfter_ || !isControl(focus) || (focus && !focus->isEnabled());
        if (target_ && unused) placeNear(window_, target_);
        if (!target_ || QApplication::focusWidget() != target_) held_.clear();
        QMetaObject::invokeMethod(this, [this] { replay(); }, Qt::QueuedConnection);
    }

    // A key given here may start another operation that disables the
    // container again: the hold made then takes the keys still to come, in
    // their order, as its filter runs before this one's.
    void replay() {
        replaying_ = true;
        while (!held_.empty() && target_) {
            std::unique_ptr<QKeyEvent> key = std::move(held_.front());
            held_.pop_front();
            QCoreApplication::sendEvent(target_, key.get());
        }
        finish();
    }
    void finish() {
        released_ = true;
        held_.clear();
        if (FocusKeeper* keeper = FocusKeeper::of(window_); keeper && keeper->hold == this) {
            keeper->hold = nullptr;
            keeper->recheck();
        }
        deleteLater();
    }

    QWidget* window_;
    QPointer<QWidget> target_;
    QPointer<QWidget> focusAfter_;  // where Qt left the focus on disabling
    std::deque<std::unique_ptr<QKeyEvent>> held_;
    bool released_ = false, replaying_ = false;
};

void FocusKeeper::check() {
    queued_ = false;
    if (hold || QApplication::activeWindow() != window_) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() != window_) return;
    if (isControl(focus) && focus->isEnabled() && focus->isVisible()) return;
    // Qt gives a page or frame the focus where the control holding it went
    // away with its page: the page's first control takes it.
    if (focus && focus->isVisible())
        if (QWidget* first = controlNear(focus, nullptr)) {
            placeNear(window_, first);
            return;
        }
    placeNear(window_, last_);
}

}  // namespace

void keepFocusOnControls(QWidget* window) {
    if (window && !FocusKeeper::of(window)) new FocusKeeper(window);
}

void setEnabledKeepingFocus(QWidget* widget, bool enabled) {
    if (!widget) return;
    QWidget* window = widget->window();
    if (enabled) {
        widget->setEnabled(true);
        if (FocusHold* hold = FocusHold::of(window)) hold->enabled(widget);
        return;
    }
    // Only a container keeps the focus of a control inside it: a control
    // disabled itself hands the focus on as usual.
    QWidget* focus = QApplication::focusWidget();
    const bool inside = focus && focus != widget && widget->isAncestorOf(focus) && focus->isEnabled();
    widget->setEnabled(false);
    if (inside && !FocusHold::of(window)) new FocusHold(window, focus, QApplication::focusWidget());
}

}  // namespace tarvolin
