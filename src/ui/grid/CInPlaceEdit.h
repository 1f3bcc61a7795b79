#pragma once
// The line editor a grid opens over a cell, and the rules it shares with the
// drop-down editor: how the key that opened an edit shapes its text, and which keys
// end it.

#include <QLineEdit>
#include <QString>

namespace lv::ui::grid {

// What opened an in-place edit: a mouse click, or a key and the text it typed.
struct EditStart {
    int key = 0; // a Qt::Key; 0 with byMouse
    QString text;
    bool byMouse = false;
};

// What a key does to an open edit.
enum class EditKeyAction { None, EndKeep, EndRestore, EndAndMove };

// Returns what key does to an edit; arrows and Page Up/Down end it only when it was
// not opened by a click, or with Ctrl held, so a clicked cell keeps its caret keys.
EditKeyAction editKeyAction(int key, Qt::KeyboardModifiers modifiers, bool openedByMouse);

// How an in-place editor must take an event before Qt acts on it.
enum class EditorEvent {
    Pass,     // let the widget handle it
    Tab,      // a Tab or Backtab press: handle it as a key, or it moves the focus away
    Override, // a key that ends the edit, or any key without Alt: accept its shortcut
              // override, so no shortcut of the window takes it
};

// Returns how an editor opened by a click (or not) must take event.
EditorEvent classifyEditorEvent(const QEvent* event, bool openedByMouse);

// Fills line with the cell's text the way the opening key asks: a click or Enter put
// the caret at the end, Backspace also deletes the last character, Tab, space and
// the navigation keys select everything, and any other character replaces the text.
void applyEditStart(QLineEdit& line, const QString& cellText, const EditStart& start);

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    // Opens over cellRect (parent coordinates) in the cell's font; the editor widens
    // while typing but never past rightLimit.
    CInPlaceEdit(QWidget* parent, const QRect& cellRect, const QFont& font, int margin, const QString& cellText,
                 const EditStart& start, int rightLimit);

    // Ends the edit once: keep stores the text, otherwise the cell's text comes back.
    void EndEdit(int key, bool keep, bool moveFocus = false);
    // Returns whether a mouse click opened the edit.
    bool openedByMouse() const { return byMouse_; }

signals:
    // Reports once that the edit ended, with the text to store, the key that ended it (0
    // for a lost focus) and whether the focus cell should follow that key.
    void editEnded(const QString& text, int key, bool keep, bool moveFocus);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void widen();

    QString original_;
    bool byMouse_ = false;
    bool ended_ = false;
    int minWidth_ = 0;
    int rightLimit_ = 0;
};

} // namespace lv::ui::grid
