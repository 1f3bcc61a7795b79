// Cell texts and attributes of the grid model.
#include "ui/grid/GridModel.h"

#include <algorithm>

namespace lv::ui::grid {

namespace {

// Only these state bits are stored; the others follow from position, focus and selection.
constexpr std::uint32_t kStoredStateBits = kStateDropHighlighted | kStateReadOnly | kStateModified;

} // namespace

// Sets the modified bit on top of the cell's other stored state bits and raises the model-wide
// modified_ flag. SetCellText calls it on every successful write, even when the text is unchanged.
void GridModel::markCellModified(int row, int col)
{
    store_.setState(row, col, static_cast<std::uint8_t>(store_.state(row, col) | kStateModified));
    modified_ = true;
}

// The observer is told only when the text actually differs. It is told before setText, so it
// receives the old text while the store still holds it. The cell is marked modified in either
// case.
bool GridModel::SetCellText(int row, int col, std::string_view text)
{
    if (!isValid(row, col))
        return false;
    if (observer_) {
        const std::string_view before = store_.text(row, col);
        if (before != text)
            observer_->cellChanging(row, col, before, text);
    }
    store_.setText(row, col, text);
    markCellModified(row, col);
    return true;
}

// Applies each field whose mask bit is set through the single-field setters, so their rules still
// hold. For example, text marks the cell modified and state keeps only the stored bits. The
// setters' results are ignored, so this returns true once the position is valid.
bool GridModel::SetCellItem(const CellItem& item)
{
    if (!isValid(item.row, item.col))
        return false;
    if (item.mask & kItemText)
        SetCellText(item.row, item.col, item.text);
    if (item.mask & kItemImage)
        SetItemImage(item.row, item.col, item.image);
    if (item.mask & kItemData)
        SetItemData(item.row, item.col, item.data);
    if (item.mask & kItemState)
        SetItemState(item.row, item.col, item.state);
    if (item.mask & kItemBackColour)
        SetItemBkColour(item.row, item.col, item.backColour);
    if (item.mask & kItemTextColour)
        SetItemFgColour(item.row, item.col, item.textColour);
    if (item.mask & kItemFormat)
        SetItemFormat(item.row, item.col, item.format);
    if (item.mask & kItemFont)
        SetItemFont(item.row, item.col, item.font);
    if (item.mask & kItemMargin)
        SetItemMargin(item.row, item.col, item.margin);
    return true;
}

// Fills only the masked fields; the other fields keep whatever the caller put there. The state
// field includes the derived bits from GetItemState, not just the stored ones.
bool GridModel::GetCellItem(CellItem& item) const
{
    if (!isValid(item.row, item.col))
        return false;
    if (item.mask & kItemText)
        item.text = GetCellText(item.row, item.col);
    if (item.mask & kItemImage)
        item.image = GetItemImage(item.row, item.col);
    if (item.mask & kItemData)
        item.data = GetItemData(item.row, item.col);
    if (item.mask & kItemState)
        item.state = GetItemState(item.row, item.col);
    if (item.mask & kItemBackColour)
        item.backColour = GetItemBkColour(item.row, item.col);
    if (item.mask & kItemTextColour)
        item.textColour = GetItemFgColour(item.row, item.col);
    if (item.mask & kItemFormat)
        item.format = GetItemFormat(item.row, item.col);
    if (item.mask & kItemFont)
        item.font = GetItemFont(item.row, item.col);
    if (item.mask & kItemMargin)
        item.margin = GetItemMargin(item.row, item.col);
    return true;
}

bool GridModel::SetItemImage(int row, int col, int image)
{
    if (!isValid(row, col))
        return false;
    store_.setImage(row, col, image);
    return true;
}

// A column outside 0..GetColumnCount()-1 is silently ignored. With everyDataRow the rule gets
// fixedRows_ as its starting row; otherwise it gets -1, whose meaning is up to CellStore.
void GridModel::SetColumnImageRule(int col, CellStore::ImageRule rule, bool everyDataRow)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    store_.setImageRule(col, std::move(rule), everyDataRow ? fixedRows_ : -1);
}

