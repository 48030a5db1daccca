/*
 * WindowLock disables the main window and its tray menu when built; end() enables them again and
 * undoes whatever hideColumns changed.
 */
#include "app/module_state.h"

#include "forms/form1.h"

namespace tarvolin {

// The timer interval is kept here, before any hideColumns call slows it, so that end() can put it
// back.
WindowLock::WindowLock(Form1& f, Columns columns) : f_(&f), columns_(columns), interval_(f.Timer1.Interval()) {
    f.setEnabled(false);
    f.MnuSystemTray.setEnabled(false);
    if (columns_ == ColumnsDisabled)
        for (ListBox& column : f.List3_0) column.setEnabled(false);
}

void WindowLock::hideColumns() {
    if (!f_) return;
    for (ListBox& column : f_->List3_0) column.setVisible(false);
    f_->Timer1.setInterval(10000);
    columnsHidden_ = true;
}

void WindowLock::end() {
    if (!f_) return;
    Form1& f = *f_;
    // Cleared first, so the destructor's end() after an explicit end() returns at once.
    f_ = nullptr;
    if (columnsHidden_) {
        f.Timer1.setInterval(interval_);
        for (ListBox& column : f.List3_0) column.setVisible(true);
    }
    f.setEnabled(true);
    f.MnuSystemTray.setEnabled(true);
    if (columns_ == ColumnsDisabled)
        for (ListBox& column : f.List3_0) column.setEnabled(true);
}

}  // namespace tarvolin
