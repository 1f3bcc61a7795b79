/*
 * Walks through the duplicate sets one at a time in a table with one column per contact (at most
 * kMaxShown) and a row for the keep tick, one for the merge tick, then one per field from the name
 * column on. User ticks arrive through itemChanged and go to setKept or setIncluded; these rewrite
 * the ticks with the table's signals blocked and call markDifferences, which recolours the values
 * and enables merging. merge hands the ticked rows to mergeRows and records the removed rows as
 * numbered before any merge, so that rowNow can translate the rows of later sets, which were found
 * before the merges. next then shows the rest of the set, the next set, or finishes.
 */
#include "tools/CDuplicatesDlg.h"

#include "base/Gbk.h"
#include "base/Prompt.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"
#include "ui/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace lv::tools {

namespace {

// The table's rows: the two choices, then the fields 姓名 to 相片.
constexpr int kKeepRow = 0;
// Rows 0 and 1 of the table hold the keep and merge ticks; the fields start at row 2.
constexpr int kIncludeRow = 1;
constexpr int kFirstFieldRow = 2;
// One table row for each book column from the name column through the last.
constexpr int kFieldCount = book::kColumnCount - book::kColName;

// A value that differs from the kept contact's and goes to its remark.
const QColor kDiffers(255, 205, 205);
// A value that fills an empty field of the kept contact.
const QColor kFills(205, 240, 205);
// The text colour of contacts whose merge tick is cleared; their values are neither compared nor
// coloured.
const QColor kLeftOut(150, 150, 150);

// A tick cell that can be toggled but not selected or edited; it starts unticked.
QTableWidgetItem* checkItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

CDuplicatesDlg::CDuplicatesDlg(book::ContactBook& book, Prompt& prompt, DuplicateSets sets, QWidget* parent)
    : QDialog(parent), book_(book), prompt_(prompt), sets_(std::move(sets))
{
    setObjectName("duplicatesDialog");
    setWindowTitle(QStringLiteral("查找重复联系人"));

    position_ = new QLabel(this);
    position_->setObjectName("position");
    auto* legend = new QLabel(QStringLiteral("以下联系人的姓名、移动电话或 Email 相同，可能是同一个人。"
                                             "勾选“保留”的联系人留下，其他勾选“合并”的联系人并入它：\n"
                                             "绿色的内容填入它的空白栏，红色的与它不同，记入它的备注；"
                                             "不是同一个人的，请去掉“合并”的勾选。"),
                              this);
    legend->setWordWrap(true);

    // The column count is set per set in showSet.
    table_ = new QTableWidget(kFirstFieldRow + kFieldCount, 0, this);
    table_->setObjectName("fields");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    QStringList titles{QStringLiteral("保留"), QStringLiteral("合并")};
    // The titles follow the table's rows: the two tick rows first, then each field's column title
    // converted from GBK.
    for (int c = book::kColName; c < book::kColumnCount; ++c)
        titles << ui::gbkToQString(book::columnTitle(c));
    table_->setVerticalHeaderLabels(titles);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->setMinimumSize(640, 420);
    // The handlers block the table's signals while they rewrite ticks, so their own changes do not
    // come back into this lambda.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->row() == kKeepRow && item->checkState() == Qt::Checked)
            setKept(item->column());
        else if (item->row() == kKeepRow)
            setKept(keptColumn()); // the kept one cannot be unticked, only replaced
        else if (item->row() == kIncludeRow)
            setIncluded(item->column(), item->checkState() == Qt::Checked);
    });

    merge_ = ui::dialogButton(QStringLiteral("合并"), "b-ok", "merge", this);
    skip_ = ui::dialogButton(QStringLiteral("跳过"), "b-down", "skip", this);
    QPushButton* close = ui::dialogButton(QStringLiteral("关闭"), "b-exit", "close", this);
    connect(merge_, &QPushButton::clicked, this, &CDuplicatesDlg::merge);
    // Skip moves on without touching the book.
    connect(skip_, &QPushButton::clicked, this, &CDuplicatesDlg::next);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(position_, 1);
    buttons->addWidget(merge_);
    buttons->addWidget(skip_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legend);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(820, 560);

    // With no sets the table keeps no columns.
    if (!sets_.empty())
        showSet(0);
}

