#pragma once
// The style of the program's windows: the desktop's own, except that in a
// window drawn smaller than its design the style's margins, spacings and
// marks (tab padding, check boxes, scroll bars) shrink with it, as its font
// does, so that the design's texts keep their room.
#include <QProxyStyle>

namespace tarvolin {

class WindowStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

// The application draws in WindowStyle from now on (once).
void useWindowStyle();

}  // namespace tarvolin
