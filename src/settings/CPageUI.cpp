/*
 * Builds the interface settings page and moves values between its controls and an InterfacePage
 * model. OnInitPage has the model read the contact table and settings, then fills a checkable
 * field list and two groups of radio buttons. OnOK copies the controls back into the model, has it
 * write its keys, and then applies a skin at once unless the plain window was chosen. The radio
 * buttons are kept in arrays indexed by style number, so the position of the checked button is the
 * style itself.
 */
#include "settings/CPageUI.h"

#include "ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lv::settings {

CPageUI::CPageUI(book::ContactBook& book, std::function<bool(int windowStyle)> loadSkin, QWidget* parent)
    : CPropertyPage(QStringLiteral("界面设置"), parent), page_(book), loadSkin_(std::move(loadSkin))
{
    setObjectName(QStringLiteral("CPageUI"));

    auto* fieldFrame = new QGroupBox(QStringLiteral("显示 / 隐藏字段"), this);
    fields_ = new QListWidget(fieldFrame);
    fields_->setObjectName(QStringLiteral("fieldList"));
    auto* fieldLayout = new QVBoxLayout(fieldFrame);
    fieldLayout->addWidget(fields_);

    auto* listFrame = new QGroupBox(QStringLiteral("通讯录列表风格"), this);
    auto* listLayout = new QVBoxLayout(listFrame);
    const QString listNames[kListStyleCount] = {QStringLiteral("现代型(默认)"), QStringLiteral("浪漫型"),
                                                QStringLiteral("环保型"),       QStringLiteral("朴实型"),
                                                QStringLiteral("华丽型"),       QStringLiteral("古典型")};
    for (int i = 0; i < kListStyleCount; ++i) {
        auto* b = new QRadioButton(listNames[i], listFrame);
        b->setObjectName(QStringLiteral("listStyle%1").arg(i));
        listLayout->addWidget(b);
        // The array slot equals the style number, which OnInitPage and listStyle rely on to map
        // between buttons and styles.
        listStyles_[static_cast<std::size_t>(i)] = b;
    }

    auto* windowFrame = new QGroupBox(QStringLiteral("主窗口界面风格"), this);
    auto* windowLayout = new QVBoxLayout(windowFrame);
    const QString windowNames[kWindowStyleCount] = {QStringLiteral("现代型"), QStringLiteral("XP型"),
                                                    QStringLiteral("传统型")};
    for (int i = 0; i < kWindowStyleCount; ++i) {
        auto* b = new QRadioButton(windowNames[i], windowFrame);
        b->setObjectName(QStringLiteral("windowStyle%1").arg(i));
        windowStyles_[static_cast<std::size_t>(i)] = b;
        // Only the plain window style gets a row with the "next run" note beside it, because OnOK
        // applies a skin at once but never applies the plain window.
        if (i != kPlainWindowStyle) {
            windowLayout->addWidget(b);
            continue;
        }
        auto* row = new QHBoxLayout;
        row->addWidget(b);
        auto* note = new QLabel(QStringLiteral("(下次运行生效)"), windowFrame);
        note->setObjectName(QStringLiteral("nextRunNote"));
        row->addWidget(note);
        row->addStretch(1);
        windowLayout->addLayout(row);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(listFrame);
    right->addWidget(windowFrame);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the field list all spare width; the style groups keep their natural
    // size.
    layout->addWidget(fieldFrame, 1);
    layout->addLayout(right);
}

void CPageUI::OnInitPage()
{
    // The model is read again each time this runs, so the controls show the table and the settings
    // as they are when the page is first shown.
    page_.Load();
    fields_->clear();
    // Item row i matches model field i, which OnOK relies on when it passes row numbers to
    // setShown.
    for (const InterfacePage::Field& f : page_.fields()) {
        auto* item = new QListWidgetItem(ui::gbkToQString(f.title), fields_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(f.shown ? Qt::Checked : Qt::Unchecked);
    }
    // Load clamps both styles into range, so each index names an existing button.
    listStyles_[static_cast<std::size_t>(page_.listStyle())]->setChecked(true);
    windowStyles_[static_cast<std::size_t>(page_.windowStyle())]->setChecked(true);
}

int CPageUI::listStyle() const
{
    // Returns 0 when no button is checked, which is the case before OnInitPage has run.
    for (int i = 0; i < kListStyleCount; ++i)
        if (listStyles_[static_cast<std::size_t>(i)]->isChecked())
            return i;
    return 0;
}

void CPageUI::OnOK()
{
    // Rows past the model's field count are ignored by setShown.
    for (int i = 0; i < fields_->count(); ++i)
        page_.setShown(i, fields_->item(i)->checkState() == Qt::Checked);
    page_.setListStyle(listStyle());
    // If no window button is checked, the model keeps the style it loaded.
    for (int i = 0; i < kWindowStyleCount; ++i)
        if (windowStyles_[static_cast<std::size_t>(i)]->isChecked())
            page_.setWindowStyle(i);
    // Settings writes report nothing: a read-only folder keeps its old settings.
    (void)page_.Accept();
    // The plain window needs a fresh start; a skin goes on now.
    if (page_.windowStyle() != kPlainWindowStyle && loadSkin_)
        (void)loadSkin_(page_.windowStyle());
}

} // namespace lv::settings
