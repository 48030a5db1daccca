#include "gui/binders.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gui/accessibility.h"
#include "gui/binder_support.h"
#include "gui/focus_hold.h"
#include "toolkit/controls.h"

namespace tarvolin {

namespace {

// Posted to a widget when assistive technology presses it: the click then
// runs from the event loop, after the request has been answered (a click
// may open a modal box).
const QEvent::Type kPressEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
constexpr const char* kBinderProperty = "tarvolinBinder";

// How assistive technology sees a label or picture: a button with a Press
// action while the program handles a click on it (a radio button, checked
// while marked, where it stands for one of a row of choices: a screen reader
// tells no checked state of a plain button). The handlers are set after the
// windows are made, so the action is looked up each time it is asked for.
class PressableAccessible final : public QAccessibleWidget {
public:
    PressableAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QAccessible::Role role() const override {
        if (!pressable()) return QAccessibleWidget::role();
        const Binder* binder = binderOf(widget());
        return binder && binder->marked() >= 0 ? QAccessible::RadioButton : QAccessible::Button;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names << pressAction();
        if (tabStop() && !names.contains(setFocusAction())) names << setFocusAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && pressable()) QCoreApplication::postEvent(widget(), new QEvent(kPressEvent));
        else QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // Reached by the Tab key where the program handles a click.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (tabStop()) s.focusable = true;
        const Binder* binder = binderOf(widget());
        if (pressable() && binder && binder->marked() >= 0) {
            s.checkable = true;
            s.checked = binder->marked() == 1;
        }
        return s;
    }

private:
    bool pressable() const {
        const Binder* binder = binderOf(widget());
        return binder && binder->pressable();
    }
    bool tabStop() const {
        const Binder* binder = binderOf(widget());
        return binder && binder->tabStop();
    }
};

// The kinds registered, by their typeName(), and what assistive technology
// is given for the widgets they make, in the order registered.
std::unordered_map<std::string_view, MakeBinder>& binderMakers() {
    static std::unordered_map<std::string_view, MakeBinder> makers;
    return makers;
}

std::vector<MakeAccessible>& accessibleMakers() {
    static std::vector<MakeAccessible> makers;
    return makers;
}

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return nullptr;
    for (MakeAccessible make : accessibleMakers())
        if (QAccessibleInterface* made = make(className, w)) return made;
    return nullptr;
}

void addAccessibleMaker(MakeAccessible accessible) {
    if (accessible) accessibleMakers().push_back(accessible);
}

}  // namespace

// ---------------------------------------------------------------------------
// Binder

Binder::Binder(Control& control, QWidget* widget) : control_(control), widget_(widget) {
    const QString name = q(control.objectName());
    // Installed once the application is there, after Qt's own factory:
    // the last installed is asked first.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    widget->setProperty(kBinderProperty, QVariant::fromValue<QObject*>(this));
    widget->setObjectName(name);
    setAccessibleId(widget, name);
    listenId_ = control_.changed.listen([this](Property what) {
        if (!widget_ || heldWhileHidden(what)) return;
        sync(what);
        if (what == Property::Caption || what == Property::ToolTipText) syncName();
    });
    if (control_.LabelledBy) {
        labelListenId_ = control_.LabelledBy->changed.listen([this](Property what) {
            if (widget_ && what == Property::Caption) syncName();
        });
    }
}

Binder::~Binder() {
    // The widget may outlive its binder (the window deletes it later): it
    // no longer points at it.
    if (widget_) widget_->setProperty(kBinderProperty, QVariant());
    control_.changed.unlisten(listenId_);
    if (control_.LabelledBy) control_.LabelledBy->changed.unlisten(labelListenId_);
}

