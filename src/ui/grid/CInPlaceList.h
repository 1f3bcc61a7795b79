#pragma once
// The drop-down editor a grid opens over a combo cell: its options to pick from and,
// in the drop-down-with-edit style, a line to type in. Opening and ending follow the
// same rules as CInPlaceEdit.

#include "ui/grid/CInPlaceEdit.h"

#include <QComboBox>
#include <QStringList>

namespace lv::ui::grid {

class CInPlaceList : public QComboBox {
    Q_OBJECT
public:
    // Opens over cellRect (parent coordinates) with the options; a drop-list style
    // offers only the options, the other styles a line to type in as well.
    CInPlaceList(QWidget* parent, const QRect& cellRect, const QFont& font, const QString& cellText,
                 const QStringList& options, std::uint32_t comboStyle, const EditStart& start);

    // Ends the edit once: keep stores the text, otherwise the cell's text comes back.
    void EndEdit(int key, bool keep, bool moveFocus = false);
    // Returns whether a mouse click opened the edit.
    bool openedByMouse() const { return byMouse_; }

signals:
    // Reports once that the edit ended, like CInPlaceEdit::editEnded.
    void editEnded(const QString& text, int key, bool keep, bool moveFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void handleFocusOut(QFocusEvent* event);

    QString original_;
    bool byMouse_ = false;
    bool ended_ = false;
};

} // namespace lv::ui::grid
