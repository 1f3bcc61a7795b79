// Cell texts and attributes of the grid model.
#include "ui/grid/GridModel.h"

#include "ui/grid/GridModelDetail.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace lv::ui::grid {

using namespace detail;

// --- cells ----------------------------------------------------------------------------

std::string_view GridModel::baseField(const Row& r, int col) const
{
    const Column& column = cols_[static_cast<std::size_t>(col)];
    const int field = column.field;
    if (field < 0)
        return {};
    const char* p = r.line;
    const char* const end = r.line + r.lineLength;
    if (field == 0) {
        // The first field needs no place looked up: it ends at the line's first comma.
        const void* comma = std::memchr(p, ',', r.lineLength);
        return {p, static_cast<std::size_t>((comma ? static_cast<const char*>(comma) : end) - p)};
    }
    std::uint16_t* known = nullptr;
    if (const auto at = static_cast<std::size_t>(&r - rows_.data()); at < column.fieldStart.size()) {
        known = &column.fieldStart[at];
        if (*known != kFieldUnknown) {
            p += *known;
            const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
            return {p, static_cast<std::size_t>((comma ? static_cast<const char*>(comma) : end) - p)};
        }
    }
    ByteScanner commas(p, end, ',');
    if (field > 0) {
        const char* before = commas.skipThenNext(field - 1);
        if (!before)
            return {};
        p = before + 1;
    }
    if (known && p - r.line < kFieldUnknown)
        *known = static_cast<std::uint16_t>(p - r.line);
    const char* comma = commas.next();
    const char* fieldEnd = comma ? comma : end;
    return {p, static_cast<std::size_t>(fieldEnd - p)};
}

void GridModel::prepareColumnScan(int col) const
{
    if (col < 0 || col >= GetColumnCount() || baseRows_ == 0)
        return;
    const Column& column = cols_[static_cast<std::size_t>(col)];
    if (column.field >= 0 && column.fieldStart.size() < rows_.size())
        column.fieldStart.resize(rows_.size(), kFieldUnknown);
}

std::string_view GridModel::cellText(int row, int col) const
{
    if (!isValid(row, col))
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.edit) {
        const RowEdit& e = *edits_[r.edit - 1];
        return static_cast<std::size_t>(col) < e.texts.size() ? std::string_view(e.texts[static_cast<std::size_t>(col)])
                                                               : std::string_view();
    }
    if (col == 0 && r.keyLength != kNoKey_)
        return {r.key, r.keyLength};
    if (r.line)
        return baseField(r, col);
    return {};
}

void GridModel::cellTexts(int row, int first, int count, std::string_view* out) const
{
    for (int i = 0; i < count; ++i)
        out[i] = {};
    if (row < 0 || row >= GetRowCount())
        return;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.edit || !r.line) {
        for (int i = 0; i < count; ++i)
            out[i] = cellText(row, first + i);
        return;
    }
    // Split the line once, up to the last field any requested column shows.
    constexpr int kSlots = 64;
    int slotOfField[kSlots];
    int lastField = -1;
    for (int f = 0; f < kSlots; ++f)
        slotOfField[f] = -1;
    for (int i = 0; i < count; ++i) {
        const int col = first + i;
        const int field = col < GetColumnCount() ? cols_[static_cast<std::size_t>(col)].field : -1;
        if (field >= kSlots) {
            out[i] = cellText(row, col);
        } else if (field >= 0) {
            slotOfField[field] = i;
            lastField = std::max(lastField, field);
        }
    }
    const char* p = r.line;
    const char* const end = r.line + r.lineLength;
    ByteScanner commas(p, end, ',');
    for (int field = 0; field <= lastField; ++field) {
        const char* comma = commas.next();
        const char* fieldEnd = comma ? comma : end;
        if (slotOfField[field] >= 0)
            out[slotOfField[field]] = {p, static_cast<std::size_t>(fieldEnd - p)};
        if (!comma)
            break;
        p = fieldEnd + 1;
    }
    if (first == 0 && count > 0 && r.keyLength != kNoKey_)
        out[0] = {r.key, r.keyLength};
}

