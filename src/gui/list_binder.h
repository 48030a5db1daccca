#pragma once
// What the list boxes' binder offers the windows beyond binding a list.
class QAbstractItemView;

namespace tarvolin {

// Lists that may hold the whole collection (tens of thousands of rows) show
// assistive technology the rows in view only, each made when first asked
// for and telling its place in the whole list, so that a search of the
// window never walks every row. markShownRowsOnly sets a list so (before
// its accessible interface is first asked for, or the one there is let
// go).
void markShownRowsOnly(QAbstractItemView* view);
bool shownRowsOnly(const QAbstractItemView* view);
// Tells assistive technology that row of a shown-rows list is its focus.
void tellFocusedRow(QAbstractItemView* view, int row);
// Tells assistive technology that row of a shown-rows list was selected or
// taken out of the selection.
void tellRowSelection(QAbstractItemView* view, int row);

}  // namespace tarvolin
