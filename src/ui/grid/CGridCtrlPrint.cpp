// Printing lives apart so that programs and tests that never print do not pull the
// printing code in.

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridPrinter.h"

namespace lv::ui::grid {

void CGridCtrl::PrintGrid()
{
    GridPrinter({&model_, images_, nearestCaption(this)}).printWithDialog(this);
}

void CGridCtrl::PrintPreview()
{
    GridPrinter({&model_, images_, nearestCaption(this)}).preview(window());
}

} // namespace lv::ui::grid
