#include "ui/grid/GridModel.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace lv::grid {

namespace {

// Only these state bits are stored; the others follow from position, focus and selection.
constexpr std::uint32_t kStoredStateBits = kStateDropHighlighted | kStateReadOnly | kStateModified;

template <typename T>
void planeSet(std::vector<T>& plane, std::size_t rows, int row, T value, T fallback)
{
    if (plane.empty()) {
        if (value == fallback)
            return;
        plane.assign(rows, fallback);
    }
    plane[static_cast<std::size_t>(row)] = value;
}

template <typename T>
T planeGet(const std::vector<T>& plane, int row, T fallback)
{
    return plane.empty() ? fallback : plane[static_cast<std::size_t>(row)];
}

template <typename T>
void planeInsert(std::vector<T>& plane, int at, int count, T fallback)
{
    if (!plane.empty())
        plane.insert(plane.begin() + at, static_cast<std::size_t>(count), fallback);
}

template <typename T>
void planeErase(std::vector<T>& plane, int from, int to)
{
    if (!plane.empty())
        plane.erase(plane.begin() + from, plane.begin() + to);
}

} // namespace





// Row positions as a Fenwick tree over the heights: the top of a row and the row at a
// position in logarithmic time. Bulk changes only mark it stale; it is rebuilt in one
// pass on the next question.
class GridModel::Positions {
public:
    void markStale() { stale_ = true; }

    void update(const std::vector<Row>& rows, int row, long long delta)
    {
        if (stale_ || tree_.size() != rows.size() + 1) {
            stale_ = true;
            return;
        }
        for (std::size_t i = static_cast<std::size_t>(row) + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += delta;
    }

    long long prefix(const std::vector<Row>& rows, int count)
    {
        refresh(rows);
        long long sum = 0;
        for (std::size_t i = static_cast<std::size_t>(count); i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }

    // Returns the number of leading rows whose heights sum to at most y.
    int rowsWithin(const std::vector<Row>& rows, long long y)
    {
        refresh(rows);
        std::size_t pos = 0;
        std::size_t step = 1;
        while (step * 2 < tree_.size())
            step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] <= y) {
                pos += step;
                y -= tree_[pos];
            }
        }
        return static_cast<int>(pos);
    }

private:
    void refresh(const std::vector<Row>& rows)
    {
        if (!stale_ && tree_.size() == rows.size() + 1)
            return;
        tree_.assign(rows.size() + 1, 0);
        for (std::size_t i = 1; i < tree_.size(); ++i) {
            tree_[i] += rows[i - 1].height;
            const std::size_t parent = i + (i & (~i + 1));
            if (parent < tree_.size())
                tree_[parent] += tree_[i];
        }
        stale_ = false;
    }

    std::vector<long long> tree_;
    bool stale_ = true;
};

// --- construction -------------------------------------------------------------------

GridModel::GridModel(int rows, int cols, int fixedRows, int fixedCols, const TextMeasurer* measurer,
                     SystemColours colours)
    : positions_(std::make_unique<Positions>()), measurer_(measurer), system_(colours),
      gridBkColour_(colours.shadow3d)
{
    for (int i = 0; i < 4; ++i) {
        CGridDefaultCell& cell = defaults_[i];
        cell.textColour = system_.windowText;
        cell.backColour = i == 0 ? system_.window : system_.face3d;
        cell.font = FontDesc{"", 12, 400, false};
        recomputeDefaultSize(cell);
    }
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

GridModel::~GridModel() = default;

void GridModel::SetTextMeasurer(const TextMeasurer* measurer)
{
    measurer_ = measurer;
    for (auto& cell : defaults_)
        recomputeDefaultSize(cell);
}

void GridModel::recomputeDefaultSize(CGridDefaultCell& cell)
{
    if (!measurer_) {
        cell.margin = 3;
        cell.width = 40;
        cell.height = 16;
        return;
    }
    cell.margin = static_cast<unsigned>(measurer_->measure(" ", cell.font).width);
    const TextSize size = measurer_->measure(" XXXXXXXXXXXX ", cell.font);
    cell.width = size.width;
    cell.height = size.height * 3 / 2;
}

void GridModel::SetDefaultCellFont(bool fixedRow, bool fixedCol, const FontDesc& font)
{
    CGridDefaultCell& cell = GetDefaultCell(fixedRow, fixedCol);
    cell.font = font;
    recomputeDefaultSize(cell);
}

CGridDefaultCell& GridModel::GetDefaultCell(bool fixedRow, bool fixedCol)
{
    return defaults_[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)];
}

