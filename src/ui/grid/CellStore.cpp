/*
 * Holds grid cell texts and per-cell values compactly. A row's text comes from an inline key for
 * column 0, from a comma-separated line pointing into a loaded file buffer, or, once materialised,
 * from owned strings in a per-row extra. Per-column planes keep state, image, data and cached
 * field offsets only as far as their last non-fallback row. Extras sit in slots reused through a
 * free list, and a row stores its slot plus one, so 0 means none. linesEpoch_ changes whenever the
 * column-to-field mapping or the set of buffers changes.
 */
#include "ui/grid/CellStore.h"

#include "base/Text.h"
#include "ui/grid/LineScanner.h"

#include <algorithm>
#include <cstring>

namespace lv::ui::grid {

namespace {

// A plane holds a value for each of its first plane.size() rows; the rows after them
// have the fallback. So a plane grows only as far as its last row set, and rows added
// at the end (a whole book loaded under a title row with state) cost nothing.
template <typename T>
void planeSet(std::vector<T>& plane, int row, T value, T fallback)
{
    // Writing the fallback past the end does nothing. Any other value grows the plane with
    // fallbacks. For example, with size 3, setting row 7 to 5 makes size 8, with rows 3 to 6 at
    // the fallback.
    const auto at = static_cast<std::size_t>(row);
    if (at >= plane.size()) {
        if (value == fallback)
            return;
        plane.resize(at + 1, fallback);
    }
    plane[at] = value;
}

template <typename T>
T planeGet(const std::vector<T>& plane, int row, T fallback)
{
    // A row past the end, or a negative row cast to a huge size_t, reads the fallback.
    const auto at = static_cast<std::size_t>(row);
    return at < plane.size() ? plane[at] : fallback;
}

template <typename T>
void planeInsert(std::vector<T>& plane, int at, int count, T fallback)
{
    // Inserting at or past the end changes nothing, because those rows already read the fallback.
    // For example, with size 5, an insert at 5 is a no-op.
    if (static_cast<std::size_t>(at) < plane.size())
        plane.insert(plane.begin() + at, static_cast<std::size_t>(count), fallback);
}

template <typename T>
void planeErase(std::vector<T>& plane, int from, int to)
{
    // Both ends are clamped to the plane. For example, with size 4, erasing rows 2 to 10 removes
    // only entries 2 and 3.
    const std::size_t size = plane.size();
    const std::size_t first = std::min(static_cast<std::size_t>(from), size);
    const std::size_t last = std::min(static_cast<std::size_t>(to), size);
    plane.erase(plane.begin() + static_cast<std::ptrdiff_t>(first), plane.begin() + static_cast<std::ptrdiff_t>(last));
}

template <typename T>
void resizeIfLonger(std::vector<T>& v, std::size_t size)
{
    if (v.size() > size)
        v.resize(size);
}

} // namespace

// True when every attribute has its default value, which lets pruneAttributes drop the block.
bool CellAttributes::isDefault() const
{
    return !format && textColour == kDefaultColour && backColour == kDefaultColour && !font && !margin &&
           cls == CellClass::Cell && options.empty() && comboStyle == kComboDropDown;
}

// --- shape ----------------------------------------------------------------------------

void CellStore::insertRows(int at, int count)
{
    Row blank{};
    // A zeroed Row would have an empty inline key that hides column 0's line field. kNoKey means
    // there is no key.
    blank.keyLength = kNoKey;
    rows_.insert(rows_.begin() + at, static_cast<std::size_t>(count), blank);
    for (auto& col : cols_) {
        planeInsert<std::uint8_t>(col.state, at, count, 0);
        planeInsert<std::int32_t>(col.image, at, count, -1);
        planeInsert<std::int32_t>(col.data, at, count, 0);
        planeInsert<std::uint16_t>(col.fieldStart, at, count, kFieldUnknown);
    }
}

void CellStore::eraseRows(int from, int to)
{
    if (from >= to)
        return;
    // Each erased row first gives back its extra slot and drops its line. This keeps materialised_
    // and loadedRows_ right, and freeing the last line releases the buffers.
    for (int r = from; r < to; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        releaseExtra(row);
        dropLine(row);
    }
    rows_.erase(rows_.begin() + from, rows_.begin() + to);
    for (auto& col : cols_) {
        planeErase(col.state, from, to);
        planeErase(col.image, from, to);
        planeErase(col.data, from, to);
        planeErase(col.fieldStart, from, to);
    }
}

// Extras longer than the new count are trimmed. Shorter ones stay as they are, and their missing
// columns read as empty.
void CellStore::setColumnCount(int cols)
{
    ++linesEpoch_;
    const auto size = static_cast<std::size_t>(cols);
    cols_.resize(size);
    for (auto& extra : extras_) {
        if (!extra)
            continue;
        resizeIfLonger(extra->texts, size);
        resizeIfLonger(extra->attrs, size);
    }
}

void CellStore::insertColumn(int col)
{
    ++linesEpoch_;
    // Extras are shifted only where their vectors reach col. Shorter ones already read empty
    // there.
    cols_.insert(cols_.begin() + col, Column{});
    for (auto& extra : extras_) {
        if (!extra)
            continue;
        if (extra->texts.size() > static_cast<std::size_t>(col))
            extra->texts.insert(extra->texts.begin() + col, std::string());
        if (extra->attrs.size() > static_cast<std::size_t>(col))
            extra->attrs.insert(extra->attrs.begin() + col, nullptr);
    }
}

void CellStore::eraseColumn(int col)
{
    ++linesEpoch_;
    cols_.erase(cols_.begin() + col);
    for (auto& extra : extras_) {
        if (!extra)
            continue;
        if (extra->texts.size() > static_cast<std::size_t>(col))
            extra->texts.erase(extra->texts.begin() + col);
        if (extra->attrs.size() > static_cast<std::size_t>(col))
            extra->attrs.erase(extra->attrs.begin() + col);
    }
}

// Everything goes, including the buffers that lines pointed into, and both counters return to
// zero.
void CellStore::clear()
{
    rows_.clear();
    cols_.clear();
    extras_.clear();
    freeExtras_.clear();
    buffers_.clear();
    ++linesEpoch_;
    loadedRows_ = 0;
    materialised_ = 0;
}

// --- row extras ---------------------------------------------------------------------------

CellStore::RowExtra& CellStore::extraFor(int row)
{
    // A row with an extra returns it. Otherwise the most recently freed slot is reused, or a new
    // one is appended. r.extra holds slot + 1. For example, with free slots {2, 5}, slot 5 is
    // taken and r.extra becomes 6.
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.extra)
        return *extras_[r.extra - 1];
    std::uint32_t slot;
    if (!freeExtras_.empty()) {
        slot = freeExtras_.back();
        freeExtras_.pop_back();
        // A freed slot holds null after reset, so it needs a fresh RowExtra.
        extras_[slot] = std::make_unique<RowExtra>();
    } else {
        slot = static_cast<std::uint32_t>(extras_.size());
        extras_.push_back(std::make_unique<RowExtra>());
    }
    r.extra = slot + 1;
    return *extras_[slot];
}

