#include "ui/grid/CInPlaceEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace lv::ui::grid {

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// The frameless line edit keeps two pixels each side of its text.
constexpr int kLineEditSideSpace = 2;

} // namespace

EditorEvent classifyEditorEvent(const QEvent* event, bool openedByMouse)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return EditorEvent::Pass;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress)
        return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ? EditorEvent::Tab : EditorEvent::Pass;
    // Keys that end the edit, and every key without Alt, belong to the open editor: a
    // window's Delete or Ctrl+S would act on the record under it. Alt keeps the menus.
    if (editKeyAction(key->key(), key->modifiers(), openedByMouse) != EditKeyAction::None)
        return EditorEvent::Override;
    return key->modifiers() & Qt::AltModifier ? EditorEvent::Pass : EditorEvent::Override;
}

EditKeyAction editKeyAction(int key, Qt::KeyboardModifiers modifiers, bool openedByMouse)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return EditKeyAction::EndKeep;
    case Qt::Key_Escape:
        return EditKeyAction::EndRestore;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !openedByMouse || (modifiers & Qt::ControlModifier) ? EditKeyAction::EndAndMove : EditKeyAction::None;
    default:
        return EditKeyAction::None;
    }
}

void applyEditStart(QLineEdit& line, const QString& cellText, const EditStart& start)
{
    const int key = start.key;
    if (start.byMouse || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
        line.setText(cellText);
        line.end(false);
    } else if (key == Qt::Key_Backspace) {
        line.setText(cellText);
        line.end(false);
        line.backspace();
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Space || isNavigationKey(key)) {
        line.setText(cellText);
        line.selectAll();
    } else if (!start.text.isEmpty()) {
        line.setText(start.text);
        line.end(false);
    } else {
        line.setText(cellText);
        line.end(false);
    }
}

CInPlaceEdit::CInPlaceEdit(QWidget* parent, const QRect& cellRect, const QFont& font, int margin,
                           const QString& cellText, const EditStart& start, int rightLimit)
    : QLineEdit(parent), original_(cellText), byMouse_(start.byMouse), minWidth_(cellRect.width()),
      rightLimit_(std::max(rightLimit, cellRect.right() + 1))
{
    setObjectName(QStringLiteral("inPlaceEdit"));
    setFrame(false);
    setFont(font);
    // Line the edited text up with where the cell drew it.
    setTextMargins(std::max(margin - kLineEditSideSpace, 0), 0, 0, 0);
    setAutoFillBackground(true);
    setGeometry(cellRect);
    applyEditStart(*this, cellText, start);
    connect(this, &QLineEdit::textChanged, this, &CInPlaceEdit::widen);
    widen();
}

void CInPlaceEdit::widen()
{
    const QMargins m = textMargins();
    const int wanted = fontMetrics().horizontalAdvance(text() + QStringLiteral("  ")) + m.left() + m.right() +
                       2 * kLineEditSideSpace;
    const int limit = std::max(rightLimit_ - x(), minWidth_);
    const int width = std::clamp(wanted, minWidth_, limit);
    if (width != this->width())
        resize(width, height());
}

void CInPlaceEdit::EndEdit(int key, bool keep, bool moveFocus)
{
    if (ended_)
        return;
    ended_ = true;
    emit editEnded(keep ? text() : original_, key, keep, moveFocus);
}

bool CInPlaceEdit::event(QEvent* e)
{
    switch (classifyEditorEvent(e, byMouse_)) {
    case EditorEvent::Tab:
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    case EditorEvent::Override:
        e->accept();
        return true;
    case EditorEvent::Pass:
        break;
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    switch (editKeyAction(e->key(), e->modifiers(), byMouse_)) {
    case EditKeyAction::EndKeep:
        EndEdit(e->key(), true);
        return;
    case EditKeyAction::EndRestore:
        EndEdit(e->key(), false);
        return;
    case EditKeyAction::EndAndMove:
        EndEdit(e->key(), true, true);
        return;
    case EditKeyAction::None:
        break;
    }
    QLineEdit::keyPressEvent(e);
    // Keys the line has no use for must not fall through to the grid below, where
    // an arrow would move the focus cell under the open editor.
    if (!(e->modifiers() & Qt::AltModifier))
        e->accept();
}

void CInPlaceEdit::paintEvent(QPaintEvent* e)
{
    QLineEdit::paintEvent(e);
    // A thin frame in the selection colour marks the cell as open over its neighbours.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Active, QPalette::Highlight));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The editor's own context menu takes the focus only for a moment.
    if (e->reason() != Qt::PopupFocusReason)
        EndEdit(0, true);
}

} // namespace lv::ui::grid