int GridModel::GetItemImage(int row, int col) const
{
    // Returns -1 for a position outside the grid.
    return isValid(row, col) ? store_.image(row, col) : -1;
}

bool GridModel::SetItemData(int row, int col, std::int32_t data)
{
    if (!isValid(row, col))
        return false;
    store_.setData(row, col, data);
    return true;
}

std::int32_t GridModel::GetItemData(int row, int col) const
{
    // Returns 0 for a position outside the grid, which is the same as stored data of 0.
    return isValid(row, col) ? store_.data(row, col) : 0;
}

bool GridModel::SetItemState(int row, int col, std::uint32_t state)
{
    if (!isValid(row, col))
        return false;
    // Bits outside kStoredStateBits are dropped, because GetItemState derives them. For example,
    // kStateSelected | kStateReadOnly stores only kStateReadOnly.
    store_.setState(row, col, static_cast<std::uint8_t>(state & kStoredStateBits));
    return true;
}

// Combines the stored bits with bits derived from focus, selection and the fixed rows and columns.
// For example, with fixedRows_ = 1 and fixedCols_ = 1, cell (0, 2) gets kStateFixed |
// kStateFixedRow but not kStateFixedCol.
std::uint32_t GridModel::GetItemState(int row, int col) const
{
    if (!isValid(row, col))
        return 0;
    std::uint32_t state = store_.state(row, col);
    if (GetFocusCell() == CellId{row, col})
        state |= kStateFocused;
    if (IsCellSelected(row, col))
        state |= kStateSelected;
    if (row < fixedRows_)
        state |= kStateFixed | kStateFixedRow;
    if (col < fixedCols_)
        state |= kStateFixed | kStateFixedCol;
    return state;
}

bool GridModel::SetItemFormat(int row, int col, std::uint32_t format)
{
    if (!isValid(row, col))
        return false;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.format = format; });
    return true;
}

std::uint32_t GridModel::GetItemFormat(int row, int col) const
{
    if (!isValid(row, col))
        return 0;
    const CellAttributes* a = store_.attributes(row, col);
    // The condition is (a && a->format), so a cell with attributes but no format of its own still
    // falls back to its default cell's format.
    return a && a->format ? *a->format : defaultCellFor(row, col).format;
}

bool GridModel::SetItemBkColour(int row, int col, Colour colour)
{
    if (!isValid(row, col))
        return false;
    // Clearing to the default colour on a cell with no attribute record succeeds without creating
    // one. On a cell that already has attributes, the default colour is stored like any other.
    if (colour == kDefaultColour && !store_.attributes(row, col))
        return true;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.backColour = colour; });
    return true;
}

// Returns the cell's own colour, where kDefaultColour means unset. effectiveBackColour resolves it
// to a colour that can be drawn.
Colour GridModel::GetItemBkColour(int row, int col) const
{
    if (!isValid(row, col))
        return kDefaultColour;
    const CellAttributes* a = store_.attributes(row, col);
    return a ? a->backColour : kDefaultColour;
}

bool GridModel::SetItemFgColour(int row, int col, Colour colour)
{
    if (!isValid(row, col))
        return false;
    if (colour == kDefaultColour && !store_.attributes(row, col))
        return true;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.textColour = colour; });
    return true;
}

Colour GridModel::GetItemFgColour(int row, int col) const
{
    if (!isValid(row, col))
        return kDefaultColour;
    const CellAttributes* a = store_.attributes(row, col);
    return a ? a->textColour : kDefaultColour;
}

bool GridModel::SetItemFont(int row, int col, const FontDesc& font)
{
    if (!isValid(row, col))
        return false;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.font = font; });
    return true;
}

// Returns a reference to the cell's own font or to a default cell's font. Negative coordinates are
// clamped to 0 before the default lookup, so (-1, 3) yields defaultCellFor(0, 3).font.
const FontDesc& GridModel::GetItemFont(int row, int col) const
{
    if (isValid(row, col))
        if (const CellAttributes* a = store_.attributes(row, col); a && a->font)
            return *a->font;
    return defaultCellFor(std::max(row, 0), std::max(col, 0)).font;
}