int CDuplicatesDlg::rowNow(int rowBefore) const
{
    // Subtracts the removed rows that lay strictly before the row: with removed_ {3, 7}, row 10
    // becomes 8 and row 5 becomes 4. This needs removed_ sorted.
    return rowBefore - static_cast<int>(std::lower_bound(removed_.begin(), removed_.end(), rowBefore) - removed_.begin());
}

void CDuplicatesDlg::showSet(std::size_t k, std::size_t first)
{
    current_ = k;
    first_ = first;
    rows_.clear();
    const std::span<const int> set = sets_.set(k);
    // At most kMaxShown contacts from first on: a set of 95 shows contacts 1–40, 41–80, then
    // 81–95.
    const std::span<const int> shown = set.subspan(first, std::min(kMaxShown, set.size() - first));
    for (const int r : shown)
        rows_.push_back(rowNow(r));
    QString position = QStringLiteral("第 %1 组，共 %2 组（%3 个联系人）").arg(k + 1).arg(sets_.size()).arg(set.size());
    // When only part of the set fits, the label also gives the range shown, e.g. 41 to 80 for the
    // second part of a set of 95.
    if (shown.size() < set.size())
        position = QStringLiteral("第 %1 组，共 %2 组（%3 个联系人，这里是第 %4 至 %5 个）")
                       .arg(k + 1)
                       .arg(sets_.size())
                       .arg(set.size())
                       .arg(first + 1)
                       .arg(first + shown.size());
    position_->setText(position);

    // Building the cells must not fire itemChanged, or each new tick would run setKept.
    const QSignalBlocker quiet(table_);
    table_->clearContents();
    const int columns = static_cast<int>(rows_.size());
    table_->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        const int row = rows_[static_cast<std::size_t>(c)];
        // The header shows the book's row number now, not the number found before the merges.
        table_->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("第 %1 条").arg(row)));
        table_->setItem(kKeepRow, c, checkItem(QString()));
        QTableWidgetItem* include = checkItem(QString());
        // Every contact starts ticked for merging, and column 0 starts as the kept one.
        include->setCheckState(Qt::Checked);
        table_->setItem(kIncludeRow, c, include);
        for (int f = 0; f < kFieldCount; ++f) {
            // Field f of the table shows book column kColName + f.
            auto* item = new QTableWidgetItem(ui::gbkToQString(book_.cell(row, book::kColName + f)));
            item->setFlags(Qt::ItemIsEnabled);
            item->setToolTip(item->text());
            table_->setItem(kFirstFieldRow + f, c, item);
        }
    }
    table_->item(kKeepRow, 0)->setCheckState(Qt::Checked);
    table_->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        table_->setColumnWidth(c, std::clamp(table_->columnWidth(c), 90, 260));
    markDifferences();
}

int CDuplicatesDlg::keptColumn() const
{
    // Returns the first column whose keep box is ticked, or 0 when none is.
    for (int c = 0; c < table_->columnCount(); ++c)
        if (table_->item(kKeepRow, c)->checkState() == Qt::Checked)
            return c;
    return 0;
}

bool CDuplicatesDlg::included(int column) const
{
    return table_->item(kIncludeRow, column)->checkState() == Qt::Checked;
}

void CDuplicatesDlg::setKept(int column)
{
    // A column outside the table is ignored.
    if (column < 0 || column >= table_->columnCount())
        return;
    const QSignalBlocker quiet(table_);
    for (int c = 0; c < table_->columnCount(); ++c)
        table_->item(kKeepRow, c)->setCheckState(c == column ? Qt::Checked : Qt::Unchecked);
    // The kept contact is always one of those merged.
    table_->item(kIncludeRow, column)->setCheckState(Qt::Checked);
    markDifferences();
}