// Freed slots stay in extras_ as null pointers, which is why the column loops skip empty entries.
void CellStore::releaseExtra(Row& r)
{
    if (!r.extra)
        return;
    if (extras_[r.extra - 1]->materialised)
        --materialised_;
    extras_[r.extra - 1].reset();
    freeExtras_.push_back(r.extra - 1);
    r.extra = 0;
}

// Only rows with a line count in loadedRows_. When the last one drops, no line points into the
// buffers, so they are freed and the epoch moves.
void CellStore::dropLine(Row& r)
{
    if (!r.line)
        return;
    r.line = nullptr;
    if (--loadedRows_ == 0) {
        buffers_.clear();
        ++linesEpoch_;
    }
}

// Copies every column's current text into owned strings, then clears the key and drops the line.
// From then on, text() reads only the extra. A row with neither key nor line gets an empty texts
// vector, so all its columns read empty.
void CellStore::materialise(int row)
{
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.extra && extras_[r.extra - 1]->materialised)
        return;
    std::vector<std::string> texts;
    if (r.line || r.keyLength != kNoKey) {
        texts.reserve(cols_.size());
        // The copies are made while r.line is still set, because dropLine may free the buffer the
        // views point into.
        for (int c = 0; c < columnCount(); ++c)
            texts.emplace_back(text(row, c));
    }
    RowExtra& extra = extraFor(row);
    extra.texts = std::move(texts);
    extra.materialised = true;
    ++materialised_;
    r.keyLength = kNoKey;
    dropLine(r);
}

