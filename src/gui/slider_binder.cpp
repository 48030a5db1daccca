// Slider: a horizontal slider with ticks below.
#include "gui/binder_support.h"

#include <QSlider>
#include <algorithm>

#include "toolkit/controls.h"

namespace tarvolin {

namespace {

class SliderBinder final : public Binder {
public:
    // updating_ is raised around the binder's own writes, so the valueChanged they cause is not
    // reported to the model as the user's.
    SliderBinder(Slider& s, QSlider* w) : Binder(s, w), s_(s), w_(w) {
        w->setTickPosition(QSlider::TicksBelow);
        connect(w, &QSlider::valueChanged, this, [this](int v) {
            if (!updating_) s_.userScroll(v);
        });
    }
    void syncAll() override {
        Binder::syncAll();
        // Value stands for the whole group: range, steps, tick interval and value are set
        // together.
        sync(Property::Value);
    }
    void sync(Property what) override {
        if (what == Property::Value || what == Property::Range || what == Property::Steps ||
            what == Property::TickFrequency) {
            updating_ = true;
            w_->setRange(s_.Min(), s_.Max());
            w_->setSingleStep(s_.SmallChange());
            w_->setPageStep(s_.LargeChange());
            // A TickFrequency of zero or below becomes 1, a tick at every value.
            w_->setTickInterval(std::max(1, s_.TickFrequency()));
            // During a drag the model's value is not written back, so the thumb is not pulled out
            // from under the mouse.
            if (!w_->isSliderDown()) w_->setValue(s_.Value());
            updating_ = false;
        } else {
            Binder::sync(what);
        }
    }

private:
    Slider& s_;
    QSlider* w_;
};

const ControlKind kSliders({"Slider"}, [](Control& c, QWidget* parent) -> std::unique_ptr<Binder> {
    return std::make_unique<SliderBinder>(static_cast<Slider&>(c), new QSlider(Qt::Horizontal, parent));
});

}  // namespace

}  // namespace tarvolin