const CGridDefaultCell& GridModel::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    return defaults_[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)];
}

void GridModel::Invalidate() const
{
    if (onRedraw && options_.allowDraw)
        onRedraw();
}

void GridModel::layoutChanged()
{
    if (onLayoutChanged)
        onLayoutChanged();
}

// --- shape ----------------------------------------------------------------------------

void GridModel::insertRowSlots(int at, int count, int height)
{
    Row blank;
    blank.height = static_cast<std::uint32_t>(std::max(height, 0));
    rows_.insert(rows_.begin() + at, static_cast<std::size_t>(count), blank);
    for (auto& col : cols_) {
        planeInsert<std::uint8_t>(col.state, at, count, 0);
        planeInsert<std::int32_t>(col.image, at, count, -1);
        planeInsert<std::int32_t>(col.data, at, count, 0);
    }
    positions_->markStale();
}

void GridModel::releaseRow(Row& r)
{
    if (r.edit) {
        edits_[r.edit - 1].reset();
        freeEdits_.push_back(r.edit - 1);
        r.edit = 0;
    }
    if (r.line) {
        r.line = nullptr;
        if (--baseRows_ == 0)
            buffers_.clear();
    }
}

void GridModel::eraseRows(int from, int to)
{
    if (from >= to)
        return;
    for (int r = from; r < to; ++r)
        releaseRow(rows_[static_cast<std::size_t>(r)]);
    rows_.erase(rows_.begin() + from, rows_.begin() + to);
    for (auto& col : cols_) {
        planeErase(col.state, from, to);
        planeErase(col.image, from, to);
        planeErase(col.data, from, to);
    }
    positions_->markStale();
}

bool GridModel::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    const int current = GetRowCount();
    if (rows > current) {
        insertRowSlots(current, rows - current, defaults_[0].height);
    } else if (rows < current) {
        eraseRows(rows, current);
        if (fixedRows_ > rows)
            fixedRows_ = rows;
        if (focus_.row >= rows)
            focus_ = CellId{};
        selection_.clear();
    }
    layoutChanged();
    return true;
}

bool GridModel::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    const int current = GetColumnCount();
    if (cols > current) {
        Column blank;
        blank.width = defaults_[0].width;
        cols_.resize(static_cast<std::size_t>(cols), blank);
    } else if (cols < current) {
        cols_.resize(static_cast<std::size_t>(cols));
        for (auto& edit : edits_) {
            if (!edit)
                continue;
            if (edit->texts.size() > static_cast<std::size_t>(cols))
                edit->texts.resize(static_cast<std::size_t>(cols));
            if (edit->attrs.size() > static_cast<std::size_t>(cols))
                edit->attrs.resize(static_cast<std::size_t>(cols));
        }
        if (fixedCols_ > cols)
            fixedCols_ = cols;
        if (focus_.col >= cols)
            focus_ = CellId{};
        selection_.clear();
    }
    layoutChanged();
    return true;
}

bool GridModel::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows > GetRowCount())
        SetRowCount(fixedRows);
    fixedRows_ = fixedRows;
    layoutChanged();
    return true;
}

bool GridModel::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return false;
    if (fixedCols > GetColumnCount())
        SetColumnCount(fixedCols);
    fixedCols_ = fixedCols;
    layoutChanged();
    return true;
}

