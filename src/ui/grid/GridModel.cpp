#include "ui/grid/GridModel.h"

#include "ui/grid/GridModelDetail.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <optional>
#include <system_error>
#include <thread>


namespace lv::ui::grid {

using namespace detail;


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
    rows_.insert(rows_.begin() + at, static_cast<std::size_t>(count), blankRow(height));
    for (auto& col : cols_) {
        planeInsert<std::uint8_t>(col.state, at, count, 0);
        planeInsert<std::int32_t>(col.image, at, count, -1);
        planeInsert<std::int32_t>(col.data, at, count, 0);
        planeInsert<std::uint16_t>(col.fieldStart, at, count, kFieldUnknown);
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
        planeErase(col.fieldStart, from, to);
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
    for (int c = 0; c < GetColumnCount(); ++c) {
        cols_[static_cast<std::size_t>(c)].field = c >= firstColumn ? c - firstColumn : -1;
        cols_[static_cast<std::size_t>(c)].fieldStart.clear();
    }
}

// Appends rows for the lines of a buffer as its bytes arrive, so each piece of a file
// is indexed while it is still in the cache from being read. A file read in two parts
// is indexed by two threads at once: the first half straight into the grid's rows, the
// second into rows of its own that join the grid's, numbered, at the end.
class GridModel::LineAppender {
public:
    LineAppender(GridModel& grid, int firstColumn, int numberFrom, int rememberColumn)
        : grid_(grid), firstColumn_(firstColumn), numberFrom_(numberFrom)
    {
        if (grid_.GetColumnCount() == 0)
            grid_.SetColumnCount(1);
        grid_.remapBaseColumns(firstColumn);
        first_ = grid_.GetRowCount();
        numberedHeight_ = grid_.lineHeight(first_, 0);
        emptyHeight_ = grid_.defaults_[0].height;
        if (numberFrom > 0)
            counter_ = Odometer(numberFrom);
        // Where the remembered column's field starts in each line is found in the same
        // pass. A line with just the columns' number of fields has it behind the commas
        // counted from the end, a few bytes away; other lines are left for a later scan.
        wantField_ = rememberColumn >= 0 && rememberColumn < grid_.GetColumnCount()
                         ? grid_.cols_[static_cast<std::size_t>(rememberColumn)].field
                         : -1;
        rememberColumn_ = rememberColumn;
        for (const auto& col : grid_.cols_)
            lastField_ = std::max(lastField_, col.field);
        parts_[0].rows = &grid_.rows_;
        parts_[1].rows = &parts_[1].own;
        // The first half's places continue the column's own, handed back at the end.
        if (wantField_ >= 0) {
            parts_[0].starts = std::move(rememberedPlane());
            parts_[0].starts.resize(static_cast<std::size_t>(first_), kFieldUnknown);
        }
    }

    // Indexes the complete lines of part's bytes base[begin, end) not seen yet; with
    // final, the last line too even without its line feed. The two parts may be fed
    // at once from two threads; the buffer moves only while neither is being fed.
    void feed(int part, const char* base, std::size_t begin, std::size_t end, bool final)
    {
        Part& in = parts_[part];
        if (in.base && base != in.base)
            rebase(base);
        in.base = base;
        if (!in.started) {
            in.done = begin;
            in.started = true;
            const std::size_t have = end - std::min(begin, end);
            // The first half's rows are the grid's: starting at the beginning, they
            // are reserved for the lines of both halves.
            const std::size_t whole = std::max(expected_, end);
            reserve(in, base + begin, have, whole - std::min(begin, whole));
        }
        if (in.done >= end)
            return;
        const char* p = base + in.done;
        const char* stop = base + end;
        if (!final) {
            // Only whole lines: the rest waits for the next piece. The bytes of an
            // unfinished line already looked at hold no line feed and are not looked
            // at again, or a line of many pieces would cost their number squared.
            const char* from = base + std::max(in.done, in.searched);
            const char* last = static_cast<const char*>(memrchr(from, '\n', static_cast<std::size_t>(stop - from)));
            in.searched = end;
            if (!last)
                return;
            stop = last + 1;
        }
        index(in, p, stop, part == 0);
        in.done = static_cast<std::size_t>(stop - base);
    }

    // Indexes the rest of a whole input once read: the last part's last line, which
    // may have no line feed.
    void feedLastLine(const char* base, std::size_t size)
    {
        const int last = parts_[1].started ? 1 : 0;
        feed(last, base, 0, size, true); // the start matters only to a part not yet fed
    }

    // Tells how many bytes the whole input is expected to hold.
    void expect(std::size_t bytes) { expected_ = bytes; }

    // Drops the rows indexed so far: their file failed part-way and its bytes go.
    void abandon()
    {
        grid_.rows_.resize(static_cast<std::size_t>(first_));
        parts_[1].own.clear();
        if (wantField_ >= 0) {
            parts_[0].starts.resize(static_cast<std::size_t>(first_));
            rememberedPlane() = std::move(parts_[0].starts);
        }
    }

