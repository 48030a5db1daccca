/*
 * Sets the application's font and window style, then builds one FormView per form of a Program,
 * each named as the program names that form. It also finds the view that shows a given form, and
 * raises and activates the window of whichever form playback brings forward.
 */
#include "gui/program_views.h"

#include <QApplication>

#include "app/program.h"
#include "gui/window_style.h"

namespace tarvolin {

std::vector<std::unique_ptr<FormView>> createViews(Program& p) {
    // The windows, their menus and the dialogs draw in the program's font
    // and style.
    QApplication::setFont(programFont());
    useWindowStyle();
    std::vector<std::unique_ptr<FormView>> views;
    views.push_back(std::make_unique<FormView>(p.Form1, "Form1"));
    views.push_back(std::make_unique<FormView>(p.Form2, "Form2"));
    views.push_back(std::make_unique<FormView>(p.Form3, "Form3"));
    views.push_back(std::make_unique<FormView>(p.Form4, "Form4"));
    views.push_back(std::make_unique<FormView>(p.Form5, "Form5"));
    views.push_back(std::make_unique<FormView>(p.frmSplash, "frmSplash"));
    return views;
}

FormView* viewOf(const std::vector<std::unique_ptr<FormView>>& views, const Form& form) {
    // Matches by the form's address, not by name, so only a form belonging to this same Program is
    // found.
    for (auto& v : views)
        if (&v->form() == &form) return v.get();
    return nullptr;
}

bool bringForward(Program& program, const std::vector<std::unique_ptr<FormView>>& views) {
    Form* form = program.playback.bringWindowForward();
    if (form == nullptr) return false;
    // A form with no view among these still returns true; it is simply not raised.
    if (FormView* view = viewOf(views, *form)) {
        QWidget* window = view->window();
        window->raise();
        window->activateWindow();
    }
    return true;
}

}  // namespace tarvolin
