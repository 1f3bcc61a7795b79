/*
 * Lets the user give each group a business-card background style through a CardStylePage. Choosing
 * a row selects that group in the page, and choosing a style applies it. After either step the
 * thumbnail is redrawn from the page's shownStyle, so it follows whichever of the two happened
 * last. OnInitPage loads the page and refills the group list; OnOK commits through Accept.
 */
#include "settings/CPageSetCard.h"

#include "tools/CardPictures.h"
#include "ui/QtText.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace lv::settings {

CPageSetCard::CPageSetCard(std::string programDirectory, QWidget* parent)
    : CPropertyPage(QStringLiteral("名片设置"), parent), page_(std::move(programDirectory))
{
    setObjectName(QStringLiteral("CPageSetCard"));

    auto* groupFrame = new QGroupBox(QStringLiteral("当前的组别有:"), this);
    groups_ = new QListWidget(groupFrame);
    groups_->setObjectName(QStringLiteral("cardGroupList"));
    auto* groupLayout = new QVBoxLayout(groupFrame);
    groupLayout->addWidget(groups_);

    auto* thumbnailFrame = new QGroupBox(QStringLiteral("当前名片背景样式："), this);
    thumbnail_ = new QLabel(thumbnailFrame);
    thumbnail_->setObjectName(QStringLiteral("thumbnail"));
    // The label is fixed to the thumbnail size that tools::cardThumbnail produces.
    thumbnail_->setFixedSize(tools::kCardThumbnailSize);
    auto* thumbnailLayout = new QHBoxLayout(thumbnailFrame);
    thumbnailLayout->addStretch(1);
    thumbnailLayout->addWidget(thumbnail_);
    thumbnailLayout->addStretch(1);

    auto* styleFrame = new QGroupBox(QStringLiteral("更改名片背景样式"), this);
    styleBox_ = new QComboBox(styleFrame);
    styleBox_->setObjectName(QStringLiteral("styleBox"));
    // Item s carries its style number s as data, and its text is the GBK style name converted for
    // display.
    for (int s = 0; s < kCardStyleCount; ++s)
        styleBox_->addItem(ui::gbkToQString(cardStyleName(s)), s);
    auto* styleLayout = new QVBoxLayout(styleFrame);
    styleLayout->addWidget(styleBox_);

    auto* side = new QVBoxLayout;
    side->addWidget(thumbnailFrame);
    side->addWidget(styleFrame);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(groupFrame, 1);
    layout->addLayout(side);

    connect(groups_, &QListWidget::currentRowChanged, this, [this](int row) {
        page_.Select(row);
        showThumbnail();
    });
    // activated fires only on a user choice. The style number is read from the item data, not
    // taken from the row.
    connect(styleBox_, &QComboBox::activated, this, [this](int index) {
        page_.ChooseStyle(styleBox_->itemData(index).toInt());
        showThumbnail();
    });
}

void CPageSetCard::OnInitPage()
{
    page_.Load();
    groups_->clear();
    for (const CardStylePage::Group& g : page_.groups())
        groups_->addItem(ui::gbkToQString(g.name));
    // Index -1 leaves the combo showing no style until the user picks one, so the thumbnail alone
    // shows the current style.
    styleBox_->setCurrentIndex(-1);
    showThumbnail();
}

void CPageSetCard::showThumbnail()
{
    // The picture is built from the program directory and the style the page reports as shown.
    thumbnail_->setPixmap(tools::cardThumbnail(page_.programDirectory(), page_.shownStyle()));
}

void CPageSetCard::OnOK() { (void)page_.Accept(); }

} // namespace lv::settings
