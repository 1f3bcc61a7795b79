#pragma once
// Small value types shared by the grid's model and its widget.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::ui::grid {

// A cell address; (-1, -1) means no cell.
struct CellId {
    int row = -1;
    int col = -1;
    bool isValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const CellId&, const CellId&) = default;
};

// An inclusive rectangle of cells.
struct CellRange {
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    bool isValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
    bool contains(int row, int col) const
    {
        return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// A colour as 0x00BBGGRR, the layout the program's colour values are written in.
using Colour = std::uint32_t;
// The reserved colour that means "take it from the default cell".
inline constexpr Colour kDefaultColour = 0xFF000000u;

constexpr Colour rgb(int r, int g, int b)
{
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// A font description: face name (GBK), character height in pixels, weight, italic.
struct FontDesc {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// Cell state bits.
enum CellState : std::uint32_t {
    kStateFocused = 0x01,
    kStateSelected = 0x02,
    kStateDropHighlighted = 0x04,
    kStateReadOnly = 0x08,
    kStateFixed = 0x10,
    kStateFixedRow = 0x20,
    kStateFixedCol = 0x40,
    kStateModified = 0x80,
};

// Text drawing flags of a cell's format.
enum CellFormat : std::uint32_t {
    kFormatLeft = 0x0000,
    kFormatCentre = 0x0001,
    kFormatRight = 0x0002,
    kFormatVCentre = 0x0004,
    kFormatBottom = 0x0008,
    kFormatWordBreak = 0x0010,
    kFormatSingleLine = 0x0020,
    kFormatNoPrefix = 0x0800,
    kFormatEndEllipsis = 0x8000,
};

// The class a cell is created as.
enum class CellClass { Cell, Combo };

// Combo styles of a combo cell.
enum ComboStyle : std::uint32_t { kComboSimple = 1, kComboDropDown = 2, kComboDropList = 3 };

// Mask bits of CellItem.
enum CellItemMask : std::uint32_t {
    kItemText = 0x01,
    kItemImage = 0x02,
    kItemData = 0x04,
    kItemState = 0x08,
    kItemBackColour = 0x10,
    kItemTextColour = 0x20,
    kItemFormat = 0x40,
    kItemFont = 0x80,
    kItemMargin = 0x100,
};

// Several attributes of one cell, set at once by SetCellItem for the bits of mask.
struct CellItem {
    int row = -1;
    int col = -1;
    std::uint32_t mask = 0;
    std::uint32_t state = 0;
    std::uint32_t format = 0;
    int image = -1;
    Colour backColour = kDefaultColour;
    Colour textColour = kDefaultColour;
    std::int32_t data = 0;
    FontDesc font;
    unsigned margin = 0;
    std::string text;
};

// A text's extent in pixels.
struct TextSize {
    int width = 0;
    int height = 0;
};

class CharWidths;

// Measures text in a font; the widget supplies real font metrics, tests a fixed-width fake.
// Call it from one thread: measuring fills the tables of character widths.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Returns the extent of a single line of GBK text drawn in font.
    virtual TextSize measure(std::string_view gbk, const FontDesc& font) const = 0;
    // Returns the character widths that measure sums for texts in font, so that many
    // texts can be measured without a call each (texts the table cannot sum still need
    // measure); null when this measurer keeps none for the font. Several threads may
    // read the table at once while nobody calls measure.
    virtual const CharWidths* charWidths(const FontDesc& /*font*/) const { return nullptr; }
};

} // namespace lv::ui::grid