bool GridModel::SetItemMargin(int row, int col, unsigned margin)
{
    if (!isValid(row, col))
        return false;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.margin = margin; });
    return true;
}

// Uses the same fallback as GetItemFont: the cell's own margin if set, otherwise the default
// cell's margin with negative coordinates clamped to 0.
unsigned GridModel::GetItemMargin(int row, int col) const
{
    if (isValid(row, col))
        if (const CellAttributes* a = store_.attributes(row, col); a && a->margin)
            return *a->margin;
    return defaultCellFor(std::max(row, 0), std::max(col, 0)).margin;
}

// Resolves in three steps: the cell's own colour, then its default cell's colour, then the system
// window text colour.
Colour GridModel::effectiveTextColour(int row, int col) const
{
    const Colour own = GetItemFgColour(row, col);
    if (own != kDefaultColour)
        return own;
    const Colour def = defaultCellFor(std::max(row, 0), std::max(col, 0)).textColour;
    return def != kDefaultColour ? def : system_.windowText;
}

// Resolves like effectiveTextColour, except that the last fallback depends on the cell. Fixed
// cells get the 3D face colour and other cells get the window colour.
Colour GridModel::effectiveBackColour(int row, int col) const
{
    const Colour own = GetItemBkColour(row, col);
    if (own != kDefaultColour)
        return own;
    const bool fixed = IsCellFixed(row, col);
    const Colour def = defaultCellFor(std::max(row, 0), std::max(col, 0)).backColour;
    return def != kDefaultColour ? def : (fixed ? system_.face3d : system_.window);
}

// Changing to any class other than Combo clears the options and resets the style to
// kComboDropDown, so a later switch back to Combo starts empty. Setting Combo again keeps the
// existing options.
bool GridModel::SetCellClass(int row, int col, CellClass cls)
{
    if (!isValid(row, col))
        return false;
    store_.changeAttributes(row, col, [&](CellAttributes& a) {
        a.cls = cls;
        if (cls != CellClass::Combo) {
            a.options.clear();
            a.comboStyle = kComboDropDown;
        }
    });
    return true;
}

CellClass GridModel::GetCellClass(int row, int col) const
{
    if (!isValid(row, col))
        return CellClass::Cell;
    const CellAttributes* a = store_.attributes(row, col);
    return a ? a->cls : CellClass::Cell;
}

// SetCellClass(row, col, CellClass::Combo) must come first. An invalid position also fails here,
// because GetCellClass reports CellClass::Cell for it.
bool GridModel::SetComboOptions(int row, int col, std::vector<std::string> options)
{
    if (GetCellClass(row, col) != CellClass::Combo)
        return false;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.options = std::move(options); });
    return true;
}

std::vector<std::string> GridModel::GetComboOptions(int row, int col) const
{
    if (!isValid(row, col))
        return {};
    const CellAttributes* a = store_.attributes(row, col);
    // Returns a copy of the options; a cell with no attributes yields an empty list.
    return a ? a->options : std::vector<std::string>{};
}

// Like SetComboOptions, this applies only after the cell's class has been set to Combo.
bool GridModel::SetComboStyle(int row, int col, std::uint32_t style)
{
    if (GetCellClass(row, col) != CellClass::Combo)
        return false;
    store_.changeAttributes(row, col, [&](CellAttributes& a) { a.comboStyle = style; });
    return true;
}

std::uint32_t GridModel::GetComboStyle(int row, int col) const
{
    if (!isValid(row, col))
        return kComboDropDown;
    const CellAttributes* a = store_.attributes(row, col);
    return a ? a->comboStyle : kComboDropDown;
}

// All four conditions must hold. The read-only bit comes from the stored state, while being fixed
// is judged by position.
bool GridModel::IsCellEditable(int row, int col) const
{
    return isValid(row, col) && options_.editable && !IsCellFixed(row, col) &&
           !(GetItemState(row, col) & kStateReadOnly);
}

} // namespace lv::ui::grid
