#include "app/CAddressBookDlg.h"

#include "base/Gbk.h"
#include "book/Settings.h"
#include "settings/CPropertySet.h"
#include "support/FakePrompt.h"
#include "support/GuiInput.h"
#include "support/TempDir.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

// The settings command of the main window: the sheet's OK reaches the window's list,
// its colours, its group box and its skin.
TEST(MainWindowSettingsTest, OkChangesTheListColoursGroupsAndSkin)
{
    test::TempDir dir;
    test::FakePrompt prompt;
    dir.write("book.ctk", gbk("李小明,139,,,,,,lxm@example.com,12345,,,同学,\r\n王五,,,,,,,,,,,朋友,\r\n"));
    CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
    std::vector<int> skins;
    window.loadSkin = [&skins](int style) {
        skins.push_back(style);
        return true;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const ui::grid::GridModel& model = window.grid().model();
    ASSERT_GT(model.GetColumnWidth(book::kColEmail), 0);

    bool sheetSeen = false;
    test::onNextModal<settings::CPropertySet>([&sheetSeen](settings::CPropertySet* sheet) {
        sheetSeen = true;
        sheet->findChild<QListWidget*>("fieldList")->item(book::kColEmail - 1)->setCheckState(Qt::Unchecked);
        sheet->findChild<QRadioButton*>("listStyle3")->click();
        sheet->findChild<QRadioButton*>("windowStyle1")->click();
        sheet->findChild<QTabWidget*>("tabs")->setCurrentIndex(2);
        auto* groups = sheet->findChild<QListWidget*>("groupList");
        groups->setCurrentRow(1);
        sheet->findChild<QPushButton*>("moveDown")->click();
        sheet->findChild<QPushButton*>("ok")->click();
    });
    window.OnCommand(kCmdSettings);
    ASSERT_TRUE(sheetSeen);

    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
    EXPECT_EQ(model.GetColumnWidth(book::kColEmail), 0);
    EXPECT_GT(model.GetColumnWidth(book::kColQQ), 0);
    // The plain scheme: white cells, silver titles.
    EXPECT_EQ(model.GetDefaultCell(false, false).backColour, ui::grid::rgb(255, 255, 255));
    EXPECT_EQ(model.GetDefaultCell(true, false).backColour, ui::grid::rgb(192, 192, 192));
    EXPECT_EQ(skins, std::vector<int>{1});

    auto* box = window.findChild<QComboBox*>("groupBox");
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    EXPECT_EQ(names, (QStringList{"所有人", "朋友", "同学", "同事", "家庭", "亲戚"}));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(book::Settings(dir.path()).uiStyle(), 3);
}

} // namespace
} // namespace lv::app
