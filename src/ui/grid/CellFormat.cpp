/*
 * Maps a cell's format bits to Qt alignment and text flags, choosing one horizontal and one
 * vertical alignment. Centre wins over right, and vertical centre over bottom.
 */
#include "ui/grid/CellFormat.h"

#include "ui/grid/GridTypes.h"

#include <Qt>

namespace lv::ui::grid {

int cellTextFlags(std::uint32_t format)
{
    // For example, centre, bottom and no-prefix give AlignHCenter with AlignBottom. No bits at all
    // give AlignLeft, AlignTop and TextShowMnemonic.
    int flags = Qt::AlignLeft;
    if (format & grid::kFormatCentre)
        flags = Qt::AlignHCenter;
    else if (format & grid::kFormatRight)
        flags = Qt::AlignRight;
    if (format & grid::kFormatVCentre)
        flags |= Qt::AlignVCenter;
    else if (format & grid::kFormatBottom)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & grid::kFormatSingleLine)
        flags |= Qt::TextSingleLine;
    else if (format & grid::kFormatWordBreak)
        flags |= Qt::TextWordWrap;
    if (!(format & grid::kFormatNoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

} // namespace lv::ui::grid
