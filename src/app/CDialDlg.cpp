/*
 * Builds a dialog that dials one number of a contact, with the number in an editable line field.
 * The card box starts ticked, and the card in use shows in a read-only field, when the settings
 * say a card is used. Ticking or unticking the box later refreshes that field from the settings or
 * clears it. Pressing 拨号 hands the tick, the contact's name and the field's current text to
 * ContactActions::Dial and closes the dialog as accepted. 退出 rejects it.
 */
#include "app/CDialDlg.h"

#include "app/ContactActions.h"
#include "book/Settings.h"
#include "ui/QtText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

CDialDlg::CDialDlg(ContactActions& actions, std::string programDirectory, const std::string& contactName,
                   const std::string& numberTitle, const std::string& number, QWidget* parent)
    : QDialog(parent), actions_(actions), programDir_(std::move(programDirectory)), contactName_(contactName)
{
    setObjectName("dialDialog");
    setWindowTitle(QStringLiteral("拨叫") + ui::gbkToQString(contactName) + QStringLiteral("的") +
                   ui::gbkToQString(numberTitle));

    number_ = new QLineEdit(ui::gbkToQString(number), this);
    number_->setObjectName("number");
    auto* frame = new QGroupBox(QStringLiteral("拨叫号码："), this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(number_);

    useCard_ = new QCheckBox(QStringLiteral("使用电话卡"), this);
    useCard_->setObjectName("useCard");
    card_ = new QLineEdit(this);
    card_->setObjectName("card");
    card_->setReadOnly(true);
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(useCard_);
    cardRow->addWidget(card_, 1);
    frameLayout->addLayout(cardRow);

    auto* dial = new QPushButton(QIcon(QStringLiteral(":/app/b-dial.svg")), QStringLiteral("拨号"), this);
    dial->setObjectName("dial");
    dial->setDefault(true);
    auto* help = new QPushButton(QIcon(QStringLiteral(":/app/b-help.svg")), QStringLiteral("帮助"), this);
    help->setObjectName("help");
    help->setAutoDefault(false);
    auto* quit = new QPushButton(QIcon(QStringLiteral(":/app/b-exit.svg")), QStringLiteral("退出"), this);
    quit->setObjectName("quit");
    quit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(dial);
    buttons->addWidget(help);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    const book::Settings settings(programDir_);
    if (settings.isUsedCard()) {
        useCard_->setChecked(true);
        card_->setText(ui::gbkToQString(settings.currentCard()));
    }
    // Connected only after the initial tick above, so setting the box from the settings does not
    // read the settings a second time through onCardToggled.
    connect(useCard_, &QCheckBox::toggled, this, &CDialDlg::onCardToggled);
    connect(dial, &QPushButton::clicked, this, &CDialDlg::onDial);
    connect(help, &QPushButton::clicked, this, [this] {
        // With no handler set, the button does nothing.
        if (onHelp)
            onHelp(4, this);
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

std::string CDialDlg::number() const { return ui::qStringToGbk(number_->text()); }
bool CDialDlg::useCard() const { return useCard_->isChecked(); }
std::string CDialDlg::cardShown() const { return ui::qStringToGbk(card_->text()); }

void CDialDlg::onCardToggled(bool on)
{
    // Reads the current card again on each tick, so a change made to the settings since the dialog
    // opened shows here; unticking leaves the field empty.
    card_->setText(on ? ui::gbkToQString(book::Settings(programDir_).currentCard()) : QString());
}

void CDialDlg::onDial()
{
    // Only the tick is passed, not the text of the card field.
    actions_.Dial(useCard(), contactName_, number());
    accept();
}

} // namespace lv::app