int GridModel::lineHeight(int row, int col) const
{
    // One line of text in a cell takes its default cell's height, leading included,
    // so rows holding text line up with the title row that the filters copy.
    return GetDefaultCell(row < fixedRows_, col < fixedCols_).height;
}

int GridModel::InsertRow(std::string_view text, int position)
{
    if (position != -1 && (position < fixedRows_ || position >= GetRowCount()))
        return -1;
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    const int row = position == -1 ? GetRowCount() : position;
    const int height = text.empty() ? defaults_[0].height : lineHeight(row, 0);
    insertRowSlots(row, 1, height);
    SetCellText(row, 0, text);
    if (position != -1 && focus_.row >= row)
        ++focus_.row;
    modified_ = true;
    layoutChanged();
    return row;
}

int GridModel::InsertColumn(std::string_view title, std::uint32_t format, int position)
{
    if (position != -1 && (position < 0 || position >= GetColumnCount()))
        return -1;
    if (GetRowCount() == 0)
        SetRowCount(1);
    const int col = position == -1 ? GetColumnCount() : position;
    Column blank;
    cols_.insert(cols_.begin() + col, std::move(blank));
    for (auto& edit : edits_) {
        if (!edit)
            continue;
        if (edit->texts.size() > static_cast<std::size_t>(col))
            edit->texts.insert(edit->texts.begin() + col, std::string());
        if (edit->attrs.size() > static_cast<std::size_t>(col))
            edit->attrs.insert(edit->attrs.begin() + col, nullptr);
    }
    if (position != -1 && focus_.col >= col)
        ++focus_.col;
    SetCellText(0, col, title);
    for (int r = 0; r < GetRowCount(); ++r)
        SetItemFormat(r, col, format);
    cols_[static_cast<std::size_t>(col)].width = cellExtent(0, col).width;
    modified_ = true;
    layoutChanged();
    return col;
}

bool GridModel::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    eraseRows(row, row + 1);
    if (row < fixedRows_)
        --fixedRows_;
    if (focus_.row == row)
        focus_ = CellId{};
    else if (focus_.row > row)
        --focus_.row;
    selection_.clear();
    modified_ = true;
    layoutChanged();
    return true;
}

bool GridModel::DeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    cols_.erase(cols_.begin() + col);
    for (auto& edit : edits_) {
        if (!edit)
            continue;
        if (edit->texts.size() > static_cast<std::size_t>(col))
            edit->texts.erase(edit->texts.begin() + col);
        if (edit->attrs.size() > static_cast<std::size_t>(col))
            edit->attrs.erase(edit->attrs.begin() + col);
    }
    if (col < fixedCols_)
        --fixedCols_;
    if (focus_.col == col)
        focus_ = CellId{};
    else if (focus_.col > col)
        --focus_.col;
    selection_.clear();
    modified_ = true;
    layoutChanged();
    return true;
}

void GridModel::DeleteDataRows()
{
    selection_.clear();
    if (GetRowCount() > fixedRows_) {
        eraseRows(fixedRows_, GetRowCount());
        if (focus_.row >= fixedRows_)
            focus_ = CellId{};
        modified_ = true;
    }
    layoutChanged();
}

void GridModel::DeleteAllItems()
{
    rows_.clear();
    cols_.clear();
    edits_.clear();
    freeEdits_.clear();
    buffers_.clear();
    baseRows_ = 0;
    fixedRows_ = fixedCols_ = 0;
    focus_ = CellId{};
    selection_.clear();
    hotRow_ = -1;
    positions_->markStale();
    layoutChanged();
}

// --- loading --------------------------------------------------------------------------

void GridModel::remapBaseColumns(int firstColumn)
{
    bool same = true;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int want = c >= firstColumn ? c - firstColumn : -1;
        if (cols_[static_cast<std::size_t>(c)].field != want)
            same = false;
    }
    if (same)
        return;
    // Rows of an earlier load read their fields with the old mapping: copy them out first.
    if (baseRows_ > 0)
        for (int r = 0; r < GetRowCount(); ++r)
            if (rows_[static_cast<std::size_t>(r)].line)
                materialize(r);
    for (int c = 0; c < GetColumnCount(); ++c)
        cols_[static_cast<std::size_t>(c)].field = c >= firstColumn ? c - firstColumn : -1;
}

