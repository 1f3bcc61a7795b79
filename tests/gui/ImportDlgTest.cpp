// The import dialog's choices: its opening state, what each kind of file enables, and
// what it hands the main window.

#include "exchange/CImportDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::exchange {
namespace {

// Each helper finds a control by its object name, so a renamed child makes the helper return null
// and the test that uses it crash.
struct ImportDlgTest : ::testing::Test {
    CImportDlg dialog;

    QListWidget* types() { return dialog.findChild<QListWidget*>("types"); }
    QPushButton* importButton() { return dialog.findChild<QPushButton*>("import"); }
    QCheckBox* defaultFile() { return dialog.findChild<QCheckBox*>("defaultFile"); }
    QRadioButton* replace() { return dialog.findChild<QRadioButton*>("replace"); }
    QRadioButton* append() { return dialog.findChild<QRadioButton*>("append"); }
    QString help() { return dialog.findChild<QLabel*>("help")->text(); }
    // Selecting the item directly, without a click, still sends the selection change the dialog
    // reacts to.
    void choose(int row) { types()->item(row)->setSelected(true); }
};

TEST_F(ImportDlgTest, OpensWithNoTypeAndNothingToImport)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Focus can make row 0 current without selecting it. type() must still be empty, because only
    // a selection counts as a choice.
    types()->setFocus(); // a focused list makes a row current: that is no choice
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("导入通讯录文件"));
    ASSERT_EQ(types()->count(), 3);
    EXPECT_EQ(types()->item(0)->text(), QStringLiteral("lorv备份文件(*.bak)"));
    EXPECT_EQ(types()->item(1)->text(), QStringLiteral("点分格式文件(*.csv)"));
    EXPECT_EQ(types()->item(2)->text(), QStringLiteral("vCard通讯录文件(*.vcf)"));
    // With no type chosen, Import and the default-file box start disabled, and Append starts
    // checked.
    EXPECT_FALSE(dialog.type());
    EXPECT_FALSE(importButton()->isEnabled());
    EXPECT_FALSE(defaultFile()->isEnabled());
    EXPECT_TRUE(append()->isChecked());
    EXPECT_EQ(help(), QStringLiteral("请在左边的列表中选择导入的文件类型，然后按导入按钮"));
    auto* note = dialog.findChild<QLabel*>("note");
    EXPECT_EQ(note->text(), QStringLiteral("1.导入时,视导入文件类型而定,导入文件的\n  未知部分字段信息将以备注的方式加入.\n\n"
                                           " 2.建议您从其他通讯录导入时，只导入本通\n   讯录存在的字段内容."));
    // The note text is drawn in red through its foreground role.
    EXPECT_EQ(note->palette().color(note->foregroundRole()), QColor(Qt::red));
}

TEST_F(ImportDlgTest, EachTypeSetsItsHelpAndControls)
{
    struct Case {
        int row;
        const char* helpStart;
        bool defaultFileEnabled;
        bool appendEnabled;
        ImportMode mode;
    };
    // Replace is picked before each choice: choosing a type selects append again,
    // except a backup, which always replaces.
    const Case cases[] = {
        {1, "点分格式文件(*.csv)是一种常见的", false, true, ImportMode::Append},
        {0, "lorv备份文件(*.bak)指的是", false, false, ImportMode::Replace},
        {2, "vCard通讯录文件(*.vcf)是", true, true, ImportMode::Append},
        {0, "lorv备份文件(*.bak)指的是", false, false, ImportMode::Replace},
        {1, "点分格式文件(*.csv)是一种常见的", false, true, ImportMode::Append},
    };
    // The rows are visited in an order that moves both into and out of a backup, so resets are
    // seen in both directions. Only the vCard row enables the default-file box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Replace is checked first, so a mode of Append afterwards proves that the choice itself
        // reset it.
        replace()->setChecked(true);
        choose(c.row);
        // This cast relies on ImportType's values matching the list rows 0 to 2.
        EXPECT_EQ(dialog.type(), static_cast<ImportType>(c.row));
        EXPECT_TRUE(help().startsWith(QString::fromUtf8(c.helpStart))) << help().toStdString();
        EXPECT_TRUE(importButton()->isEnabled());
        EXPECT_EQ(defaultFile()->isEnabled(), c.defaultFileEnabled);
        EXPECT_EQ(append()->isEnabled(), c.appendEnabled);
        EXPECT_EQ(dialog.mode(), c.mode);
    }
}

TEST_F(ImportDlgTest, EveryHelpTextFitsWithoutSqueezingTheNote)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>("help");
    auto* note = dialog.findChild<QLabel*>("note");
    // Each choice replaces the help text, and both labels are measured after every change.
    for (int row : {2, 1, 0}) {
        SCOPED_TRACE(row);
        choose(row);
        // The layout resizes through posted events, so the sizes are final only after these are
        // handled.
        QApplication::processEvents();
        // The help label must be at least as tall as its wrapped text needs at its current width.
        // The note must keep its full preferred height.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_GE(note->height(), note->sizeHint().height());
    }
}

TEST_F(ImportDlgTest, ImportHandsOverTheChoicesAndQuitDoesNot)
{
    choose(2);
    defaultFile()->setChecked(true);
    replace()->setChecked(true);
    // The choices can still be read after the dialog closes. Row 2 gives ImportType::AddressBook.
    importButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.type(), ImportType::AddressBook);
    EXPECT_TRUE(dialog.defaultFile());
    EXPECT_EQ(dialog.mode(), ImportMode::Replace);

    // A separate dialog tests Quit with nothing chosen.
    CImportDlg other;
    other.findChild<QPushButton*>("quit")->click();
    EXPECT_EQ(other.result(), QDialog::Rejected);
}

TEST_F(ImportDlgTest, AChosenTypeCannotBeClickedAway)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    choose(1);
    const QRect row = types()->visualItemRect(types()->item(1));
    // A Ctrl-click on a selected row would normally clear the selection in a list that allows it.
    // The dialog must keep the choice and the enabled Import button.
    QTest::mouseClick(types()->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    EXPECT_EQ(dialog.type(), ImportType::Csv);
    EXPECT_TRUE(importButton()->isEnabled());
}

} // namespace
} // namespace lv::exchange
