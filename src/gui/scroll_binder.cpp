// HScrollBar and VScrollBar: scroll bars, a stop of the Tab key each.
#include "gui/binder_support.h"

#include <QAccessibleWidget>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "toolkit/controls.h"

namespace tarvolin {

namespace {

// The widget property of a scroll bar whose value assistive technology is
// told as a percentage of its range.
constexpr const char* kValueInPercent = "valueInPercent";

class ScrollBinder final : public Binder {
public:
    ScrollBinder(ScrollBar& s, QScrollBar* w) : Binder(s, w), s_(s), w_(w) {
        // A scroll bar is a stop of the Tab key like the window's other
        // controls, and its keys (arrows, Page Up/Down, Home, End) move it.
        w->setFocusPolicy(Qt::StrongFocus);
        connect(w, &QScrollBar::valueChanged, this, [this](int v) {
            if (updating_) return;
            if (w_->isSliderDown()) s_.userScroll(v);
            else s_.userChange(v);
        });
        connect(w, &QScrollBar::sliderReleased, this, [this] { s_.userChange(w_->value()); });
    }
    void syncAll() override {
        Binder::syncAll();
        sync(Property::Value);
    }
    void sync(Property what) override {
        if (what == Property::Value || what == Property::Range || what == Property::Steps) {
            updating_ = true;
            const bool inverted = s_.Min() > s_.Max();
            w_->setInvertedAppearance(inverted);
            w_->setInvertedControls(inverted);
            w_->setRange(std::min(s_.Min(), s_.Max()), std::max(s_.Min(), s_.Max()));
            w_->setSingleStep(std::max(1, s_.SmallChange()));
            w_->setPageStep(std::max(1, s_.LargeChange()));
            if (!w_->isSliderDown()) w_->setValue(s_.Value());
            updating_ = false;
        } else {
            Binder::sync(what);
        }
    }

private:
    ScrollBar& s_;
    QScrollBar* w_;
};

// How assistive technology sees a scroll bar whose value is told as a
// percentage of its range (kValueInPercent): 0 to 100 in steps of one.
class PercentAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PercentAccessible(QAbstractSlider* w) : QAccessibleWidget(w, QAccessible::ScrollBar) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? QStringLiteral("%1%").arg(percent()) : QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override {
        const double share = std::clamp(value.toDouble(), 0.0, 100.0) / 100.0;
        bar()->setValue(bar()->minimum() + static_cast<int>(std::lround(share * span())));
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QAbstractSlider* bar() const { return static_cast<QAbstractSlider*>(widget()); }
    double span() const { return std::max(1, bar()->maximum() - bar()->minimum()); }
    int percent() const { return static_cast<int>(std::lround(100.0 * (bar()->value() - bar()->minimum()) / span())); }
};

std::unique_ptr<Binder> bindScroll(ScrollBar& s, Qt::Orientation o, QWidget* parent) {
    // Set before assistive technology first asks for the bar.
    auto* w = new QScrollBar(o, parent);
    w->setProperty(kValueInPercent, s.ValueInPercent);
    return std::make_unique<ScrollBinder>(s, w);
}

QAccessibleInterface* percentAccessible(const QString& className, QWidget* w) {
    if (className != QLatin1String("QScrollBar") || !w->property(kValueInPercent).toBool()) return nullptr;
    return new PercentAccessible(static_cast<QAbstractSlider*>(w));
}

// The percentage is told for bars of either kind.
const ControlKind kHorizontalBars({"HScrollBar"}, [](Control& c, QWidget* parent) {
    return bindScroll(static_cast<ScrollBar&>(c), Qt::Horizontal, parent);
}, percentAccessible);
const ControlKind kVerticalBars({"VScrollBar"}, [](Control& c, QWidget* parent) {
    return bindScroll(static_cast<ScrollBar&>(c), Qt::Vertical, parent);
});

}  // namespace

}  // namespace tarvolin