int GridModel::AppendLines(FileBuffer buffer, int firstColumn, int numberFrom)
{
    return appendLines(std::move(buffer), 0, firstColumn, numberFrom);
}

int GridModel::appendLines(FileBuffer buffer, std::size_t from, int firstColumn, int numberFrom)
{
    if (GetColumnCount() == 0)
        SetColumnCount(1);
    remapBaseColumns(firstColumn);

    const char* const begin = buffer.bytes.get();
    const char* const end = begin + buffer.size;
    const char* p = begin + std::min(from, buffer.size);

    std::size_t lines = 0;
    for (const char* q = p; q < end; ++lines) {
        const void* lf = std::memchr(q, '\n', static_cast<std::size_t>(end - q));
        q = lf ? static_cast<const char*>(lf) + 1 : end;
    }
    if (lines == 0)
        return 0;

    const int first = GetRowCount();
    const int numberedHeight = lineHeight(first, 0);
    const int emptyHeight = defaults_[0].height;
    rows_.reserve(rows_.size() + lines);
    for (auto& col : cols_) {
        planeInsert<std::uint8_t>(col.state, first, static_cast<int>(lines), 0);
        planeInsert<std::int32_t>(col.image, first, static_cast<int>(lines), -1);
        planeInsert<std::int32_t>(col.data, first, static_cast<int>(lines), 0);
    }

    long long number = numberFrom;
    while (p < end) {
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
        const char* next = lf ? lineEnd + 1 : end;
        // A line read in text mode loses the CR of its CR LF ending.
        if (lf && lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;

        Row row;
        row.line = p;
        row.lineLength = static_cast<std::uint32_t>(lineEnd - p);
        if (numberFrom > 0) {
            char digits[24];
            const int n = std::snprintf(digits, sizeof digits, "%lld", number++);
            row.keyLength = static_cast<std::uint8_t>(n);
            std::memcpy(row.key, digits, static_cast<std::size_t>(n));
            row.height = static_cast<std::uint32_t>(numberedHeight);
        } else if (firstColumn == 0) {
            const bool emptyFirst = row.lineLength == 0 || *p == ',';
            row.height = static_cast<std::uint32_t>(emptyFirst ? emptyHeight : numberedHeight);
        } else {
            row.height = static_cast<std::uint32_t>(emptyHeight);
        }
        rows_.push_back(row);
        p = next;
    }
    baseRows_ += lines;
    buffers_.push_back(std::move(buffer));
    positions_->markStale();
    modified_ = true;
    layoutChanged();
    return static_cast<int>(lines);
}

bool GridModel::LoadFromFile(const std::string& path, Prompt& prompt)
{
    FileBuffer buffer;
    const FileResult read = readWholeFile(path, buffer);
    if (!read.ok()) {
        if (read.afterOpen)
            prompt.message("Unable to Load grid data", "Lorvane", PromptIcon::None);
        else
            reportFileError(prompt, path, read.error);
        return false;
    }
    SetRowCount(0);
    SetColumnCount(0);

    const std::string_view all = buffer.view();
    if (!all.empty()) {
        const std::size_t lf = all.find('\n');
        std::string_view title = all.substr(0, lf);
        if (lf != std::string_view::npos && !title.empty() && title.back() == '\r')
            title.remove_suffix(1);
        const std::uint32_t centred = kFormatCentre | kFormatVCentre | kFormatSingleLine;
        for (std::string_view field : text::split(title, ','))
            InsertColumn(field, centred);
        if (lf != std::string_view::npos)
            appendLines(std::move(buffer), lf + 1, 0, 0);
    }
    FitColumnsToText();
    return true;
}

// --- cells ----------------------------------------------------------------------------

std::string_view GridModel::baseField(const Row& r, int col) const
{
    const int field = cols_[static_cast<std::size_t>(col)].field;
    if (field < 0)
        return {};
    const char* p = r.line;
    const char* const end = r.line + r.lineLength;
    for (int f = 0; f < field; ++f) {
        const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
        if (!comma)
            return {};
        p = static_cast<const char*>(comma) + 1;
    }
    const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
    const char* fieldEnd = comma ? static_cast<const char*>(comma) : end;
    return {p, static_cast<std::size_t>(fieldEnd - p)};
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
    for (int field = 0; field <= lastField; ++field) {
        const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
        const char* fieldEnd = comma ? static_cast<const char*>(comma) : end;
        if (slotOfField[field] >= 0)
            out[slotOfField[field]] = {p, static_cast<std::size_t>(fieldEnd - p)};
        if (!comma)
            break;
        p = fieldEnd + 1;
    }
    if (first == 0 && count > 0 && r.keyLength != kNoKey_)
        out[0] = {r.key, r.keyLength};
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
    planeSet<std::uint8_t>(plane, rows_.size(), row, static_cast<std::uint8_t>(state | kStateModified), 0);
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
    planeSet<std::int32_t>(cols_[static_cast<std::size_t>(col)].image, rows_.size(), row, image, -1);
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
    planeSet<std::int32_t>(cols_[static_cast<std::size_t>(col)].data, rows_.size(), row, data, 0);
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
    planeSet<std::uint8_t>(cols_[static_cast<std::size_t>(col)].state, rows_.size(), row,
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

// --- sizes ----------------------------------------------------------------------------

bool GridModel::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    Row& r = rows_[static_cast<std::size_t>(row)];
    const long long delta = static_cast<long long>(height) - static_cast<long long>(r.height);
    if (delta == 0)
        return true;
    r.height = static_cast<std::uint32_t>(height);
    positions_->update(rows_, row, delta);
    layoutChanged();
    return true;
}

int GridModel::GetRowHeight(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    return static_cast<int>(rows_[static_cast<std::size_t>(row)].height);
}

bool GridModel::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return false;
    cols_[static_cast<std::size_t>(col)].width = width;
    layoutChanged();
    return true;
}

int GridModel::GetColumnWidth(int col) const
{
    if (col < 0 || col >= GetColumnCount())
        return -1;
    return cols_[static_cast<std::size_t>(col)].width;
}

long long GridModel::rowTop(int row) const
{
    row = std::clamp(row, 0, GetRowCount());
    return positions_->prefix(rows_, row);
}

int GridModel::rowAtY(long long y) const
{
    if (y < 0)
        return -1;
    const int row = positions_->rowsWithin(rows_, y);
    return row < GetRowCount() ? row : -1;
}

long long GridModel::colLeft(int col) const
{
    col = std::clamp(col, 0, GetColumnCount());
    long long left = 0;
    for (int c = 0; c < col; ++c)
        left += cols_[static_cast<std::size_t>(c)].width;
    return left;
}

int GridModel::colAtX(long long x) const
{
    if (x < 0)
        return -1;
    long long left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        left += cols_[static_cast<std::size_t>(c)].width;
        if (x < left)
            return c;
    }
    return -1;
}

