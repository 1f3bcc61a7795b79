// Fitting columns to their texts. A book of a million contacts has thirteen million
// cells: their widths are summed from the measurer's table of character widths, by two
// threads, instead of measuring each text; the lines of loaded rows that lie one after
// the other in the book's bytes are summed as one run.
#include "ui/grid/GridModel.h"

#include "ui/grid/CharWidths.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>

namespace lv::ui::grid {

namespace {

// Below this many data rows every cell is measured on its own: summing would not
// repay starting a thread.
constexpr int kSummedFrom = 20000;

// Rows summed first, one at a time, spread over the table, with the cells the tables
// cannot sum yet measured at once: so the characters and pairs in use are in the
// tables before the threads read them. Cells with a character the tables still lack
// are measured afterwards.
constexpr int kSampleRows = 2048;

} // namespace

bool GridModel::AutoSizeColumn(int col, AutoSize style)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    fitColumns({col}, style);
    return true;
}

void GridModel::FitColumnsToText(AutoSize style)
{
    std::vector<int> shown;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (GetColumnWidth(c) > 0)
            shown.push_back(c);
    fitColumns(shown, style);
    layoutChanged();
}

void GridModel::fitColumns(const std::vector<int>& cols, AutoSize style)
{
    if (cols.empty())
        return;
    const bool titles = static_cast<int>(style) & static_cast<int>(AutoSize::TitleCells);
    const bool data = static_cast<int>(style) & static_cast<int>(AutoSize::DataCells);
    std::vector<int> widest(cols.size(), 0);
    const auto measureRows = [&](int from, int to, int step) {
        for (int r = from; r < to; r += step)
            for (std::size_t i = 0; i < cols.size(); ++i)
                widest[i] = std::max(widest[i], cellExtent(r, cols[i]).width);
    };
    if (titles)
        measureRows(0, fixedRows_, 1);
    if (data) {
        const int rows = GetRowCount() - fixedRows_;
        if (rows < kSummedFrom || !sumDataRows(cols, widest))
            measureRows(fixedRows_, GetRowCount(), 1);
    }
    for (std::size_t i = 0; i < cols.size(); ++i)
        layout_.setColumnWidth(cols[i], widest[i]);
}

