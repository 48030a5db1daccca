#pragma once
// The style of the program's windows: the desktop's own, changed in two
// ways. In a window drawn smaller than its design the style's margins,
// spacings and marks (tab padding, check boxes, scroll bars) shrink with it,
// as its font does, so that the design's texts keep their room; and every
// control's edge stands out against what lies behind it whatever the
// theme's colours.
#include <QProxyStyle>

namespace tarvolin {

class WindowStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

// The application draws in WindowStyle from now on (once).
void useWindowStyle();

}  // namespace tarvolin