int GridModel::visibleRowAfter(int row) const
{
    if (row + 1 >= GetRowCount())
        return -1;
    // The row holding the top of row + 1 is the first one after it with any height.
    return rowAtY(rowTop(std::max(row + 1, 0)));
}

int GridModel::visibleRowBefore(int row) const
{
    row = std::min(row, GetRowCount());
    const long long top = rowTop(row);
    return row <= 0 || top == 0 ? -1 : rowAtY(top - 1);
}

int GridModel::visibleColAfter(int col) const
{
    for (int c = std::max(col + 1, 0); c < GetColumnCount(); ++c)
        if (cols_[static_cast<std::size_t>(c)].width > 0)
            return c;
    return -1;
}

int GridModel::visibleColBefore(int col) const
{
    for (int c = std::min(col, GetColumnCount()) - 1; c >= 0; --c)
        if (cols_[static_cast<std::size_t>(c)].width > 0)
            return c;
    return -1;
}

TextSize GridModel::cellExtent(int row, int col) const
{
    const std::string_view text = cellText(row, col);
    TextSize size;
    if (measurer_) {
        size = measurer_->measure(text, GetItemFont(row, col));
    } else {
        size.width = static_cast<int>(text.size()) * 8;
        size.height = defaultCellFor(std::max(row, 0), std::max(col, 0)).height;
    }
    size.width += 2 * static_cast<int>(GetItemMargin(row, col));
    if (GetItemImage(row, col) >= 0) {
        size.width += imageSize_.width;
        size.height = std::max(size.height, imageSize_.height);
    }
    return size;
}

