/*
 * Builds the area-code and postcode lookup page. Three radio buttons choose which column the
 * global search looks in, and a combo box of region names filters the table by region. The table
 * file is read lazily through ensureLoaded, from a search or a region choice. Its flag is set
 * before the read, so a failed read is not tried again. OnInitPage fills the region list and shows
 * the titles of every column but the first before any records exist.
 */
#include "tools/CPagePostNO.h"

#include "tools/LookupFiles.h"
#include "ui/QtText.h"
#include "ui/WaitCursor.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QRadioButton>

namespace lv::tools {

CPagePostNO::CPagePostNO(const std::string& programDirectory, Prompt& prompt, QWidget* parent)
    : CLookupPage(QStringLiteral("国内邮编区号查询"), programDirectory, kPostNoFile, prompt, parent)
{
    setObjectName(QStringLiteral("CPagePostNO"));
    fitGridWidth(kPostNoWidths);
    byName_ = new QRadioButton(QStringLiteral("按地区名"), this);
    byName_->setObjectName(QStringLiteral("byName"));
    byAreaCode_ = new QRadioButton(QStringLiteral("按区号"), this);
    byAreaCode_->setObjectName(QStringLiteral("byAreaCode"));
    byPostcode_ = new QRadioButton(QStringLiteral("按邮编号"), this);
    byPostcode_->setObjectName(QStringLiteral("byPostcode"));
    byName_->setChecked(true);

    regionList_ = new QComboBox(this);
    regionList_->setObjectName(QStringLiteral("regionList"));
    regionList_->setMaxVisibleItems(17);

    layOut({byName_, byAreaCode_, byPostcode_}, QStringLiteral("按地区索引："), regionList_);

    connect(regionList_, &QComboBox::activated, this, &CPagePostNO::OnRegionChosen);
}

void CPagePostNO::OnInitPage()
{
    for (std::string_view region : kRegionNames)
        regionList_->addItem(QString::fromUtf8(region.data(), static_cast<qsizetype>(region.size())));
    // Leaves the box blank, so no region looks chosen until the user picks one.
    regionList_->setCurrentIndex(-1);
    // Until the file is read, the three shown columns' titles and no records.
    table_.ShowTitles(std::span(kPostNoTitles).subspan(1), std::span(kPostNoWidths).subspan(1));
}

void CPagePostNO::ensureLoaded()
{
    if (loaded_)
        return;
    // Set before the read, so a file that cannot be read is tried once only; loadTable's result is
    // dropped.
    loaded_ = true;
    (void)loadTable(kPostNoWidths);
}

int CPagePostNO::searchedColumn() const
{
    if (byAreaCode_->isChecked())
        return 2;
    if (byPostcode_->isChecked())
        return 3;
    return 1;
}

void CPagePostNO::OnSearch()
{
    // The load step goes to runSearch as a callback instead of running here; choosing 按区号, for
    // example, searches column 2.
    runSearch(searchedColumn(), [this] { ensureLoaded(); });
}

void CPagePostNO::OnRegionChosen(int index)
{
    // The busy cursor lasts to the end of the scope, covering both a first read of the file and
    // the filter.
    const ui::WaitCursor wait;
    ensureLoaded();
    // Index -1 means no item; the table is still loaded but nothing is filtered.
    if (index >= 0)
        (void)table_.RegionFilter(ui::qStringToGbk(regionList_->itemText(index)));
}

} // namespace lv::tools