std::string_view GridModel::loadedRecord(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.line)
        return {};
    // The ending follows the line in its buffer: CR LF, LF, or nothing at the very end.
    std::size_t size = r.lineLength;
    for (const auto& buffer : buffers_) {
        const char* end = buffer.bytes.get() + buffer.size;
        if (r.line < buffer.bytes.get() || r.line >= end)
            continue;
        const char* p = r.line + size;
        if (p < end && *p == '\r' && p + 1 < end && p[1] == '\n')
            size += 2;
        else if (p < end && *p == '\n')
            size += 1;
        break;
    }
    return {r.line, size};
}

bool GridModel::linesHoldColumns(int first, int count) const
{
    if (first < 0 || first + count > GetColumnCount())
        return false;
    for (int i = 0; i < count; ++i)
        if (cols_[static_cast<std::size_t>(first + i)].field != i)
            return false;
    return true;
}

void GridModel::rowsMayHold(std::string_view needle, std::vector<std::uint8_t>& out) const
{
    out.assign(rows_.size(), 0);
    // The first hit of each line, per loaded file, in file order.
    struct Hits {
        const char* begin;
        const char* end;
        std::vector<const char*> at;
    };
    std::vector<Hits> files;
    for (const auto& buffer : buffers_) {
        Hits hits{buffer.bytes.get(), buffer.bytes.get() + buffer.size, {}};
        const std::string_view all = buffer.view();
        std::size_t from = 0;
        while (from < all.size()) {
            const std::size_t hit = text::findBytes(all.substr(from), needle);
            if (hit == std::string_view::npos)
                break;
            hits.at.push_back(hits.begin + from + hit);
            const std::size_t lf = all.find('\n', from + hit);
            if (lf == std::string_view::npos)
                break;
            from = lf + 1;
        }
        files.push_back(std::move(hits));
    }

    std::size_t file = 0;
    std::size_t cursor = 0;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        if (!row.line) {
            out[r] = 1;
            continue;
        }
        if (file >= files.size() || row.line < files[file].begin || row.line >= files[file].end) {
            file = 0;
            while (file < files.size() && (row.line < files[file].begin || row.line >= files[file].end))
                ++file;
            if (file == files.size()) {
                out[r] = 1;
                continue;
            }
            cursor = 0;
        }
        const std::vector<const char*>& at = files[file].at;
        // Rows mostly follow the file's order; after a move the cursor starts again.
        if (cursor > 0 && at[cursor - 1] >= row.line)
            cursor = static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), row.line) - at.begin());
        while (cursor < at.size() && at[cursor] < row.line)
            ++cursor;
        out[r] = cursor < at.size() && at[cursor] + needle.size() <= row.line + row.lineLength;
    }
}

GridModel::RowEdit& GridModel::materialize(int row)
{
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.edit)
        return *edits_[r.edit - 1];
    auto edit = std::make_unique<RowEdit>();
    if (r.line || r.keyLength != kNoKey_) {
        edit->texts.reserve(cols_.size());
        for (int c = 0; c < GetColumnCount(); ++c)
            edit->texts.emplace_back(cellText(row, c));
    }
    std::uint32_t slot;
    if (!freeEdits_.empty()) {
        slot = freeEdits_.back();
        freeEdits_.pop_back();
        edits_[slot] = std::move(edit);
    } else {
        slot = static_cast<std::uint32_t>(edits_.size());
        edits_.push_back(std::move(edit));
    }
    r.keyLength = kNoKey_;
    if (r.line) {
        r.line = nullptr;
        if (--baseRows_ == 0)
            buffers_.clear();
    }
    r.edit = slot + 1;
    return *edits_[slot];
}