void CDuplicatesDlg::setIncluded(int column, bool on)
{
    if (column < 0 || column >= table_->columnCount())
        return;
    const QSignalBlocker quiet(table_);
    // The kept contact's merge tick stays set whatever on says.
    table_->item(kIncludeRow, column)->setCheckState(on || column == keptColumn() ? Qt::Checked : Qt::Unchecked);
    markDifferences();
}

void CDuplicatesDlg::markDifferences()
{
    const QSignalBlocker quiet(table_);
    const int kept = keptColumn();
    // Merging needs at least one contact besides the kept one ticked for merging.
    int others = 0;
    for (int c = 0; c < table_->columnCount(); ++c)
        others += c != kept && included(c) ? 1 : 0;
    merge_->setEnabled(others > 0);
    for (int f = 0; f < kFieldCount; ++f) {
        const int row = kFirstFieldRow + f;
        // Values are compared trimmed, so blanks around a value do not make it differ.
        const auto valueAt = [&](int c) { return table_->item(row, c)->text().trimmed(); };
        // target starts as the kept value and takes the first filler, so later values are compared
        // with what the field will become: with the kept field empty and then "A", "B", "A", the
        // first "A" is green, "B" is red and the second "A" is unmarked.
        QString target = valueAt(kept);
        bool differs = false;
        for (int c = 0; c < table_->columnCount(); ++c) {
            QTableWidgetItem* item = table_->item(row, c);
            QFont font = item->font();
            font.setBold(c == kept);
            item->setFont(font);
            item->setBackground(QBrush());
            item->setForeground(included(c) ? QBrush() : QBrush(kLeftOut));
            if (c == kept || !included(c))
                continue;
            const QString value = valueAt(c);
            if (value.isEmpty() || value == target)
                continue;
            // The first value for an empty field fills it; any other differing one
            // goes to the remark.
            if (target.isEmpty()) {
                target = value;
                item->setBackground(kFills);
            } else {
                item->setBackground(kDiffers);
                differs = true;
            }
        }
        // A field title turns bold when any of its values goes to the remark.
        QTableWidgetItem* title = table_->verticalHeaderItem(row);
        QFont font = title->font();
        font.setBold(differs);
        title->setFont(font);
    }
}

void CDuplicatesDlg::merge()
{
    const int kept = keptColumn();
    std::vector<int> others;
    std::vector<int> othersBefore;
    // The same set from the first contact shown, in the numbering before any merge; column c of
    // the table matches before[c] because showSet built rows_ in this order.
    const std::span<const int> before = sets_.set(current_).subspan(first_);
    for (int c = 0; c < table_->columnCount(); ++c) {
        if (c == kept || !included(c))
            continue;
        others.push_back(rows_[static_cast<std::size_t>(c)]);
        othersBefore.push_back(before[static_cast<std::size_t>(c)]);
    }
    // The merge button is disabled in this case, but the check keeps merge from running with
    // nothing to merge.
    if (others.empty()) {
        prompt_.message(gbk("请至少勾选两个联系人才能合并。"), gbk("提醒"), PromptIcon::Information);
        return;
    }
    {
        // Renumbering and refitting a big book's columns take a moment.
        const ui::WaitCursor wait;
        (void)mergeRows(book_, rows_[static_cast<std::size_t>(kept)], others);
    }
    removed_.insert(removed_.end(), othersBefore.begin(), othersBefore.end());
    // Kept in the numbering before any merge and sorted, as rowNow's search needs.
    std::sort(removed_.begin(), removed_.end());
    next();
}

void CDuplicatesDlg::next()
{
    // Part of the current set lies beyond the contacts shown; the next part starts after them.
    if (first_ + rows_.size() < sets_.set(current_).size()) {
        showSet(current_, first_ + rows_.size());
        return;
    }
    if (current_ + 1 < sets_.size()) {
        showSet(current_ + 1);
        return;
    }
    // After the last set the dialog reports that all were seen and closes as accepted.
    prompt_.message(gbk("所有重复联系人都已看过。"), gbk("提醒"), PromptIcon::Information);
    accept();
}

} // namespace lv::tools
