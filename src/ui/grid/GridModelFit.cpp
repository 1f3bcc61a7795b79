// Fitting columns to their texts. A book of a million contacts has thirteen million
// cells: their widths are summed from the measurer's table of character widths, a
// line's fields at a time, by two threads, instead of measuring each text.
#include "ui/grid/GridModel.h"

#include "ui/grid/CharWidths.h"

#include <algorithm>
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
    // A part of the rows: the widest sums it found and the cells left to measure, as
    // (row, index into cols), the index -1 for a whole row.
    struct Part {
        std::vector<int> widest;
        std::vector<CellId> later;
    };
    // Reads only: the tables, the rows and the lines they point into.
    const auto sumRows = [&](int from, int to, Part& part) {
        std::vector<std::string_view> texts(static_cast<std::size_t>(span));
        std::vector<std::int64_t> sums(static_cast<std::size_t>(fields));
        for (int r = from; r < to; ++r) {
            if (store_.rowHasAttributes(r)) {
                part.later.push_back({r, -1}); // may carry fonts and margins of its own
                continue;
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
                if (units < 0) {
                    part.later.push_back({r, static_cast<int>(i)});
                    continue;
                }
                int width = CharWidths::pixels(units) + plan.margins;
                if (r >= plan.imagesFrom || (r < plan.imageRows && store_.image(r, plan.col) >= 0))
                    width += imageSize_.width;
                part.widest[i] = std::max(part.widest[i], width);
            }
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