bool GridModel::sumDataRows(const std::vector<int>& cols, std::vector<int>& widest)
{
    if (!measurer_)
        return false;
    // What a data cell without attributes of its own is measured with.
    struct Plan {
        int col;
        const CharWidths* widths;
        int margins;
        int imageRows;  // rows after these have no image in the column
        int imagesFrom; // rows from this one on all have one (past the last row: not known)
        int field;      // the field of a loaded line the column shows, or -1
    };
    std::vector<Plan> plans;
    for (int col : cols) {
        const CGridDefaultCell& cell = GetDefaultCell(false, col < fixedCols_);
        const CharWidths* widths = measurer_->charWidths(cell.font);
        if (!widths)
            return false;
        // Column 0's text may be kept beside the line instead of in it.
        const int imagesFrom = store_.imagesEveryRowFrom(col);
        plans.push_back({col, widths, 2 * static_cast<int>(cell.margin), store_.imageRows(col),
                         imagesFrom >= 0 ? imagesFrom : std::numeric_limits<int>::max(),
                         col > 0 ? store_.fieldOf(col) : -1});
    }
    // When the columns share one table, a loaded line's fields are summed in one pass
    // over its bytes.
    int fields = 0;
    for (const Plan& plan : plans) {
        if (plan.widths != plans.front().widths) {
            fields = 0;
            break;
        }
        fields = std::max(fields, plan.field + 1);
    }

    const auto [low, high] = std::minmax_element(cols.begin(), cols.end());
    const int firstCol = *low;
    const int span = *high - *low + 1;
    // Which column shows each field, and the rows from which every column's images are
    // known without asking: whole runs of rows are summed at once only there, and not
    // across a row where a column's images begin.
    std::vector<int> planOfField(static_cast<std::size_t>(fields), -1);
    int imagesKnownFrom = 0;
    std::vector<int> imageStarts;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Plan& plan = plans[i];
        if (plan.field >= 0 && plan.field < fields)
            planOfField[static_cast<std::size_t>(plan.field)] = static_cast<int>(i);
        imagesKnownFrom = std::max(imagesKnownFrom, std::min(plan.imagesFrom, plan.imageRows));
        if (plan.imagesFrom < std::numeric_limits<int>::max())
            imageStarts.push_back(plan.imagesFrom);
    }
    // A part of the rows: the widest sums it found and the cells left to measure, as
    // (row, index into cols), the index -1 for a whole row.
    struct Part {
        std::vector<int> widest;
        std::vector<CellId> later;
    };
    const auto widen = [&](const Plan& plan, int row, std::int64_t units, int& partWidest) {
        int width = CharWidths::pixels(units) + plan.margins;
        if (row >= plan.imagesFrom || (row < plan.imageRows && store_.image(row, plan.col) >= 0))
            width += imageSize_.width;
        partWidest = std::max(partWidest, width);
    };
    // Reads only: the tables, the rows and the lines they point into.
    const auto sumRow = [&](int r, Part& part, std::vector<std::string_view>& texts, std::vector<std::int64_t>& sums) {
        if (store_.rowHasAttributes(r)) {
            part.later.push_back({r, -1}); // may carry fonts and margins of its own
            return;
        }
        const std::string_view line = fields > 0 ? store_.loadedLine(r) : std::string_view();
        if (line.data())
            plans.front().widths->sumFields(line, fields, sums.data());
        else
            cellTexts(r, firstCol, span, texts.data());
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const Plan& plan = plans[i];
            std::int64_t units;
            if (!line.data())
                units = plan.widths->sum(texts[static_cast<std::size_t>(plan.col - firstCol)]);
            else if (plan.field >= 0)
                units = sums[static_cast<std::size_t>(plan.field)];
            else
                units = plan.widths->sum(store_.text(r, plan.col));
            if (units < 0)
                part.later.push_back({r, static_cast<int>(i)});
            else
                widen(plan, r, units, part.widest[i]);
        }
    };
    // Rows [from, to) of loaded lines lying one after the other, without attributes,
    // their images known: their fields are summed in one pass over the lines.
    const auto sumRun = [&](int from, int to, const char* begin, const char* end, Part& part) {
        std::vector<std::int64_t> units(static_cast<std::size_t>(fields), 0);
        std::vector<CharWidths::LineField> unsummed;
        plans.front().widths->sumLines({begin, static_cast<std::size_t>(end - begin)}, fields, units.data(),
                                       unsummed);
        for (const CharWidths::LineField& cell : unsummed)
            if (const int i = planOfField[static_cast<std::size_t>(cell.field)]; i >= 0)
                part.later.push_back({from + cell.line, i});
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const Plan& plan = plans[i];
            if (plan.field >= 0) {
                widen(plan, from, units[static_cast<std::size_t>(plan.field)], part.widest[i]);
                continue;
            }
            for (int r = from; r < to; ++r) {
                const std::int64_t own = plan.widths->sum(store_.text(r, plan.col));
                if (own < 0)
                    part.later.push_back({r, static_cast<int>(i)});
                else
                    widen(plan, r, own, part.widest[i]);
            }
        }
    };
    const auto sumRows = [&](int from, int to, Part& part) {
        std::vector<std::string_view> texts(static_cast<std::size_t>(span));
        std::vector<std::int64_t> sums(static_cast<std::size_t>(fields));
        for (int r = from; r < to;) {
            const int runStart = r;
            const char* begin = nullptr;
            const char* end = nullptr;
            if (fields > 0 && r >= imagesKnownFrom) {
                // The run ends before the next row where a column's images begin.
                int limit = to;
                for (const int start : imageStarts)
                    if (start > runStart && start < limit)
                        limit = start;
                // A line without its line feed (the last of a file) ends the run.
                for (; r < limit && !store_.rowHasAttributes(r) && (!begin || end[-1] == '\n'); ++r) {
                    const std::string_view record = store_.loadedRecord(r);
                    if (!record.data() || (begin && record.data() != end))
                        break;
                    if (!begin)
                        begin = record.data();
                    end = record.data() + record.size();
                }
            }
            if (r > runStart) {
                sumRun(runStart, r, begin, end, part);
                continue;
            }
            sumRow(r, part, texts, sums);
            ++r;
        }
    };
    // Measures the cells the sums left, which fills the tables with their characters.
    const auto measureLater = [&](Part& part) {
        for (const CellId& cell : part.later) {
            if (cell.col >= 0) {
                const auto i = static_cast<std::size_t>(cell.col);
                widest[i] = std::max(widest[i], cellExtent(cell.row, cols[i]).width);
                continue;
            }
            for (std::size_t i = 0; i < cols.size(); ++i)
                widest[i] = std::max(widest[i], cellExtent(cell.row, cols[i]).width);
        }
        part.later.clear();
        for (std::size_t i = 0; i < plans.size(); ++i)
            widest[i] = std::max(widest[i], part.widest[i]);
    };

    const int first = fixedRows_;
    const int end = GetRowCount();
    const int step = std::max(1, (end - first) / kSampleRows);
    Part sample{std::vector<int>(plans.size(), 0), {}};
    for (int r = first; r < end; r += step) {
        sumRows(r, r + 1, sample);
        measureLater(sample);
    }

    // Two halves side by side; the measurer is not called until both are done.
    const int middle = first + (end - first) / 2;
    Part head{std::vector<int>(plans.size(), 0), {}};
    Part tail = head;
    std::thread helper;
    try {
        helper = std::thread(sumRows, middle, end, std::ref(tail));
    } catch (const std::system_error&) {
        sumRows(middle, end, tail);
    }
    sumRows(first, middle, head);
    if (helper.joinable())
        helper.join();
    measureLater(head);
    measureLater(tail);
    return true;
}

} // namespace lv::ui::grid
