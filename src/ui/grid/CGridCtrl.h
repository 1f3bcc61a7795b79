#pragma once
// The grid window: draws a GridModel with fixed title rows and columns that do not
// scroll, and turns keys and mouse actions into focus moves, selections, border
// resizing, in-place edits and signals for the window that holds it. It never asks
// the user anything itself.

#include "ui/grid/CInPlaceEdit.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ImageList.h"
#include "ui/grid/QtTextMeasurer.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QTimer>

#include <map>
#include <optional>
#include <string_view>
#include <tuple>

class QPainter;

namespace lv::ui {
class ZTitleTip;
}

namespace lv::ui::grid {

class CGridCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Makes a grid of the given shape whose default cells take this widget's font.
    explicit CGridCtrl(QWidget* parent = nullptr, int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;

    // Returns the cells and settings the grid shows.
    GridModel& model() { return model_; }
    const GridModel& model() const { return model_; }

    // Sets the pictures cells index into (not owned; null for none).
    void SetImageList(const ImageList* images);
    // Returns the pictures cells index into, or null.
    const ImageList* imageList() const { return images_; }

    // Forgets the hot row, so the next mouse move only records its row.
    void ResetHotRow();

    // Returns the cell under a point of the viewport, or (-1, -1).
    CellId GetCellFromPt(const QPoint& point) const;
    // Returns a cell's rectangle in viewport coordinates; empty for a hidden or invalid cell.
    QRect GetCellRect(int row, int col) const;
    // Returns the part of a cell's rectangle its text is drawn in: inside the margins,
    // right of the image.
    QRect GetTextRect(int row, int col) const;
    // Scrolls the least needed to show a data cell whole.
    void EnsureVisible(int row, int col);
    // Returns the first data row at least partly in view, or -1.
    int topDataRow() const;

    // Moves the focus cell, makes it the selection and scrolls it into view.
    void MoveFocusTo(int row, int col);
    // Opens the in-place editor on a cell as Enter would; false when the cell is not
    // editable, not shown, or the edit was vetoed.
    bool EditCell(int row, int col);
    // Ends an open in-place edit, keeping its text.
    void EndEditing();
    // Returns the open in-place editor, or null.
    QWidget* inPlaceEditor() const { return editor_.data(); }

    // Selects every non-fixed cell.
    void SelectAllCells();
    // Puts the selection on the clipboard as tab-separated text.
    void CopySelection() const;
    // Copies the selection and empties its editable cells; only on an editable grid.
    void CutSelection();
    // Writes the clipboard's text into the cells from the focus cell on; only on an
    // editable grid.
    void PasteClipboard();

    // Prints every shown row and column through the print dialog.
    void PrintGrid();
    // Shows the print preview in place of this grid's window.
    void PrintPreview();

    // Returns the font a cell is drawn in.
    const QFont& cellFont(int row, int col) const;

signals:
    // Reports that the left button went up on the cell it went down on, without a drag.
    void clicked(int row, int col);
    // Reports a left double-click on a cell.
    void doubleClicked(int row, int col);
    // Reports a right click; row and column are -1 outside the cells.
    void rightClicked(int row, int col, const QPoint& globalPos);
    // Announces that the focus cell is about to move to (row, col).
    void selectionChanging(int row, int col);
    // Reports that the focus cell moved to (row, col).
    void selectionChanged(int row, int col);
    // Asks before an editor opens on a cell or the cell is cleared from the keyboard;
    // a receiver sets *cancel to true to refuse (direct connections only).
    void beginEdit(int row, int col, bool* cancel);
    // Reports that an edit or a clear ended; key is the Qt::Key that ended it, 0 for a lost focus.
    void endEdit(int row, int col, int key);
    // Reports that a drag of the selected cells starts (only when drag and drop is allowed).
    void beginDrag(int row, int col);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class MouseMode {
        None,
        Pressed, // on a title cell that selects nothing
        SelectCells,
        SelectRows,
        SelectColumns,
        SelectAll,
        SizeRow,
        SizeColumn,
        PrepareEdit,
        PrepareDrag,
        Dragging,
    };
    // A row or column border under the pointer: the row or column it resizes.
    struct Border {
        bool column = false;
        int index = -1;
    };
    using FontKey = std::tuple<std::string, int, int, bool>;

    // layout and geometry (CGridCtrl.cpp)
    void layoutChanged();
    void syncLayout();
    void updateScrollBars();
    int fixedHeight() const;
    int fixedWidth() const;
    int rowY(int row) const;
    int colX(int col) const;
    QRect dataArea() const;
    CellId dataCellNear(const QPoint& point) const;
    void scrollRows(int count);
    void scrollColumns(int count);

    // painting (CGridCtrlPaint.cpp)
    void paintBlock(QPainter& painter, const QRect& clip, bool titleRows, bool titleCols);
    void drawCell(QPainter& painter, int row, int col, const QRect& rect, std::string_view text);
    void drawTitleEdge(QPainter& painter, const QRect& rect, const QColor& back, bool pressed);

    // keyboard, selection and clipboard (CGridCtrlKeys.cpp)
    std::optional<CellId> cellAfterKey(int key, Qt::KeyboardModifiers modifiers) const;
    void moveFocus(CellId cell, bool extend);
    void selectFromAnchor(CellId to);
    void clearFocusCell();
    int firstDataRow() const;
    int firstDataCol() const;

    // mouse, hover and title tips (CGridCtrlMouse.cpp)
    std::optional<Border> borderAt(const QPoint& point) const;
    void extendMouseSelection(const QPoint& point);
    void hoverAt(const QPoint& point);
    void showTitleTip(CellId cell);
    void autoScroll();
    void finishSizing(const QPoint& point);
    void updateSizingLine(int position);

    // in-place editing (CGridCtrlEdit.cpp)
    bool startEdit(CellId cell, const EditStart& start);
    void editEnded(const QString& text, int key, bool keep, bool moveFocusAfter);
    bool moveOnAfterEdit(int key);

    QtTextMeasurer measurer_;
    GridModel model_;
    const ImageList* images_ = nullptr;
    ZTitleTip* tip_ = nullptr;
    QTimer autoScrollTimer_;

    bool layoutDirty_ = true;
    bool layoutQueued_ = false;

    MouseMode mouseMode_ = MouseMode::None;
    CellId pressCell_;
    CellId anchor_; // where Shift-extended selections start
    QPoint pressPos_;
    QPoint lastMousePos_;
    bool dragged_ = false;
    Border sizing_;
    int sizingStartSize_ = 0;
    int sizingLine_ = -1;
    int wheelRemainder_ = 0;
    CellId tipCell_;

    QPointer<QWidget> editor_;
    CellId editCell_;
    QString editOpenText_;

    mutable std::map<FontKey, QFont> fonts_;
};

} // namespace lv::ui::grid