// --- texts ----------------------------------------------------------------------------------

std::string_view CellStore::field(const Row& r, int col) const
{
    // Returns field column.field of the row's line, or empty for a column with no field. r must be
    // an element of rows_, since its index comes from pointer arithmetic.
    const Column& column = cols_[static_cast<std::size_t>(col)];
    const int wanted = column.field;
    if (wanted < 0)
        return {};
    const char* p = r.line;
    const char* const end = r.line + r.lineLength;
    if (wanted == 0) {
        // The first field needs no place looked up: it ends at the line's first comma.
        const void* comma = std::memchr(p, ',', r.lineLength);
        return {p, static_cast<std::size_t>((comma ? static_cast<const char*>(comma) : end) - p)};
    }
    std::uint16_t* known = nullptr;
    // An offset is cached only where prepareColumnScan has grown this column's plane to cover the
    // row.
    if (const auto at = static_cast<std::size_t>(&r - rows_.data()); at < column.fieldStart.size()) {
        known = &column.fieldStart[at];
        if (*known != kFieldUnknown) {
            p += *known;
            const void* comma = std::memchr(p, ',', static_cast<std::size_t>(end - p));
            return {p, static_cast<std::size_t>((comma ? static_cast<const char*>(comma) : end) - p)};
        }
    }
    ByteScanner commas(p, end, ',');
    // before is the comma just ahead of the wanted field, or null when the line has fewer fields.
    // For example, in "a,bb,c" field 2 starts after the comma at offset 4.
    const char* before = commas.skipThenNext(wanted - 1);
    if (!before)
        return {};
    p = before + 1;
    // Offsets that do not fit below kFieldUnknown, which marks "not yet known", are never cached,
    // so those fields are scanned each time.
    if (known && p - r.line < kFieldUnknown)
        *known = static_cast<std::uint16_t>(p - r.line);
    const char* comma = commas.next();
    return {p, static_cast<std::size_t>((comma ? comma : end) - p)};
}

// The order of precedence is a materialised extra, then the inline key for column 0, then the
// line's field, and otherwise empty.
std::string_view CellStore::text(int row, int col) const
{
    if (!isValid(row, col))
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.extra) {
        const RowExtra& e = *extras_[r.extra - 1];
        if (e.materialised)
            return static_cast<std::size_t>(col) < e.texts.size() ? std::string_view(e.texts[static_cast<std::size_t>(col)])
                                                                   : std::string_view();
    }
    if (col == 0 && r.keyLength != kNoKey)
        return {r.key, r.keyLength};
    if (r.line)
        return field(r, col);
    return {};
}

void CellStore::texts(int row, int first, int count, std::string_view* out) const
{
    for (int i = 0; i < count; ++i)
        out[i] = {};
    if (row < 0 || row >= rowCount())
        return;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    // A row with a line is never materialised, because materialise drops the line. So the line
    // plus the key hold all its texts.
    if (!r.line) {
        for (int i = 0; i < count; ++i)
            out[i] = text(row, first + i);
        return;
    }
    // Split the line once, up to the last field any requested column shows.
    constexpr int kSlots = 64;
    int slotOfField[kSlots];
    int lastField = -1;
    for (int f = 0; f < kSlots; ++f)
        slotOfField[f] = -1;
    // Columns past the column count, or with no field, stay empty. Fields from kSlots up are
    // fetched one at a time through text().
    for (int i = 0; i < count; ++i) {
        const int col = first + i;
        const int wanted = col < columnCount() ? cols_[static_cast<std::size_t>(col)].field : -1;
        if (wanted >= kSlots) {
            out[i] = text(row, col);
        } else if (wanted >= 0) {
            slotOfField[wanted] = i;
            lastField = std::max(lastField, wanted);
        }
    }
    const char* p = r.line;
    const char* const end = r.line + r.lineLength;
    ByteScanner commas(p, end, ',');
    // The scan stops after the last wanted field, or earlier at the line's end.
    for (int f = 0; f <= lastField; ++f) {
        const char* comma = commas.next();
        const char* fieldEnd = comma ? comma : end;
        if (slotOfField[f] >= 0)
            out[slotOfField[f]] = {p, static_cast<std::size_t>(fieldEnd - p)};
        if (!comma)
            break;
        p = fieldEnd + 1;
    }
    // The inline key overrides field 0 for column 0.
    if (first == 0 && count > 0 && r.keyLength != kNoKey)
        out[0] = {r.key, r.keyLength};
}

