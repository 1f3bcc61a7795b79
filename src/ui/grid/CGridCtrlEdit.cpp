// Opening and ending the in-place editors.

#include "ui/QtText.h"
#include "ui/ZTitleTip.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CInPlaceList.h"

#include <QApplication>

namespace lv::ui::grid {


// Opens the editor as the Return key would, with no typed text, and returns false whenever
// startEdit turns the cell down.
bool CGridCtrl::EditCell(int row, int col)
{
    return startEdit({row, col}, {Qt::Key_Return, {}, false});
}

// Ends whichever kind of editor is open, passing key 0 and true. With no editor open, both casts
// give null and nothing happens.
void CGridCtrl::EndEditing()
{
    if (auto* edit = qobject_cast<CInPlaceEdit*>(editor_.data()))
        edit->EndEdit(0, true);
    else if (auto* list = qobject_cast<CInPlaceList*>(editor_.data()))
        list->EndEdit(0, true);
}

bool CGridCtrl::startEdit(CellId cell, const EditStart& start)
{
    // A cell whose row or column has been shrunk to zero has no area to hold an editor, so it is
    // refused just like a read-only cell.
    if (!model_.IsCellEditable(cell.row, cell.col) || model_.GetRowHeight(cell.row) <= 0 ||
        model_.GetColumnWidth(cell.col) <= 0)
        return false;
    // Any open editor is ended first. This keeps a single editor at a time, so editor_ can be
    // overwritten further down without losing one.
    EndEditing();
    // moveFocus already scrolls the cell into view. When the cell is already the focus cell, it
    // only needs scrolling, so that GetCellRect below gives an on-screen rectangle.
    if (model_.GetFocusCell() != cell)
        moveFocus(cell, false);
    else
        EnsureVisible(cell.row, cell.col);

    bool cancel = false;
    // Listeners can veto the edit by setting cancel to true. Nothing has been created yet at this
    // point, so returning here leaves no state behind.
    emit beginEdit(cell.row, cell.col, &cancel);
    if (cancel)
        return false;

    tip_->Hide();
    const QRect rect = GetCellRect(cell.row, cell.col);
    const QString text = gbkToQString(model_.cellText(cell.row, cell.col));
    QWidget* editor = nullptr;
    // Combo cells get a list editor built from their decoded options and combo style. Every other
    // cell gets a line editor that also takes the item margin and the viewport width.
    if (model_.GetCellClass(cell.row, cell.col) == CellClass::Combo) {
        QStringList options;
        for (const std::string& option : model_.GetComboOptions(cell.row, cell.col))
            options << gbkToQString(option);
        auto* list = new CInPlaceList(viewport(), rect, cellFont(cell.row, cell.col), text, options,
                                      model_.GetComboStyle(cell.row, cell.col), start);
        connect(list, &CInPlaceList::editEnded, this, &CGridCtrl::editEnded);
        editor = list;
    } else {
        auto* edit = new CInPlaceEdit(viewport(), rect, cellFont(cell.row, cell.col),
                                      static_cast<int>(model_.GetItemMargin(cell.row, cell.col)), text, start,
                                      viewport()->width());
        connect(edit, &CInPlaceEdit::editEnded, this, &CGridCtrl::editEnded);
        editor = edit;
    }
    // editEnded reads this state and then clears it. showTitleTip uses editCell_ to avoid covering
    // the cell being edited.
    editor_ = editor;
    editCell_ = cell;
    // The decoded text is kept so that editEnded can tell whether the user changed anything.
    editOpenText_ = text;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    viewport()->update(rect);
    return true;
}

void CGridCtrl::editEnded(const QString& text, int key, bool keep, bool moveFocusAfter)
{
    const CellId cell = editCell_;
    QWidget* editor = editor_.data();
    // The state is cleared before anything else. When moveOnAfterEdit calls startEdit, its
    // EndEditing then finds no editor and does not end this one a second time.
    editor_ = nullptr;
    editCell_ = {};
    if (editor) {
        // Ended by a key, the focus comes back to the grid; ended by a lost focus, it
        // stays where it went.
        QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == editor || editor->isAncestorOf(focused)))
            setFocus(Qt::OtherFocusReason);
        editor->hide();
        // deleteLater is used because this slot runs from the editor's own signal, so deleting the
        // editor at once would destroy the object that is still emitting.
        editor->deleteLater();
    }
    // An edit that leaves the text as it opened stores nothing: bytes that do not
    // decode came up as U+FFFD and would not go back as they were.
    const bool changed = text != editOpenText_;
    editOpenText_.clear();
    // keep must be true, and the cell must still be valid in the model, before anything is
    // written.
    if (keep && changed && model_.isValid(cell.row, cell.col)) {
        const std::string bytes = qStringToGbk(text);
        // The encoded bytes are compared with the stored bytes, so SetCellText runs only for a
        // real change.
        if (bytes != model_.cellText(cell.row, cell.col))
            model_.SetCellText(cell.row, cell.col, bytes);
    }
    viewport()->update();
    // endEdit is emitted after the text has been stored, so listeners already see the new value.
    emit endEdit(cell.row, cell.col, key);
    // With editKeysMoveOn set and a kept edit, Tab, Backtab, Return and Enter are handled by
    // moveOnAfterEdit. Otherwise moveFocusAfter lets the key move the focus as cellAfterKey would
    // in the grid.
    if (keep && model_.options().editKeysMoveOn && moveOnAfterEdit(key))
        return;
    if (moveFocusAfter)
        if (const std::optional<CellId> to = cellAfterKey(key, Qt::NoModifier))
            moveFocus(*to, false);
}

// Return and Enter step like Tab. For example, Return in the last column of row 3 goes to row 4's
// first data column and opens it. If there is no such cell, the keyboard focus leaves the grid for
// the next or previous widget.
bool CGridCtrl::moveOnAfterEdit(int key)
{
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const int step = key == Qt::Key_Backtab ? Qt::Key_Backtab : Qt::Key_Tab;
    const std::optional<CellId> to = cellAfterKey(step, Qt::NoModifier);
    if (!to) {
        focusNextPrevChild(step == Qt::Key_Tab);
        return true;
    }
    // Opened as Tab opens it, with its text selected, so typing replaces it.
    moveFocus(*to, false);
    startEdit(*to, {Qt::Key_Tab, {}, false});
    return true;
}

} // namespace lv::ui::grid
