/*
 * Edits the list of phone-card dial sequences through a PhoneCardsPage, which holds the cards, the
 * selection, the card in use and the use flag. Add and Modify hand the cardDialog callable to the
 * page, and every change is followed by a redraw. showCards rebuilds the list with signals
 * blocked, while showCurrent updates the current-card field and the check box. OnInitPage loads
 * the page and draws both parts; OnOK commits through Accept.
 */
#include "settings/CPagePhone.h"

#include "settings/CPhoneCardDlg.h"
#include "ui/DialogButton.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lv::settings {

// prompt_ is kept for the card dialog, which reports through it.
CPagePhone::CPagePhone(std::string programDirectory, Prompt& prompt, QWidget* parent)
    : CPropertyPage(QStringLiteral("电话卡设置"), parent), page_(std::move(programDirectory)), prompt_(prompt)
{
    setObjectName(QStringLiteral("CPagePhone"));
    // The default dialog is modal and parented to the page, and receives the prompt. It returns
    // the edited sequence, or nullopt when cancelled.
    cardDialog = [this](const std::string& initial) -> std::optional<std::string> {
        CPhoneCardDlg dialog(initial, prompt_, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.sequence();
    };

    auto* listFrame = new QGroupBox(QStringLiteral("电话卡列表"), this);
    list_ = new QListWidget(listFrame);
    list_->setObjectName(QStringLiteral("cardList"));
    QPushButton* add = ui::dialogButton(QStringLiteral("添加"), "tb-new", "addCard", listFrame);
    QPushButton* modify = ui::dialogButton(QStringLiteral("修改"), "m-modify", "modifyCard", listFrame);
    QPushButton* remove = ui::dialogButton(QStringLiteral("删除"), "m-delete", "deleteCard", listFrame);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add, modify, remove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* listLayout = new QHBoxLayout(listFrame);
    listLayout->addWidget(list_, 1);
    listLayout->addLayout(buttons);

    auto* currentFrame = new QGroupBox(QStringLiteral("目前电话卡"), this);
    current_ = new QLineEdit(currentFrame);
    current_->setObjectName(QStringLiteral("currentCard"));
    current_->setReadOnly(true);
    use_ = new QCheckBox(QStringLiteral("使用"), currentFrame);
    use_->setObjectName(QStringLiteral("useCard"));
    auto* currentLayout = new QHBoxLayout(currentFrame);
    currentLayout->addWidget(current_, 1);
    currentLayout->addWidget(use_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listFrame, 1);
    layout->addWidget(currentFrame);

    connect(add, &QPushButton::clicked, this, [this] {
        page_.Add(cardDialog);
        showCards();
    });
    connect(modify, &QPushButton::clicked, this, [this] {
        page_.Modify(cardDialog);
        showCards();
    });
    // Delete redraws the current card too, while Add and Modify redraw only the list; the blocked
    // rebuild in showCards sends no row change that would redraw it.
    connect(remove, &QPushButton::clicked, this, [this] {
        page_.Delete();
        showCards();
        showCurrent();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        page_.Select(row);
        showCurrent();
    });
    // clicked fires only on a user click, never on the setChecked in showCurrent. Because
    // ToggleUse flips the flag instead of setting it, reacting to toggled would flip it again on
    // every redraw.
    connect(use_, &QCheckBox::clicked, this, [this] { page_.ToggleUse(); });
}

void CPagePhone::OnInitPage()
{
    page_.Load();
    showCards();
    showCurrent();
}

void CPagePhone::showCards()
{
    // Blocks currentRowChanged while clear() and setCurrentRow run, so rebuilding the list does
    // not call Select or showCurrent.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const std::string& card : page_.cards())
        list_->addItem(ui::gbkToQString(card));
    list_->setCurrentRow(page_.selection());
}

void CPagePhone::showCurrent()
{
    current_->setText(ui::gbkToQString(page_.currentCard()));
    use_->setChecked(page_.used());
}

// Accept's result is discarded.
void CPagePhone::OnOK() { (void)page_.Accept(); }

} // namespace lv::settings
