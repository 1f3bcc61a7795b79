#include "app/CDialDlg.h"
#include "app/ContactActions.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

struct RecordingTelephony : Telephony {
    std::vector<std::string> destinations;
    // Keeps only the destination and always reports kCallOk, so every click on dial counts as a
    // placed call.
    int requestMakeCall(const std::string& d, const std::string&, const std::string&, const std::string&) override
    {
        destinations.push_back(d);
        return kCallOk;
    }
};

struct DialDlgTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    ui::grid::GridModel grid;
    // Built after dir, prompt and grid because members start in declaration order, so those three
    // already exist.
    book::ContactBook book{grid, prompt, dir.path()};
    RecordingTelephony phone;
    ContactActions actions{book, phone};

    std::unique_ptr<CDialDlg> open(const std::string& number)
    {
        return std::make_unique<CDialDlg>(actions, dir.path(), gbk("张三"), gbk("移动电话"), number);
    }
};

TEST_F(DialDlgTest, TitleCardAndSequences)
{
    auto dlg = open("138-0000-0000");
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("拨叫张三的移动电话"));
    auto* card = dlg->findChild<QCheckBox*>("useCard");
    EXPECT_FALSE(card->isChecked());
    EXPECT_TRUE(dlg->findChild<QLineEdit*>("card")->text().isEmpty());
    EXPECT_TRUE(dlg->findChild<QLineEdit*>("card")->isReadOnly());
    dlg->findChild<QPushButton*>("dial")->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);

    // Edits survive untick and tick; the card comes from the settings file.
    dlg = open("138-0000-0000");
    card = dlg->findChild<QCheckBox*>("useCard");
    card->setChecked(true);
    // Ticking the box fills the read-only card field from the settings in dir. Unticking empties
    // it again, while the edited number is kept.
    EXPECT_EQ(dlg->findChild<QLineEdit*>("card")->text(), QStringLiteral("576,,8,09889947#,,4277"));
    auto* number = dlg->findChild<QLineEdit*>("number");
    number->setText("010-5556666");
    card->setChecked(false);
    EXPECT_TRUE(dlg->findChild<QLineEdit*>("card")->text().isEmpty());
    card->setChecked(true);
    dlg->findChild<QPushButton*>("dial")->click();

    // IsUsedCard=5 ticks the box on open, but CurentCard is empty, so the third destination is
    // just a comma before the number.
    dir.write("lorv.ini", "[ctk]\r\nIsUsedCard=5\r\nCurentCard=\r\n");
    dlg = open("138-0000-0000");
    EXPECT_TRUE(dlg->findChild<QCheckBox*>("useCard")->isChecked());
    dlg->findChild<QPushButton*>("dial")->click();

    EXPECT_EQ(phone.destinations, (std::vector<std::string>{"13800000000", "576,,8,09889947#,,4277,0105556666",
                                                            ",13800000000"}));
}

TEST_F(DialDlgTest, QuitDialsNothingAndHelpAsksForTopicFour)
{
    auto dlg = open("1");
    int topic = 0;
    QWidget* asker = nullptr;
    // The handler receives the topic and the widget that asked, so help can be checked without
    // opening any help.
    dlg->onHelp = [&](int t, QWidget* w) {
        topic = t;
        asker = w;
    };
    dlg->findChild<QPushButton*>("help")->click();
    EXPECT_EQ(topic, 4);
    EXPECT_EQ(asker, dlg.get());
    dlg->findChild<QPushButton*>("quit")->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(phone.destinations.empty());
}

} // namespace
} // namespace lv::app
