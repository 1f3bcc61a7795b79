/*
 * Builds the tabbed lookup dialog from three pages, in the order of the Page enum, with OK and
 * Cancel buttons that close it. A page is initialised only when shown. The start page is
 * initialised right after construction, and the others through onPageChanged when their tab
 * becomes current. The currentChanged connection is made after setCurrentIndex, so the start page
 * is initialised by the direct call alone.
 */
#include "tools/CSheetInfo.h"

#include "tools/CPagePostNO.h"
#include "tools/CPageWorld.h"
#include "tools/CPageWorldTime.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lv::tools {

CSheetInfo::CSheetInfo(const std::string& programDirectory, Prompt& prompt, Page startPage, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CSheetInfo"));
    setWindowTitle(QStringLiteral("通讯附录"));

    // Made without a parent; addTab below reparents each page to the tab widget, which then owns
    // it.
    pages_ = {new CPagePostNO(programDirectory, prompt), new CPageWorld(programDirectory, prompt),
              new CPageWorldTime(programDirectory, prompt)};
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    for (CLookupPage* page : pages_)
        tabs_->addTab(page, page->title());

    // Plain buttons, none of them default: Enter in the pages' boxes belongs to their
    // searches and lists, not to closing the sheet.
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {ok, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    // A Page value is a tab index because pages_ and the tabs follow the enum's order.
    tabs_->setCurrentIndex(startPage);
    // Called directly because currentChanged is not connected yet.
    page(startPage).ensureInitialised();
    connect(tabs_, &QTabWidget::currentChanged, this, &CSheetInfo::onPageChanged);
}

void CSheetInfo::run(const std::string& programDirectory, Prompt& prompt, Page startPage, QWidget* parent)
{
    // exec blocks until accept or reject; the sheet lives on the stack, so it goes when run
    // returns.
    CSheetInfo sheet(programDirectory, prompt, startPage, parent);
    sheet.exec();
}

CSheetInfo::Page CSheetInfo::currentPage() const { return static_cast<Page>(tabs_->currentIndex()); }

void CSheetInfo::onPageChanged(int index)
{
    // Index -1 comes when there is no current tab; the bounds check keeps pages_ indexing in
    // range.
    if (index >= 0 && index < static_cast<int>(pages_.size()))
        pages_[static_cast<std::size_t>(index)]->ensureInitialised();
}

} // namespace lv::tools