void CellStore::setText(int row, int col, std::string_view value)
{
    if (!isValid(row, col))
        return;
    Row& r = rows_[static_cast<std::size_t>(row)];
    const bool own = r.extra && extras_[r.extra - 1]->materialised;
    // On a row that is not materialised, a short column-0 value goes into the inline key and
    // leaves the line in place.
    if (!own && col == 0 && value.size() <= kKeyCapacity) {
        r.keyLength = static_cast<std::uint8_t>(value.size());
        std::memcpy(r.key, value.data(), value.size());
        return;
    }
    // An unchanged value leaves a line-backed row as it is, rather than copying it out.
    if (!own && text(row, col) == value)
        return;
    materialise(row);
    RowExtra& e = *extras_[r.extra - 1];
    if (e.texts.size() <= static_cast<std::size_t>(col))
        e.texts.resize(static_cast<std::size_t>(col) + 1);
    e.texts[static_cast<std::size_t>(col)].assign(value);
}

// Returns the row's line with its line-ending bytes, as they stand in the file, or empty when the
// row has no line.
std::string_view CellStore::loadedRecord(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.line)
        return {};
    // The ending follows the line in its buffer, which never changes.
    return {r.line, r.lineLength + std::size_t{r.ending}};
}

// True when columns first to first + count - 1 map to fields 0 to count - 1 in order. For example,
// first 1 and count 3 need fields 0, 1 and 2.
bool CellStore::linesHoldColumns(int first, int count) const
{
    if (first < 0 || first + count > columnCount())
        return false;
    for (int i = 0; i < count; ++i)
        if (cols_[static_cast<std::size_t>(first + i)].field != i)
            return false;
    return true;
}

// Grows the column's offset plane to every row, so that later field() calls cache each row's
// offset. This applies only to columns with a field, and only while lines are loaded.
void CellStore::prepareColumnScan(int col) const
{
    if (col < 0 || col >= columnCount() || loadedRows_ == 0)
        return;
    const Column& column = cols_[static_cast<std::size_t>(col)];
    if (column.field >= 0 && column.fieldStart.size() < rows_.size())
        column.fieldStart.resize(rows_.size(), kFieldUnknown);
}

// Sets out[r] to 1 for each row that may contain needle. Rows without a line, or whose line lies
// in no buffer, are always 1. For other rows, the first hit in the file at or after the line's
// start must end within the line.
void CellStore::rowsMayHold(std::string_view needle, std::vector<std::uint8_t>& out) const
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
        // The buffer found for the previous row is reused while rows stay inside it. Otherwise the
        // buffers are searched in order and the cursor restarts.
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
        // For example, a hit at 90 with a 3-byte needle fits a line at 60 of length 40, because 93
        // <= 100.
        out[r] = cursor < at.size() && at[cursor] + needle.size() <= row.line + row.lineLength;
    }
}

// --- per-cell values ---------------------------------------------------------------------

void CellStore::setState(int row, int col, std::uint8_t value)
{
    // The fallbacks are 0 for state and data and -1 for image. Rows past a plane read these
    // without any storage.
    planeSet<std::uint8_t>(cols_[static_cast<std::size_t>(col)].state, row, value, 0);
}

std::uint8_t CellStore::state(int row, int col) const
{
    return planeGet<std::uint8_t>(cols_[static_cast<std::size_t>(col)].state, row, 0);
}

void CellStore::setImage(int row, int col, std::int32_t value)
{
    planeSet<std::int32_t>(cols_[static_cast<std::size_t>(col)].image, row, value, -1);
}

std::int32_t CellStore::image(int row, int col) const
{
    const Column& column = cols_[static_cast<std::size_t>(col)];
    // When a rule is set, it answers for every row and the stored image plane is ignored.
    return column.imageRule ? column.imageRule(row) : planeGet<std::int32_t>(column.image, row, -1);
}

