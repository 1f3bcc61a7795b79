/*
 * Builds the international dialling-code page. Two radio buttons pick the column for the global
 * search, and a line edit filters the table by name prefix at each change of its text. Unlike the
 * postcode page, the file is read as soon as OnInitPage runs.
 */
#include "tools/CPageWorld.h"

#include "tools/LookupFiles.h"
#include "ui/QtText.h"
#include "ui/grid/CGridCtrl.h"

#include <QLineEdit>
#include <QRadioButton>

namespace lv::tools {

CPageWorld::CPageWorld(const std::string& programDirectory, Prompt& prompt, QWidget* parent)
    : CLookupPage(QStringLiteral("国际电话代号查询"), programDirectory, kPhoneNoFile, prompt, parent)
{
    setObjectName(QStringLiteral("CPageWorld"));
    fitGridWidth(kPhoneNoWidths);
    byCountry_ = new QRadioButton(QStringLiteral("按国家或地区"), this);
    byCountry_->setObjectName(QStringLiteral("byCountry"));
    byDialCode_ = new QRadioButton(QStringLiteral("按电话代号"), this);
    byDialCode_->setObjectName(QStringLiteral("byDialCode"));
    byCountry_->setChecked(true);
    indexEdit_ = new QLineEdit(this);
    indexEdit_->setObjectName(QStringLiteral("indexEdit"));

    layOut({byCountry_, byDialCode_}, QStringLiteral("按国家或地区索引："), indexEdit_);

    connect(indexEdit_, &QLineEdit::textChanged, this, &CPageWorld::OnIndexChanged);
}

void CPageWorld::OnInitPage()
{
    // The titles stay when the file cannot be read: an empty table, not a blank grid.
    table_.ShowTitles(kPhoneNoTitles, kPhoneNoWidths);
    (void)loadTable(kPhoneNoWidths);
}

void CPageWorld::OnSearch()
{
    // The dial-code choice searches column 2; the other choice searches the place column.
    runSearch(byDialCode_->isChecked() ? 2 : kPlaceColumn);
}

void CPageWorld::OnIndexChanged(const QString& text)
{
    // Each change filters again and moves the focus to the row PrefixFilter returns; the text is
    // converted to GBK before matching.
    showFocusRow(table_.PrefixFilter(ui::qStringToGbk(text)));
}

} // namespace lv::tools