bool GridModel::AutoSizeColumn(int col, AutoSize style)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    const bool titles = static_cast<int>(style) & static_cast<int>(AutoSize::TitleCells);
    const bool data = static_cast<int>(style) & static_cast<int>(AutoSize::DataCells);
    int width = 0;
    const int from = titles ? 0 : fixedRows_;
    const int to = data ? GetRowCount() : fixedRows_;
    for (int r = from; r < to; ++r)
        width = std::max(width, cellExtent(r, col).width);
    cols_[static_cast<std::size_t>(col)].width = width;
    return true;
}

bool GridModel::AutoSizeRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    int height = 0;
    for (int c = 0; c < GetColumnCount(); ++c)
        height = std::max(height, cellExtent(row, c).height);
    return SetRowHeight(row, height);
}

void GridModel::FitColumnsToText(AutoSize style)
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (cols_[static_cast<std::size_t>(c)].width > 0)
            AutoSizeColumn(c, style);
    layoutChanged();
}

// --- focus and selection ---------------------------------------------------------------

CellId GridModel::SetFocusCell(int row, int col)
{
    CellId cell{row, col};
    if (cell.col != -1 && cell.col < fixedCols_)
        cell.col = fixedCols_;
    if (cell == focus_)
        return focus_;
    const CellId previous = focus_;
    if (onSelectionChanging)
        onSelectionChanging(cell);
    focus_ = cell;
    if (onSelectionChanged)
        onSelectionChanged(cell);
    Invalidate();
    return previous;
}

bool GridModel::IsCellSelected(int row, int col) const
{
    for (const auto& range : selection_)
        if (range.contains(row, col))
            return true;
    return false;
}

void GridModel::SetSelectedRange(const CellRange& range)
{
    selection_.clear();
    AddSelectedRange(range);
}

void GridModel::AddSelectedRange(const CellRange& range)
{
    if (range.isValid())
        selection_.push_back(range);
    Invalidate();
}

void GridModel::ClearSelection()
{
    selection_.clear();
    Invalidate();
}

CellRange GridModel::selectionBounds() const
{
    if (selection_.empty())
        return {};
    CellRange bounds = selection_.front();
    for (const auto& r : selection_) {
        bounds.minRow = std::min(bounds.minRow, r.minRow);
        bounds.minCol = std::min(bounds.minCol, r.minCol);
        bounds.maxRow = std::max(bounds.maxRow, r.maxRow);
        bounds.maxCol = std::max(bounds.maxCol, r.maxCol);
    }
    return bounds;
}

// --- clipboard text ---------------------------------------------------------------------

std::string GridModel::SelectionText() const
{
    const CellRange bounds = selectionBounds();
    std::string out;
    if (!bounds.isValid())
        return out;
    for (int r = bounds.minRow; r <= bounds.maxRow; ++r) {
        for (int c = bounds.minCol; c <= bounds.maxCol; ++c) {
            if (IsCellSelected(r, c))
                out += cellText(r, c);
            if (c < bounds.maxCol)
                out += '\t';
        }
        if (r < bounds.maxRow)
            out += '\n';
    }
    return out;
}

