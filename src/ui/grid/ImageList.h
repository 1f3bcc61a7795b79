#pragma once
// A list of equally sized small pictures that cells index into; the grid holds a
// pointer to one and never owns it.

#include <QPixmap>
#include <QSize>
#include <QVector>

namespace lv::ui::grid {

struct ImageList {
    QSize size{16, 16};
    QVector<QPixmap> images;

    // Returns the picture at index, or a null pixmap outside the list.
    QPixmap at(int index) const { return index >= 0 && index < images.size() ? images[index] : QPixmap(); }
};

} // namespace lv::ui::grid
