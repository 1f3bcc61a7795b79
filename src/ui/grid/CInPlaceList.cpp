/*
 * A combo-box editor for a grid cell, which either picks from its options or, in editable styles,
 * lets the user type into a line edit set up like CInPlaceEdit. Keys reaching it through event(),
 * keyPressEvent() or the filter on its line edit all go to handleKey(). handleKey() turns ending
 * keys into one EndEdit call, and so into one editEnded signal. Focus leaving the combo or its
 * line edit goes to handleFocusOut(). That ends the edit and keeps the text, unless the focus went
 * to the popup or stays inside the combo.
 */
#include "ui/grid/CInPlaceList.h"

#include "ui/grid/GridTypes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace lv::ui::grid {

CInPlaceList::CInPlaceList(QWidget* parent, const QRect& cellRect, const QFont& font, const QString& cellText,
                           const QStringList& options, std::uint32_t comboStyle, const EditStart& start)
    : QComboBox(parent), original_(cellText), byMouse_(start.byMouse)
{
    setObjectName(QStringLiteral("inPlaceList"));
    setFont(font);
    // Every style except the drop list gets a line to type in.
    setEditable(comboStyle != grid::kComboDropList);
    // NoInsert keeps typed text out of the option list, while currentText() still returns it.
    setInsertPolicy(QComboBox::NoInsert);
    addItems(options);
    setMaxVisibleItems(12);
    setGeometry(cellRect);
    if (QLineEdit* line = lineEdit()) {
        // With no completer, typing is not completed from the options.
        setCompleter(nullptr);
        applyEditStart(*line, cellText, start);
        line->installEventFilter(this);
    } else {
        // findText gives -1 when cellText is not among the options, which leaves no item chosen.
        setCurrentIndex(findText(cellText));
    }
}

void CInPlaceList::EndEdit(int key, bool keep, bool moveFocus)
{
    if (ended_)
        return;
    ended_ = true;
    // An open list is closed before the signal, so it does not outlive the edit.
    if (view() && view()->isVisible())
        hidePopup();
    emit editEnded(keep ? currentText() : original_, key, keep, moveFocus);
}

bool CInPlaceList::handleKey(QKeyEvent* e)
{
    // While the list is open its keys choose an item; Escape and Enter close it first.
    if (view() && view()->isVisible())
        return false;
    switch (editKeyAction(e->key(), e->modifiers(), byMouse_)) {
    case EditKeyAction::EndKeep:
        EndEdit(e->key(), true);
        return true;
    case EditKeyAction::EndRestore:
        EndEdit(e->key(), false);
        return true;
    case EditKeyAction::EndAndMove:
        EndEdit(e->key(), true, true);
        return true;
    case EditKeyAction::None:
        return false;
    }
    return false;
}

void CInPlaceList::handleFocusOut(QFocusEvent* e)
{
    // Opening the list moves the focus into it for a while; that is not leaving the cell.
    if (e->reason() == Qt::PopupFocusReason || (view() && view()->isVisible()))
        return;
    // A focus move to the combo itself or to a child such as its line edit does not count as
    // leaving the cell.
    QWidget* now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now)))
        return;
    EndEdit(0, true);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit()) {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Tab and Backtab are swallowed even when handleKey declines them, for example while
            // the list is open, so the focus chain does not move focus out of the editor.
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (handleKey(key) || tab)
                return true;
        } else if (e->type() == QEvent::FocusOut) {
            handleFocusOut(static_cast<QFocusEvent*>(e));
        }
    }
    return QComboBox::eventFilter(watched, e);
}

bool CInPlaceList::event(QEvent* e)
{
    switch (classifyEditorEvent(e, byMouse_)) {
    case EditorEvent::Tab:
        // The Tab press is consumed whatever handleKey returns.
        handleKey(static_cast<QKeyEvent*>(e));
        return true;
    case EditorEvent::Override:
        e->accept();
        return true;
    case EditorEvent::Pass:
        break;
    }
    return QComboBox::event(e);
}

void CInPlaceList::keyPressEvent(QKeyEvent* e)
{
    if (handleKey(e))
        return;
    QComboBox::keyPressEvent(e);
    // As in CInPlaceEdit: nothing falls through to the grid below.
    if (!(e->modifiers() & Qt::AltModifier))
        e->accept();
}

void CInPlaceList::focusOutEvent(QFocusEvent* e)
{
    // The base handler runs first, then the check for whether the edit should end.
    QComboBox::focusOutEvent(e);
    handleFocusOut(e);
}

} // namespace lv::ui::grid
