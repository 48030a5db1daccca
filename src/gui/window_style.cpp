#include "gui/window_style.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QStyleOption>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/binders.h"
#include "gui/pictures.h"

namespace tarvolin {

namespace {

// The measures that shrink with a zoomed window: room around texts and
// the sizes of marks drawn beside them.
bool shrinks(QStyle::PixelMetric m) {
    switch (m) {
    case QStyle::PM_ButtonMargin:
    case QStyle::PM_ButtonDefaultIndicator:
    case QStyle::PM_MenuButtonIndicator:
    case QStyle::PM_DefaultFrameWidth:
    case QStyle::PM_ComboBoxFrameWidth:
    case QStyle::PM_SpinBoxFrameWidth:
    case QStyle::PM_ScrollBarExtent:
    case QStyle::PM_ScrollBarSliderMin:
    case QStyle::PM_ScrollView_ScrollBarSpacing:
    case QStyle::PM_SliderThickness:
    case QStyle::PM_SliderControlThickness:
    case QStyle::PM_SliderLength:
    case QStyle::PM_SliderTickmarkOffset:
    case QStyle::PM_MenuBarPanelWidth:
    case QStyle::PM_MenuBarItemSpacing:
    case QStyle::PM_MenuBarHMargin:
    case QStyle::PM_MenuBarVMargin:
    case QStyle::PM_TabBarTabOverlap:
    case QStyle::PM_TabBarTabHSpace:
    case QStyle::PM_TabBarTabVSpace:
    case QStyle::PM_TabBarBaseHeight:
    case QStyle::PM_TabBarBaseOverlap:
    case QStyle::PM_TabBarTabShiftHorizontal:
    case QStyle::PM_TabBarTabShiftVertical:
    case QStyle::PM_TabBarScrollButtonWidth:
    case QStyle::PM_IndicatorWidth:
    case QStyle::PM_IndicatorHeight:
    case QStyle::PM_ExclusiveIndicatorWidth:
    case QStyle::PM_ExclusiveIndicatorHeight:
    case QStyle::PM_CheckBoxLabelSpacing:
    case QStyle::PM_RadioButtonLabelSpacing:
    case QStyle::PM_FocusFrameHMargin:
    case QStyle::PM_FocusFrameVMargin:
    case QStyle::PM_HeaderMargin:
    case QStyle::PM_SmallIconSize:
    case QStyle::PM_ListViewIconSize:
    case QStyle::PM_LayoutLeftMargin:
    case QStyle::PM_LayoutTopMargin:
    case QStyle::PM_LayoutRightMargin:
    case QStyle::PM_LayoutBottomMargin:
    case QStyle::PM_LayoutHorizontalSpacing:
    case QStyle::PM_LayoutVerticalSpacing:
        return true;
    default:
        return false;
    }
}

// Controls' edges stand out at least 3 : 1 from what lies behind them; the
// colour is chosen with room to spare for the smoothing of round edges.
constexpr double kEdgeContrast = 3.5;

enum class Shape { Box, RoundedBox, Circle };

// Whether the control's own edge stays as its style draws it: a control
// that shows the keyboard focus, or that cannot be used.
bool keepsItsEdge(const QStyleOption* option) {
    const QStyle::State state = option->state;
    return !(state & QStyle::State_Enabled) ||
           ((state & QStyle::State_HasFocus) && (state & QStyle::State_KeyboardFocusChange));
}

// Draws a control's edge over what the style drew, in a colour that stands
// out against the colours behind the control and inside it: the outermost
// ring of the rectangle (inset by `inset`), where the desktop's style draws
// its edge, in a colour near the style's own (a shade of the window's).
void drawEdge(QPainter* painter, const QStyleOption* option, Shape shape, std::initializer_list<QColor> behind,
              const QRect& rect = {}, double inset = 0, const QRect& above = {}) {
    const QColor colour =
        standingOut(option->palette.color(QPalette::Window).darker(140), behind, kEdgeContrast);
    const double in = 0.5 + inset;
    const QRectF r = QRectF(rect.isValid() ? rect : option->rect).adjusted(in, in, -in, -in);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // What is drawn above this edge hides it.
    if (above.isValid()) painter->setClipRegion(QRegion(option->rect).subtracted(above), Qt::IntersectClip);
    painter->setPen(QPen(colour, 1));
    painter->setBrush(Qt::NoBrush);
    switch (shape) {
    case Shape::Box: painter->drawRect(r); break;
    case Shape::RoundedBox: painter->drawRoundedRect(r, 2, 2); break;
    case Shape::Circle: {
        // Centred and sized as the common styles draw the round mark.
        const QRect rect = option->rect;
        const QPointF centre = rect.center() + QPoint(1, 1);
        const double radius = (rect.width() + (rect.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(centre, radius, radius);
        break;
    }
    }
    painter->restore();
}

// The colour behind a control: its window's, or, on a page of a page
// control, the colour the style fills the page with, which need not be one
// of the palette's (a shade of the button colour, say): drawn once for each
// palette to find it.
QColor behind(const QStyle* style, const QWidget* widget, const QPalette& pal) {
    const QTabWidget* pages = nullptr;
    for (const QWidget* w = widget; w && !w->isWindow() && !pages; w = w->parentWidget())
        pages = qobject_cast<const QTabWidget*>(w);
    if (!pages) return pal.color(QPalette::Window);
    static QHash<qint64, QColor> known;
    const qint64 key = pages->palette().cacheKey();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    QImage page(32, 32, QImage::Format_ARGB32_Premultiplied);
    page.fill(pages->palette().color(QPalette::Window));
    QPainter painter(&page);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(pages);
    option.rect = page.rect();
    style->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, pages);
    painter.end();
    return known[key] = page.pixelColor(page.rect().center());
}

}  // namespace

int WindowStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    const double z = zoomOf(widget);
    if (z >= 1.0 || value <= 0 || !shrinks(metric)) return value;
    return std::max(1, static_cast<int>(std::lround(value * z)));
}

void WindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (keepsItsEdge(option)) return;
    const State state = option->state;
    const QPalette& pal = option->palette;
    const QColor back = behind(baseStyle(), widget, pal);
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        const Shape shape = element == PE_IndicatorCheckBox ? Shape::Box : Shape::Circle;
        // In a list the mark stands on the list's rows.
        if (qobject_cast<const QAbstractItemView*>(widget))
            drawEdge(painter, option, shape,
                     {pal.color(QPalette::Base), state & State_Selected ? pal.color(QPalette::Highlight) : QColor()});
        else drawEdge(painter, option, shape, {back, pal.color(QPalette::Base)});
        break;
    }
    case PE_FrameLineEdit:
        if (!(state & State_HasFocus))
            drawEdge(painter, option, Shape::RoundedBox, {back, pal.color(QPalette::Base)});
        break;
    case PE_PanelButtonCommand: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && (button->features & (QStyleOptionButton::Flat | QStyleOptionButton::DefaultButton))) break;
        drawEdge(painter, option, Shape::RoundedBox, {back, pal.color(QPalette::Button)});
        break;
    }
    case PE_Frame:
        // The frame of a list or a box of several lines.
        if (qobject_cast<const QAbstractScrollArea*>(widget))
            drawEdge(painter, option, Shape::Box, {back, pal.color(QPalette::Base)});
        break;
    case PE_FrameTabWidget: drawEdge(painter, option, Shape::Box, {pal.color(QPalette::Window)}); break;
    default: break;
    }
}

void WindowStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element != CE_TabBarTabShape || !tab || tab->shape != QTabBar::RoundedNorth || keepsItsEdge(option)) return;
    // Where the common styles draw a tab: over the next tab's edge, a
    // tab not chosen a little lower, open at the foot where it meets its
    // page.
    const bool chosen = tab->state & State_Selected;
    const bool alone = tab->position == QStyleOptionTab::OnlyOneTab, last = tab->position == QStyleOptionTab::End;
    const QRect rect =
        tab->rect.adjusted(0, 0, alone || last ? 0 : proxy()->pixelMetric(PM_TabBarTabOverlap, option, widget), 0);
    painter->save();
    painter->setClipRect(rect.adjusted(-1, -1, 1, chosen ? -2 : -3), Qt::IntersectClip);
    drawEdge(painter, option, Shape::RoundedBox, {tab->palette.color(QPalette::Window), tab->palette.color(QPalette::Button)},
             rect.adjusted(0, chosen ? 0 : 2, 0, 3));
    painter->restore();
}

void WindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (keepsItsEdge(option)) return;
    const QColor window = behind(baseStyle(), widget, option->palette), button = option->palette.color(QPalette::Button);
    if (control == CC_Slider) {
        // The groove, drawn a pixel inside its rectangle, and the handle
        // above it.
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        drawEdge(painter, option, Shape::RoundedBox, {window}, subControlRect(control, option, SC_SliderGroove, widget),
                 1, handle);
        drawEdge(painter, option, Shape::RoundedBox, {window, button}, handle, 1);
    } else if (control == CC_ScrollBar) {
        drawEdge(painter, option, Shape::Box, {window});
        drawEdge(painter, option, Shape::Box, {window, button}, subControlRect(control, option, SC_ScrollBarSlider, widget));
    }
}

void useWindowStyle() {
    if (!dynamic_cast<WindowStyle*>(QApplication::style())) QApplication::setStyle(new WindowStyle);
}

}  // namespace tarvolin
