#pragma once
// Disabling a widget without taking the user's place from them, and a
// window's keyboard focus kept on its controls.
//
// Qt takes the keyboard focus from a widget that is disabled, also when one
// of its containers is: a frame disabled around a long operation would leave
// the user typing into nothing (or into the window's own key handling).
// setEnabledKeepingFocus disables and enables as setEnabled does; when the
// focus was inside the widget it is disabled, the focus comes back when the
// widget is enabled again, and the keys typed meanwhile reach the control
// they were typed for, in their order. Esc is never held: it is the key that
// cancels a long operation. A control disabled itself hands the focus on to
// the next control, as Qt does; so does a control that is disabled or hidden
// while the container around it waits. The user going to another control,
// window or menu ends the wait.
class QWidget;

namespace tarvolin {

void setEnabledKeepingFocus(QWidget* widget, bool enabled);

// Keeps the keyboard focus of window on its controls: where a change of
// page, a closed dialog or an operation leaves it on no control (a page or
// frame, or nothing at all, while the window is active), it goes back to
// the user's last control where that still can take it, else to the
// nearest control shown (controlNear). Made once per window.
void keepFocusOnControls(QWidget* window);

}  // namespace tarvolin