void GridModel::markCellModified(int row, int col)
{
    auto& plane = cols_[static_cast<std::size_t>(col)].state;
    const std::uint8_t state = planeGet<std::uint8_t>(plane, row, 0);
    planeSet<std::uint8_t>(plane, row, static_cast<std::uint8_t>(state | kStateModified), 0);
    modified_ = true;
}

bool GridModel::SetCellText(int row, int col, std::string_view text)
{
    if (!isValid(row, col))
        return false;
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.edit && col == 0 && text.size() <= kKeyCapacity_) {
        r.keyLength = static_cast<std::uint8_t>(text.size());
        std::memcpy(r.key, text.data(), text.size());
    } else if (r.edit || cellText(row, col) != text) {
        RowEdit& e = materialize(row);
        if (e.texts.size() <= static_cast<std::size_t>(col))
            e.texts.resize(static_cast<std::size_t>(col) + 1);
        e.texts[static_cast<std::size_t>(col)].assign(text);
    }
    markCellModified(row, col);
    return true;
}

GridModel::CellAttr* GridModel::attrOf(int row, int col) const
{
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.edit)
        return nullptr;
    const RowEdit& e = *edits_[r.edit - 1];
    return static_cast<std::size_t>(col) < e.attrs.size() ? e.attrs[static_cast<std::size_t>(col)].get() : nullptr;
}

GridModel::CellAttr& GridModel::attrFor(int row, int col)
{
    RowEdit& e = materialize(row);
    if (e.attrs.size() <= static_cast<std::size_t>(col))
        e.attrs.resize(static_cast<std::size_t>(col) + 1);
    auto& slot = e.attrs[static_cast<std::size_t>(col)];
    if (!slot)
        slot = std::make_unique<CellAttr>();
    return *slot;
}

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
    planeSet<std::int32_t>(cols_[static_cast<std::size_t>(col)].image, row, image, -1);
    return true;
}

int GridModel::GetItemImage(int row, int col) const
{
    return isValid(row, col) ? planeGet<std::int32_t>(cols_[static_cast<std::size_t>(col)].image, row, -1) : -1;
}

bool GridModel::SetItemData(int row, int col, std::int32_t data)
{
    if (!isValid(row, col))
        return false;
    planeSet<std::int32_t>(cols_[static_cast<std::size_t>(col)].data, row, data, 0);
    return true;
}

std::int32_t GridModel::GetItemData(int row, int col) const
{
    return isValid(row, col) ? planeGet<std::int32_t>(cols_[static_cast<std::size_t>(col)].data, row, 0) : 0;
}

bool GridModel::SetItemState(int row, int col, std::uint32_t state)
{
    if (!isValid(row, col))
        return false;
    planeSet<std::uint8_t>(cols_[static_cast<std::size_t>(col)].state, row,
                           static_cast<std::uint8_t>(state & kStoredStateBits), 0);
    return true;
}

std::uint32_t GridModel::GetItemState(int row, int col) const
{
    if (!isValid(row, col))
        return 0;
    std::uint32_t state = planeGet<std::uint8_t>(cols_[static_cast<std::size_t>(col)].state, row, 0);
    if (focus_.row == row && focus_.col == col)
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
    attrFor(row, col).format = format;
    return true;
}

std::uint32_t GridModel::GetItemFormat(int row, int col) const
{
    if (!isValid(row, col))
        return 0;
    const CellAttr* a = attrOf(row, col);
    return a && a->format ? *a->format : defaultCellFor(row, col).format;
}

bool GridModel::SetItemBkColour(int row, int col, Colour colour)
{
    if (!isValid(row, col))
        return false;
    if (colour == kDefaultColour && !attrOf(row, col))
        return true;
    attrFor(row, col).backColour = colour;
    return true;
}

Colour GridModel::GetItemBkColour(int row, int col) const
{
    if (!isValid(row, col))
        return kDefaultColour;
    const CellAttr* a = attrOf(row, col);
    return a ? a->backColour : kDefaultColour;
}

