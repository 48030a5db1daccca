// Shape: a filled rectangle with its border.
#include "gui/binder_support.h"

#include <QPainter>

#include "toolkit/controls.h"

namespace tarvolin {

namespace {

// Paints the fill first and the border over it; an invalid QColor for either one means that part
// is not drawn at all.
class ShapeView final : public QWidget {
public:
    explicit ShapeView(QWidget* parent) : QWidget(parent) {}
    QColor fill, border;
    int borderWidth = 1;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (fill.isValid()) p.fillRect(rect(), fill);
        if (border.isValid() && borderWidth > 0) {
            p.setPen(QPen(border, borderWidth));
            p.setBrush(Qt::NoBrush);
            // Pulling the right and bottom edges in by one pixel keeps a one-pixel border on the
            // widget's last column and row rather than just past them.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

class ShapeBinder final : public Binder {
public:
    ShapeBinder(Shape& s, ShapeView* w) : Binder(s, w), s_(s), w_(w) {}
    void syncAll() override {
        Binder::syncAll();
        // Any one of these properties refreshes all of them, so FillColor stands for the whole set
        // here.
        sync(Property::FillColor);
    }
    void sync(Property what) override {
        // Each of these properties recomputes fill, border and width together and schedules a
        // repaint, so their order of arrival does not matter.
        if (what == Property::FillColor || what == Property::FillStyle || what == Property::BorderColor || what == Property::BorderWidth ||
            what == Property::BackColor || what == Property::Shape) {
            // FillStyle 0 is solid; 1 transparent.
            w_->fill = s_.FillStyle() == 0 ? modelColour(s_.FillColor(), false) : QColor();
            w_->border = modelColour(s_.BorderColor(), false);
            // A BorderWidth of zero or below makes paintEvent skip the border.
            w_->borderWidth = s_.BorderWidth();
            w_->update();
        } else {
            Binder::sync(what);
        }
    }

private:
    Shape& s_;
    ShapeView* w_;
};

const ControlKind kShapes({"Shape"}, [](Control& c, QWidget* parent) -> std::unique_ptr<Binder> {
    return std::make_unique<ShapeBinder>(static_cast<Shape&>(c), new ShapeView(parent));
});

}  // namespace

}  // namespace tarvolin