    // Hands the buffer to the grid and returns the number of rows added.
    int finish(FileBuffer buffer)
    {
        joinSecondPart();
        // The other per-column planes end before the new rows: they have their defaults.
        if (wantField_ >= 0)
            rememberedPlane() = std::move(parts_[0].starts);
        const std::size_t lines = grid_.rows_.size() - static_cast<std::size_t>(first_);
        if (lines == 0)
            return 0;
        grid_.baseRows_ += lines;
        grid_.buffers_.push_back(std::move(buffer));
        grid_.positions_->markStale();
        grid_.modified_ = true;
        grid_.layoutChanged();
        return static_cast<int>(lines);
    }

private:
    // Running numbers as decimal digits, counted up like an odometer.
    struct Odometer {
        char digits[kKeyCapacity_ + 1] = {};
        std::size_t count = 0;

        Odometer() = default;
        explicit Odometer(long long from)
            : count(static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%lld", from)))
        {
        }

        // Gives a row the number and moves on to the next.
        void stamp(Row& row)
        {
            row.keyLength = static_cast<std::uint8_t>(count);
            std::memcpy(row.key, digits, kKeyCapacity_); // a fixed size is two moves, not a call
            std::size_t i = count;
            while (i > 0 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (i > 0) {
                ++digits[i - 1];
            } else if (count < kKeyCapacity_) {
                std::memmove(digits + 1, digits, count++);
                digits[0] = '1';
            }
        }
    };

    // What a part's thread writes as it goes, on cache lines of its own: two threads
    // writing next to each other would pass the lines back and forth at every row.
    struct alignas(64) Part {
        RowVector own;               // the second half's rows until they join the grid's
        RowVector* rows = nullptr;
        std::vector<std::uint16_t> starts;
        const char* base = nullptr; // where the buffer was at the part's last feed
        std::size_t lineBytes = 64;  // the line length the rows were reserved for
        const Row* prefaultedData = nullptr;
        std::size_t prefaulted = 0;
        std::size_t done = 0;
        std::size_t searched = 0; // bytes up to here hold no line feed after done
        bool started = false;
    };

    // Reserves rows for bytes from the line length of a sample of the bytes at hand,
    // so the rows are rarely moved.
    void reserve(Part& in, const char* p, std::size_t have, std::size_t bytes)
    {
        const std::size_t sample = std::min<std::size_t>(have, 1 << 16);
        const std::size_t sampleLines = static_cast<std::size_t>(std::count(p, p + sample, '\n')) + 1;
        in.lineBytes = sample / sampleLines + 1;
        const std::size_t estimate = bytes / in.lineBytes * 21 / 20 + 16;
        in.rows->reserve(in.rows->size() + estimate);
        if (wantField_ >= 0)
            in.starts.reserve(in.starts.size() + estimate);
    }

    std::vector<std::uint16_t>& rememberedPlane()
    {
        return grid_.cols_[static_cast<std::size_t>(rememberColumn_)].fieldStart;
    }

    // Points the rows at the buffer's new place. Only when no part is being fed.
    void rebase(const char* base)
    {
        const auto move = [&](Part& in, std::size_t from) {
            if (in.base)
                for (std::size_t r = from; r < in.rows->size(); ++r)
                    (*in.rows)[r].line = base + ((*in.rows)[r].line - in.base);
            in.base = base;
        };
        move(parts_[0], static_cast<std::size_t>(first_));
        move(parts_[1], 0);
    }

    // Puts the second part's rows after the first part's, numbering them on the way.
    void joinSecondPart()
    {
        RowVector& second = parts_[1].own;
        const std::size_t n = second.size();
        if (n == 0)
            return;
        RowVector& rows = grid_.rows_;
        const std::size_t at = rows.size();
        rows.resize(at + n); // not written: rows are trivial
        // Copied and numbered in two halves side by side: filling fresh memory is
        // bounded by one core's pace.
        const auto fill = [&](std::size_t from, std::size_t to, Odometer counter) {
            Row* out = rows.data() + at + from;
            prefault(out, (to - from) * sizeof(Row));
            std::memcpy(static_cast<void*>(out), second.data() + from, (to - from) * sizeof(Row));
            if (numberFrom_ > 0)
                for (std::size_t i = 0; i < to - from; ++i)
                    counter.stamp(out[i]);
        };
        constexpr std::size_t kHalvedFrom = 32768;
        const std::size_t half = n / 2;
        std::thread helper;
        if (n >= kHalvedFrom) {
            const Odometer upper = numberFrom_ > 0 ? Odometer(numberFrom_ + static_cast<long long>(at - first_ + half))
                                                   : Odometer();
            try {
                helper = std::thread(fill, half, n, upper);
            } catch (const std::system_error&) {
                // No thread to be had: one pass does it all.
            }
        }
        fill(0, helper.joinable() ? half : n, counter_);
        if (helper.joinable())
            helper.join();
        second = RowVector();
        auto& starts = parts_[0].starts;
        starts.insert(starts.end(), parts_[1].starts.begin(), parts_[1].starts.end());
        parts_[1].starts = {};
    }

    void index(Part& in, const char* p, const char* end, bool numbered)
    {
        RowVector& rows = *in.rows;
        // The rows about to be written, made present in one call rather than a fault each.
        const std::size_t want =
            std::min(rows.capacity(), rows.size() + static_cast<std::size_t>(end - p) / in.lineBytes * 5 / 4 + 64);
        if (in.prefaultedData != rows.data()) {
            in.prefaultedData = rows.data();
            in.prefaulted = rows.size();
        }
        if (want > in.prefaulted) {
            prefault(rows.data() + in.prefaulted, (want - in.prefaulted) * sizeof(Row));
            in.prefaulted = want;
        }
#ifdef LV_WIDE_SCAN
        if (wideScanAvailable()) {
            indexWide(in, p, end, numbered);
            return;
        }
#endif
        indexWith<LineScanner>(in, p, end, numbered);
    }

#ifdef LV_WIDE_SCAN
    LV_WIDE_TARGET void indexWide(Part& in, const char* p, const char* end, bool numbered)
    {
        indexWith<WideLineScanner>(in, p, end, numbered);
    }
#endif

    // The loop over the lines, compiled once per scanner: inlined into a caller built
    // for wider vectors, it is built for them too.
    template <typename Scanner>
    __attribute__((always_inline)) void indexWith(Part& in, const char* p, const char* end, bool numbered)
    {
        RowVector& rows = *in.rows;
        Scanner scanner(p, end);
        while (p < end) {
            int commas = 0;
            const char* lf = scanner.next(commas);
            const char* lineEnd = lf ? lf : end;
            const char* next = lf ? lineEnd + 1 : end;
            if (wantField_ >= 0) {
                std::uint16_t start = kFieldUnknown;
                if (wantField_ == 0) {
                    start = 0;
                } else if (commas == lastField_) {
                    // Step back over the commas of the fields after the wanted one.
                    const char* q = lineEnd;
                    for (int behind = lastField_ - wantField_ + 1; behind > 0 && q > p;)
                        if (*--q == ',')
                            --behind;
                    if (q + 1 - p < kFieldUnknown)
                        start = static_cast<std::uint16_t>(q + 1 - p);
                }
                in.starts.push_back(start);
            }
            // A line read in text mode loses the CR of its CR LF ending.
            if (lf && lineEnd > p && lineEnd[-1] == '\r')
                --lineEnd;

            Row& row = rows.emplace_back();
            row.line = p;
            row.lineLength = static_cast<std::uint32_t>(lineEnd - p);
            row.edit = 0;
            row.keyLength = kNoKey_;
            if (numberFrom_ > 0) {
                row.height = static_cast<std::uint32_t>(numberedHeight_);
                if (numbered)
                    counter_.stamp(row);
            } else if (firstColumn_ == 0) {
                const bool emptyFirst = row.lineLength == 0 || *p == ',';
                row.height = static_cast<std::uint32_t>(emptyFirst ? emptyHeight_ : numberedHeight_);
            } else {
                row.height = static_cast<std::uint32_t>(emptyHeight_);
            }
            p = next;
        }
    }

    GridModel& grid_;
    int firstColumn_;
    int numberFrom_;
    int rememberColumn_ = -1;
    int wantField_ = -1;
    int lastField_ = -1;
    int first_ = 0;
    int numberedHeight_ = 0;
    int emptyHeight_ = 0;
    Part parts_[2];
    // The next running number, written by the first half's thread (on a line of its own too).
    alignas(64) Odometer counter_;
    std::size_t expected_ = 0;
};

int GridModel::AppendLines(FileBuffer buffer, int firstColumn, int numberFrom, int rememberColumn)
{
    return appendLines(std::move(buffer), 0, firstColumn, numberFrom, rememberColumn);
}

int GridModel::appendLines(FileBuffer buffer, std::size_t from, int firstColumn, int numberFrom, int rememberColumn)
{
    LineAppender appender(*this, firstColumn, numberFrom, rememberColumn);
    appender.feed(0, buffer.bytes.get(), from, buffer.size, true);
    return appender.finish(std::move(buffer));
}

FileResult GridModel::AppendFile(const std::string& path, int firstColumn, int numberFrom, int rememberColumn,
                                 int* added, const FileReader& read)
{
    LineAppender appender(*this, firstColumn, numberFrom, rememberColumn);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && st.st_size > 0)
        appender.expect(static_cast<std::size_t>(st.st_size));
    FileBuffer buffer;
    FileResult result;
    try {
        const FileProgress progress = [&](int part, const char* base, std::size_t begin, std::size_t end) {
            appender.feed(part, base, begin, end, false);
        };
        result = read ? read(path, buffer, progress) : readWholeFile(path, buffer, progress);
    } catch (...) {
        appender.abandon(); // no row may outlive the bytes it points into
        throw;
    }
    if (!result.ok()) {
        appender.abandon();
        return result;
    }
    appender.feedLastLine(buffer.bytes.get(), buffer.size);
    const int rows = appender.finish(std::move(buffer));
    if (added)
        *added = rows;
    return result;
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
            appendLines(std::move(buffer), lf + 1, 0, 0, -1);
    }
    FitColumnsToText();
    return true;
}

} // namespace lv::ui::grid