bool GridModel::SetItemFgColour(int row, int col, Colour colour)
{
    if (!isValid(row, col))
        return false;
    if (colour == kDefaultColour && !attrOf(row, col))
        return true;
    attrFor(row, col).textColour = colour;
    return true;
}

Colour GridModel::GetItemFgColour(int row, int col) const
{
    if (!isValid(row, col))
        return kDefaultColour;
    const CellAttr* a = attrOf(row, col);
    return a ? a->textColour : kDefaultColour;
}

bool GridModel::SetItemFont(int row, int col, const FontDesc& font)
{
    if (!isValid(row, col))
        return false;
    attrFor(row, col).font = font;
    return true;
}

const FontDesc& GridModel::GetItemFont(int row, int col) const
{
    if (isValid(row, col))
        if (const CellAttr* a = attrOf(row, col); a && a->font)
            return *a->font;
    return defaultCellFor(std::max(row, 0), std::max(col, 0)).font;
}

bool GridModel::SetItemMargin(int row, int col, unsigned margin)
{
    if (!isValid(row, col))
        return false;
    attrFor(row, col).margin = margin;
    return true;
}

unsigned GridModel::GetItemMargin(int row, int col) const
{
    if (isValid(row, col))
        if (const CellAttr* a = attrOf(row, col); a && a->margin)
            return *a->margin;
    return defaultCellFor(std::max(row, 0), std::max(col, 0)).margin;
}

Colour GridModel::effectiveTextColour(int row, int col) const
{
    const Colour own = GetItemFgColour(row, col);
    if (own != kDefaultColour)
        return own;
    const Colour def = defaultCellFor(std::max(row, 0), std::max(col, 0)).textColour;
    return def != kDefaultColour ? def : system_.windowText;
}

Colour GridModel::effectiveBackColour(int row, int col) const
{
    const Colour own = GetItemBkColour(row, col);
    if (own != kDefaultColour)
        return own;
    const bool fixed = IsCellFixed(row, col);
    const Colour def = defaultCellFor(std::max(row, 0), std::max(col, 0)).backColour;
    return def != kDefaultColour ? def : (fixed ? system_.face3d : system_.window);
}

bool GridModel::SetCellClass(int row, int col, CellClass cls)
{
    if (!isValid(row, col))
        return false;
    CellAttr& a = attrFor(row, col);
    a.cls = cls;
    if (cls != CellClass::Combo) {
        a.options.clear();
        a.comboStyle = kComboDropDown;
    }
    return true;
}

CellClass GridModel::GetCellClass(int row, int col) const
{
    if (!isValid(row, col))
        return CellClass::Cell;
    const CellAttr* a = attrOf(row, col);
    return a ? a->cls : CellClass::Cell;
}

bool GridModel::SetComboOptions(int row, int col, std::vector<std::string> options)
{
    if (GetCellClass(row, col) != CellClass::Combo)
        return false;
    attrFor(row, col).options = std::move(options);
    return true;
}

std::vector<std::string> GridModel::GetComboOptions(int row, int col) const
{
    if (!isValid(row, col))
        return {};
    const CellAttr* a = attrOf(row, col);
    return a ? a->options : std::vector<std::string>{};
}

bool GridModel::SetComboStyle(int row, int col, std::uint32_t style)
{
    if (GetCellClass(row, col) != CellClass::Combo)
        return false;
    attrFor(row, col).comboStyle = style;
    return true;
}

std::uint32_t GridModel::GetComboStyle(int row, int col) const
{
    if (!isValid(row, col))
        return kComboDropDown;
    const CellAttr* a = attrOf(row, col);
    return a ? a->comboStyle : kComboDropDown;
}

bool GridModel::IsCellEditable(int row, int col) const
{
    return isValid(row, col) && options_.editable && !IsCellFixed(row, col) &&
           !(GetItemState(row, col) & kStateReadOnly);
}

} // namespace lv::ui::grid
