#pragma once
// What the binders of the several control kinds share: the conversions
// between the model's texts, colours, keys and buttons and Qt's, and how
// assistive technology sees a widget the program handles a click on.
#include <memory>
#include <string>
#include <string_view>

#include <QAccessible>
#include <QPalette>
#include <QString>

#include "gui/binders.h"

class QKeyEvent;
class QLineEdit;

namespace tarvolin {

// Twips in a pixel: the model's positions and sizes are in twips.
inline constexpr int kTwips = 15;

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// Text shown in a widget: the model keeps CR LF line ends.
QString shownText(std::string_view s);
// The model's text of what a widget shows.
std::string modelText(const QString& t, bool multiLine);
// The model's mouse button (1 left, 2 right, 4 middle) of a Qt button.
int mouseButton(Qt::MouseButton b);
// Sets a palette role of the widget; an invalid colour gives back the
// application's own.
void setPaletteColour(QWidget* w, QPalette::ColorRole role, const QColor& c);
// Whether a key press presses the control that has the focus: Return or
// Enter (and Space where space is true), not repeated by a held key, without
// Ctrl or Alt.
bool isPressKey(const QKeyEvent* ke, bool space);

// Reached by the Tab key, the one-line box puts the cursor after its text
// rather than selecting it all: a screen reader read the text, then read it
// again as selected, and said "Text unselected" as the user left the box.
// owner: the widget that takes the focus (the box, or its combo box).
void keepTextUnselectedOnTab(QWidget* owner, QLineEdit* edit);
// The part of a one-line box that holds its text and selection: what tells
// assistive technology of a change of the selection (its signals blocked,
// a change made by code is not told).
QObject* textPartOf(QLineEdit* edit);

// How assistive technology sees a label or picture: a button with a Press
// action while its binder is pressable(), a radio button while it stands
// for one of a row of choices; otherwise as role says.
QAccessibleInterface* pressableAccessible(QWidget* widget, QAccessible::Role role);

}  // namespace tarvolin