int GridModel::PasteText(CellId at, std::string_view text)
{
    if (!isValid(at.row, at.col) || text.empty())
        return 0;
    const char separator = text.find('\t') != std::string_view::npos ? '\t' : ',';
    std::vector<std::string_view> lines = text::split(text, '\n');
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    int written = 0;
    int row = at.row;
    for (std::string_view line : lines) {
        if (row >= GetRowCount())
            break;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        int col = at.col;
        for (std::string_view field : text::split(line, separator)) {
            if (col >= GetColumnCount())
                break;
            if (IsCellEditable(row, col)) {
                SetCellText(row, col, field);
                ++written;
            }
            ++col;
        }
        ++row;
    }
    if (written > 0)
        Invalidate();
    return written;
}

int GridModel::ClearSelectedCells()
{
    const CellRange bounds = selectionBounds();
    int cleared = 0;
    if (!bounds.isValid())
        return 0;
    for (int r = bounds.minRow; r <= bounds.maxRow; ++r)
        for (int c = bounds.minCol; c <= bounds.maxCol; ++c)
            if (IsCellSelected(r, c) && IsCellEditable(r, c) && !cellText(r, c).empty()) {
                SetCellText(r, c, {});
                ++cleared;
            }
    if (cleared > 0)
        Invalidate();
    return cleared;
}

// --- appearance -------------------------------------------------------------------------

void GridModel::ApplyColourScheme(int n)
{
    struct Scheme {
        Colour lines, background, dataText, dataBack, titleText, titleBack;
    };
    static constexpr Scheme kSchemes[] = {
        {rgb(172, 172, 172), rgb(242, 242, 242), rgb(0, 0, 196), rgb(227, 227, 227), rgb(116, 58, 58), rgb(211, 209, 218)},
        {rgb(255, 206, 224), rgb(255, 242, 230), rgb(255, 0, 0), rgb(253, 234, 252), rgb(188, 67, 88), rgb(254, 186, 242)},
        {rgb(186, 220, 220), rgb(231, 255, 223), rgb(137, 69, 69), rgb(224, 232, 223), rgb(64, 0, 64), rgb(166, 189, 162)},
        {rgb(210, 210, 210), rgb(255, 255, 255), rgb(0, 0, 0), rgb(255, 255, 255), rgb(0, 0, 0), rgb(192, 192, 192)},
        {rgb(234, 223, 203), rgb(186, 152, 136), rgb(219, 0, 0), rgb(254, 231, 152), rgb(254, 231, 152), rgb(214, 61, 33)},
        {rgb(97, 103, 143), rgb(206, 206, 206), rgb(121, 61, 0), rgb(202, 204, 219), rgb(255, 255, 255), rgb(97, 103, 143)},
    };
    if (n >= 0 && n < static_cast<int>(std::size(kSchemes))) {
        const Scheme& s = kSchemes[n];
        gridLineColour_ = s.lines;
        gridBkColour_ = s.background;
        defaults_[0].textColour = s.dataText;
        defaults_[0].backColour = s.dataBack;
        for (int i = 1; i < 4; ++i) {
            defaults_[i].textColour = s.titleText;
            defaults_[i].backColour = s.titleBack;
        }
    }
    Invalidate();
}

void GridModel::HoverCell(CellId cell)
{
    if (!isValid(cell.row, cell.col))
        return;
    const Colour saved = GetItemFgColour(cell.row, cell.col);
    if (cell.row != hotRow_ && hotRow_ != -1) {
        if (cell.row != 0)
            for (int c = fixedCols_; c < GetColumnCount(); ++c)
                SetItemFgColour(cell.row, c, kHoverColour);
        if (hotRow_ < GetRowCount())
            for (int c = fixedCols_; c < GetColumnCount(); ++c)
                SetItemFgColour(hotRow_, c, saved);
        Invalidate();
    }
    hotRow_ = cell.row;
}

} // namespace lv::grid