void CellStore::setImageRule(int col, ImageRule rule, int everyRowFrom)
{
    Column& column = cols_[static_cast<std::size_t>(col)];
    // imagesFrom keeps everyRowFrom only while a rule is set. A null rule resets it to -1.
    column.imagesFrom = rule ? everyRowFrom : -1;
    column.imageRule = std::move(rule);
}

void CellStore::setData(int row, int col, std::int32_t value)
{
    planeSet<std::int32_t>(cols_[static_cast<std::size_t>(col)].data, row, value, 0);
}

std::int32_t CellStore::data(int row, int col) const
{
    return planeGet<std::int32_t>(cols_[static_cast<std::size_t>(col)].data, row, 0);
}

// --- attributes ------------------------------------------------------------------------------

const CellAttributes* CellStore::attributes(int row, int col) const
{
    // Rows with no extra, or columns past the attribute vector, have no attributes and return
    // null.
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.extra)
        return nullptr;
    const RowExtra& e = *extras_[r.extra - 1];
    return static_cast<std::size_t>(col) < e.attrs.size() ? e.attrs[static_cast<std::size_t>(col)].get() : nullptr;
}

bool CellStore::rowHasAttributes(int row) const
{
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (!r.extra)
        return false;
    for (const auto& attrs : extras_[r.extra - 1]->attrs)
        if (attrs)
            return true;
    return false;
}

// Creates the row's extra and the cell's block on demand. pruneAttributes expects both to exist
// for the same row and column.
CellAttributes& CellStore::attributesFor(int row, int col)
{
    RowExtra& e = extraFor(row);
    if (e.attrs.size() <= static_cast<std::size_t>(col))
        e.attrs.resize(static_cast<std::size_t>(col) + 1);
    auto& slot = e.attrs[static_cast<std::size_t>(col)];
    if (!slot)
        slot = std::make_unique<CellAttributes>();
    return *slot;
}

void CellStore::pruneAttributes(int row, int col)
{
    Row& r = rows_[static_cast<std::size_t>(row)];
    RowExtra& e = *extras_[r.extra - 1];
    auto& slot = e.attrs[static_cast<std::size_t>(col)];
    if (!slot->isDefault())
        return;
    slot.reset();
    // Trailing empty slots are trimmed. The extra is given back only when it holds no materialised
    // texts.
    while (!e.attrs.empty() && !e.attrs.back())
        e.attrs.pop_back();
    if (e.attrs.empty()) {
        e.attrs.shrink_to_fit();
        if (!e.materialised)
            releaseExtra(r);
    }
}

// --- for the loader ------------------------------------------------------------------------

void CellStore::mapFields(int firstColumn)
{
    // Column c maps to field c - firstColumn, or -1 before firstColumn. For example, with
    // firstColumn 1 and four columns, the fields are -1, 0, 1 and 2. An unchanged mapping returns
    // early and keeps the cached offsets.
    bool same = true;
    for (int c = 0; c < columnCount(); ++c)
        same = same && cols_[static_cast<std::size_t>(c)].field == (c >= firstColumn ? c - firstColumn : -1);
    if (same)
        return;
    // Rows of an earlier load read their fields with the old mapping: copy them out first.
    if (loadedRows_ > 0)
        for (int r = 0; r < rowCount(); ++r)
            if (rows_[static_cast<std::size_t>(r)].line)
                materialise(r);
    // After materialising, no line is read with the old mapping, so the cached offsets are cleared
    // and the epoch moves.
    ++linesEpoch_;
    for (int c = 0; c < columnCount(); ++c) {
        cols_[static_cast<std::size_t>(c)].field = c >= firstColumn ? c - firstColumn : -1;
        cols_[static_cast<std::size_t>(c)].fieldStart.clear();
    }
}

void CellStore::adoptBuffer(FileBuffer buffer, std::size_t lines)
{
    // A buffer with no lines is not kept. Otherwise its lines count in loadedRows_ until each row
    // drops its line.
    if (lines == 0)
        return;
    loadedRows_ += lines;
    buffers_.push_back(std::move(buffer));
    ++linesEpoch_;
}

} // namespace lv::ui::grid
