#pragma once
// The statistics dialog 通讯录信息统计: how many contacts the book holds and in how
// many groups, and a pie chart of the groups' sizes. Made once when it opens; the
// user may only turn the pie. Nothing in the book changes.

#include "tools/GroupStatistics.h"

#include <QDialog>

namespace lv::book {
class ContactBook;
}
namespace lv::ui {
class CLabelCtrl;
}

namespace lv::tools {

class CPieChartCtrl;

class CStatisticsDlg : public QDialog {
    Q_OBJECT
public:
    // Counts the book's contacts by the groups of its group box.
    explicit CStatisticsDlg(const book::ContactBook& book, QWidget* parent = nullptr);

    // Returns what was counted.
    const Statistics& statistics() const { return statistics_; }
    CPieChartCtrl* chart() const { return chart_; }

private:
    Statistics statistics_;
    CPieChartCtrl* chart_ = nullptr;
    ui::CLabelCtrl* summary_ = nullptr;
};

} // namespace lv::tools
