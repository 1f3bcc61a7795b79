/*
 * Builds the statistics dialog. The figures are made once from the book by makeStatistics in the
 * initialiser list. They are then shown in a summary label and passed to the pie chart as slices.
 * The layout fixes the dialog to the size of its contents. When statistics_.shown is false, the
 * chart and the summary stay empty.
 */
#include "tools/CStatisticsDlg.h"

#include "book/ContactBook.h"
#include "tools/CPieChartCtrl.h"
#include "ui/CLabelCtrl.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::tools {

namespace {

// Room for the disc and a legend of sixteen slices beside it.
constexpr QSize kChartSize{460, 300};

} // namespace

CStatisticsDlg::CStatisticsDlg(const book::ContactBook& book, QWidget* parent)
    : QDialog(parent), statistics_(makeStatistics(book))
{
    setObjectName("statisticsDialog");
    setWindowTitle(QStringLiteral("通讯录信息统计"));

    chart_ = new CPieChartCtrl(this);
    chart_->setFixedSize(kChartSize);

    auto* hint = new QGroupBox(QStringLiteral("提示"), this);
    summary_ = new ui::CLabelCtrl(hint);
    summary_->setObjectName("summary");
    summary_->setTextColour(QColor(255, 0, 0)).setBackgroundColour(QColor(227, 255, 0)).setSunken(true);
    // Two text lines tall plus 8 pixels.
    summary_->setMinimumHeight(2 * summary_->fontMetrics().height() + 8);
    auto* hintLayout = new QVBoxLayout(hint);
    hintLayout->addWidget(summary_);

    QPushButton* ok = ui::dialogButton(QStringLiteral("确定"), "b-ok", "ok", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chart_);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // The dialog cannot be resized; it takes the size its contents ask for.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // With nothing to show, the empty chart and label are left as made.
    if (!statistics_.shown)
        return;
    summary_->setText(ui::gbkToQString(statistics_.summary));
    // The title comes before the slices because setting it lays out the disc again.
    chart_->SetTitle(statistics_.title);
    for (const GroupSlice& slice : statistics_.slices)
        (void)chart_->AddSlice(slice.fill, slice.text, slice.angle, slice.label);
}

} // namespace lv::tools