namespace {

// Calls back once its window is shown, then goes.
class ShowWatch final : public QObject {
public:
    ShowWatch(QWidget* window, QObject* owner, std::function<void()> shown)
        : QObject(owner), window_(window), shown_(std::move(shown)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            deleteLater();
            shown_();
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> shown_;
};

}  // namespace

bool Binder::heldWhileHidden(Property what) {
    static constexpr Property kHeld[] = {Property::Text, Property::Caption, Property::Value, Property::SelStart,
                                         Property::SelLength};
    if (std::find(std::begin(kHeld), std::end(kHeld), what) == std::end(kHeld)) return false;
    QWidget* window = widget_->window();
    if (window == widget_ || window->isVisible()) return false;
    if (std::find(held_.begin(), held_.end(), what) == held_.end()) held_.push_back(what);
    if (!showWatch_) showWatch_ = new ShowWatch(window, this, [this] { showHeld(); });
    return true;
}

void Binder::showHeld() {
    // The text first: a selection applies to the text shown.
    std::stable_sort(held_.begin(), held_.end(), [](Property a, Property b) { return a == Property::Text && b != Property::Text; });
    const std::vector<Property> held = std::move(held_);
    held_.clear();
    for (Property what : held) {
        if (!widget_) return;
        sync(what);
        if (what == Property::Caption) syncName();
    }
}

Binder* binderOf(const QWidget* widget) {
    return widget ? qobject_cast<Binder*>(widget->property(kBinderProperty).value<QObject*>()) : nullptr;
}

// A label or picture takes no focus of its own; the Tab key stops at one
// while the program handles a click on it.
bool Binder::tabStop() const {
    return control_.TabStop && widget_ && (pressable() || (widget_->focusPolicy() & Qt::TabFocus));
}

void Binder::applyName(const QString& name) { widget_->setAccessibleName(name); }

void Binder::syncName() {
    QString name = caption();
    // A caption beside the label that names it (a class's counts) is read
    // after that name: alone, the captions of several sound alike.
    if (const auto* label = dynamic_cast<const Label*>(control_.LabelledBy);
        label && !name.isEmpty() && !label->Caption().empty())
        name = q(label->Caption()) + QStringLiteral(": ") + name.trimmed();
    if (name.isEmpty()) name = q(control_.AccessibleName);
    if (name.isEmpty()) name = q(control_.ToolTipText());
    if (name.isEmpty())
        if (auto* label = dynamic_cast<const Label*>(control_.LabelledBy)) name = q(label->Caption());
    applyName(name);
}

void Binder::applyGeometry() {
    if (!widget_) return;
    if (widget_->property(kFillsClient).toBool() && widget_->parentWidget()) {
        widget_->setGeometry(widget_->parentWidget()->rect());
        return;
    }
    // Zoomed, each edge rounds on its own: controls side by side in the
    // design stay side by side.
    const double z = zoomOf(widget_);
    auto at = [z](int twips) { return static_cast<int>(std::lround(twips * z / kTwips)); };
    const int left = at(control_.Left()), top = at(control_.Top());
    const QPoint scrolled = widget_->parentWidget() ? widget_->parentWidget()->property(kScrolledTo).toPoint() : QPoint();
    widget_->setGeometry(left - scrolled.x(), top - scrolled.y(), std::max(1, at(control_.Left() + control_.Width()) - left),
                         std::max(1, at(control_.Top() + control_.Height()) - top));
}

double zoomOf(const QWidget* w) {
    const QWidget* window = w ? w->window() : nullptr;
    const QVariant z = window ? window->property(kZoom) : QVariant();
    return z.isValid() ? z.toDouble() : 1.0;
}

void Binder::syncAll() {
    sync(Property::Geometry);
    sync(Property::Visible);
    sync(Property::Enabled);
    sync(Property::ToolTipText);
    syncName();
    // Left out of the Tab key's round, the widget still takes the focus
    // from a click.
    if (!control_.TabStop) widget_->setFocusPolicy(Qt::FocusPolicy(widget_->focusPolicy() & ~Qt::TabFocus));
}

void Binder::sync(Property what) {
    if (what == Property::Geometry) applyGeometry();
    else if (what == Property::Visible) widget_->setHidden(!control_.Visible());
    else if (what == Property::Enabled) {
        if (enablesWidget()) setEnabledKeepingFocus(widget_, control_.Enabled());
    } else if (what == Property::ToolTipText) widget_->setToolTip(q(control_.ToolTipText()));
}

bool Binder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == kPressEvent) {
        if (control_.Enabled()) clicked();
        return true;
    }
    // Space and Enter press a label or picture that has the focus.
    if (event->type() == QEvent::KeyPress && pressable() && isPressKey(static_cast<QKeyEvent*>(event), true)) {
        if (control_.Enabled()) clicked();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && control_.Enabled() &&
            static_cast<QWidget*>(watched)->rect().contains(me->position().toPoint()))
            clicked();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (control_.Enabled()) doubleClicked();
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

ControlKind::ControlKind(std::initializer_list<std::string_view> kinds, MakeBinder make, MakeAccessible accessible) {
    for (std::string_view kind : kinds) binderMakers()[kind] = make;
    addAccessibleMaker(accessible);
}

AccessibleKind::AccessibleKind(MakeAccessible accessible) { addAccessibleMaker(accessible); }

QAccessibleInterface* pressableAccessible(QWidget* widget, QAccessible::Role role) {
    return new PressableAccessible(widget, role);
}

std::unique_ptr<Binder> bindControl(Control& c, QWidget* parent) {
    const auto maker = binderMakers().find(c.typeName());
    if (maker == binderMakers().end()) return nullptr;
    std::unique_ptr<Binder> b = maker->second(c, parent);
    if (b) b->syncAll();
    return b;
}

}  // namespace tarvolin
