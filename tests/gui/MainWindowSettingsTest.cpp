#include "app/CAddressBookDlg.h"

#include "base/Gbk.h"
#include "book/Settings.h"
#include "settings/CPropertySet.h"
#include "support/FakePrompt.h"
#include "support/GuiInput.h"
#include "support/TempDir.h"
#include "ui/CSkinFrame.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::app {
namespace {

// The main window over a book of two, started in the neostyle skin of the themes the
// program comes with.
struct MainWindowSettingsTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<CAddressBookDlg> window;

    void SetUp() override
    {
        dir.write("book.ctk", gbk("李小明,139,,,,,,lxm@example.com,12345,,,同学,\r\n王五,,,,,,,,,,,朋友,\r\n"));
        std::filesystem::create_directory_symlink(std::filesystem::path(LORVANE_SOURCE_DIR) / "skin",
                                                  std::filesystem::path(dir.path()) / "skin");
        window = std::make_unique<CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Opens the settings, lets act work in the sheet, then presses OK.
    void settings(std::function<void(settings::CPropertySet*)> act)
    {
        bool seen = false;
        test::onNextModal<settings::CPropertySet>([&seen, act](settings::CPropertySet* sheet) {
            seen = true;
            act(sheet);
            sheet->findChild<QPushButton*>("ok")->click();
        });
        window->OnCommand(kCmdSettings);
        ASSERT_TRUE(seen);
    }
    int titleHeight() const { return window->contentsMargins().top(); }
};

TEST_F(MainWindowSettingsTest, OkChangesTheListColoursAndGroupsAtOnce)
{
    const ui::grid::GridModel& model = window->grid().model();
    ASSERT_GT(model.GetColumnWidth(book::kColEmail), 0);
    settings([](settings::CPropertySet* sheet) {
        sheet->findChild<QListWidget*>("fieldList")->item(book::kColEmail - 1)->setCheckState(Qt::Unchecked);
        sheet->findChild<QRadioButton*>("listStyle3")->click();
        sheet->findChild<QTabWidget*>("tabs")->setCurrentIndex(2);
        sheet->findChild<QListWidget*>("groupList")->setCurrentRow(1);
        sheet->findChild<QPushButton*>("moveDown")->click();
    });

    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
    EXPECT_EQ(model.GetColumnWidth(book::kColEmail), 0);
    EXPECT_GT(model.GetColumnWidth(book::kColQQ), 0);
    // The plain scheme: white cells, silver titles.
    EXPECT_EQ(model.GetDefaultCell(false, false).backColour, ui::grid::rgb(255, 255, 255));
    EXPECT_EQ(model.GetDefaultCell(true, false).backColour, ui::grid::rgb(192, 192, 192));
    EXPECT_EQ(book::Settings(dir.path()).uiStyle(), 3);

    auto* box = window->findChild<QComboBox*>("groupBox");
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    EXPECT_EQ(names, (QStringList{"所有人", "朋友", "同学", "同事", "家庭", "亲戚"}));
    EXPECT_EQ(box->currentIndex(), 0);
}

// A skin changes at once; the plain window only at the next start.
TEST_F(MainWindowSettingsTest, WindowStyleSkinsNowThePlainWindowNextTime)
{
    ASSERT_EQ(titleHeight(), 28) << "neostyle at start";
    settings([](settings::CPropertySet* sheet) { sheet->findChild<QRadioButton*>("windowStyle1")->click(); });
    EXPECT_EQ(titleHeight(), 30) << "xpstyle";
    settings([](settings::CPropertySet* sheet) { sheet->findChild<QRadioButton*>("windowStyle2")->click(); });
    EXPECT_EQ(titleHeight(), 30);
    EXPECT_EQ(book::Settings(dir.path()).skinStyle(), 2);
    EXPECT_TRUE(ui::CSkinFrame::of(*window)->attached());
}

} // namespace
} // namespace lv::app
