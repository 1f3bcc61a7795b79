// Import, backup, export and frequent contacts started from the main window, with
// their dialogs answered as a user would and the table checked afterwards.

#include "app/CAddressBookDlg.h"
#include "app/CUsualDlg.h"
#include "base/Gbk.h"
#include "exchange/CExportDlg.h"
#include "exchange/CImportDlg.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/WorkProgress.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace lv::app {
namespace {

// Each test builds its window through open(). The fake prompt hands back the entries queued in
// files to each file chooser, keeps each chooser request in choices and each message in shown.
// viewed logs the mode and row of every record dialog the window asks for.
struct MainWindowExchangeTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    std::unique_ptr<CAddressBookDlg> window;
    std::vector<std::pair<RecordMode, int>> viewed;

    // The book is written GBK-encoded before the window is built over the directory. The record
    // dialog is swapped for a stub that logs the mode and row and returns Rejected, so no modal
    // record window ever halts a test.
    void open(const std::string& utf8Book)
    {
        dir.write("book.ctk", gbk(utf8Book));
        window = std::make_unique<CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->recordDialog = [this](book::ContactBook&, RecordEditing&, ContactActions&, RecordMode mode, int row,
                                      QWidget*) {
            viewed.emplace_back(mode, row);
            return int(QDialog::Rejected);
        };
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Each line is 人 and its number followed by twelve commas, so thirteen fields. For example,
    // contacts(2) gives a model of three rows, since row 0 is the title row.
    static std::string contacts(int count)
    {
        std::string out;
        for (int i = 1; i <= count; ++i)
            out += "人" + std::to_string(i) + ",,,,,,,,,,,,\r\n";
        return out;
    }
    ui::grid::GridModel& model() { return window->grid().model(); }
    // Grid text is passed through toUtf8 so tests can compare it with UTF-8 literals.
    std::string cell(int row, int col) { return toUtf8(model().GetCellText(row, col)); }
    QString pane(int i) { return window->findChild<QLabel*>(QStringLiteral("pane%1").arg(i))->text(); }

    // Runs the import command, choosing the type, the mode and "默认文件" in its dialog.
    void import(int type, exchange::ImportMode mode, bool defaultFile = false)
    {
        // The answer is queued before OnCommand blocks in the modal dialog, so it runs inside that
        // dialog's event loop once the dialog is the active modal widget. An ASSERT here leaves
        // only the lambda.
        QTimer::singleShot(0, [=] {
            auto* dlg = qobject_cast<exchange::CImportDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // In these tests type 0 is used for a backup file, 1 for CSV and 2 for vCard.
            dlg->findChild<QListWidget*>("types")->item(type)->setSelected(true);
            dlg->findChild<QCheckBox*>("defaultFile")->setChecked(defaultFile);
            dlg->findChild<QRadioButton*>(mode == exchange::ImportMode::Replace ? "replace" : "append")
                ->setChecked(true);
            dlg->findChild<QPushButton*>("import")->click();
        });
        // Returns only after the dialog closes and the import ends, so callers check the table
        // straight after.
        window->OnCommand(kCmdImport);
    }
};

TEST_F(MainWindowExchangeTest, AVCardAppendedBehindTenContactsIsNumberedElevenWithItsGroupIcon)
{
    // Written before open so the window starts with these icon settings.
    dir.write("lorv.ini", "[ctk]\r\nGroup Icon Index=0|0|3|0|0|0\r\n"); // 朋友 has icon 3
    open(contacts(10));
    const std::string vcf = dir.write("friends.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:林小雨\r\n"
                                                     "TEL;TYPE=CELL:13911112222\r\nCATEGORIES:朋友\r\n"
                                                     "NOTE:大学室友\r\nEND:VCARD\r\n");
    // The next file chooser returns this path.
    prompt.files = {vcf};
    import(2, exchange::ImportMode::Append);

    // The title row, ten contacts and the imported card.
    ASSERT_EQ(model().GetRowCount(), 12);
    EXPECT_EQ(cell(11, 0), "11");
    EXPECT_EQ(cell(11, 1), "林小雨");
    EXPECT_EQ(cell(11, 2), "13911112222");
    // The card's NOTE lands in the remark column behind a label and with a trailing tab.
    EXPECT_EQ(cell(11, 11), "备注:大学室友\t");
    // rfind from position 0 is a starts-with test on the filter the chooser was given.
    EXPECT_EQ(toUtf8(prompt.choices.at(0).filter).rfind("vCard文件(*.vcf)|*.vcf|", 0), 0u);
    // The window's panes, the lamp's text and the icons follow the import.
    EXPECT_EQ(pane(1), QStringLiteral(" 总共11条记录"));
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    EXPECT_EQ(cell(11, book::kColGroup), "朋友");
    EXPECT_EQ(model().GetItemImage(11, book::kColName), 3);
    EXPECT_GT(model().GetColumnWidth(book::kColRemark), 0);
}

TEST_F(MainWindowExchangeTest, ACsvReplacingTheTableNumbersFromOne)
{
    open(contacts(3));
    // The header maps 姓 and 名 into one name and 附注 into the remark, which gets three leading
    // spaces.
    prompt.files = {dir.write("x.csv", gbk("姓,名,手机,附注\r\n王,小二,138,好人\r\n"))};
    import(1, exchange::ImportMode::Replace);
    // Replace drops the three contacts, leaving the title row plus one.
    ASSERT_EQ(model().GetRowCount(), 2);
    EXPECT_EQ(cell(1, 0), "1");
    EXPECT_EQ(cell(1, 1), "王小二");
    EXPECT_EQ(cell(1, 11), "   好人");
    EXPECT_FALSE(window->book().placeholder());
    EXPECT_EQ(pane(1), QStringLiteral(" 总共1条记录"));
}

TEST_F(MainWindowExchangeTest, ACancelledChooserChangesNoRowButStillMarksTheBook)
{
    open(contacts(2));
    ASSERT_EQ(pane(0), QStringLiteral("  通讯录已保存，请浏览"));
    // The chooser is answered with nothing, as when the user cancels it.
    prompt.files = {std::nullopt};
    import(1, exchange::ImportMode::Replace);
    // The title row plus the two contacts, untouched.
    EXPECT_EQ(model().GetRowCount(), 3);
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(MainWindowExchangeTest, TheDefaultAddressBookIsReadWithoutAChooser)
{
    // A desktop with no address book at all: nothing is deleted or added.
    const std::string home = dir.file("home");
    // HOME and XDG_DATA_HOME point into the temp dir with an empty share directory, so the default
    // source holds no contacts.
    const std::string xdg = dir.file("home/.local/share");
    std::filesystem::create_directories(xdg);
    const QByteArray oldHome = qgetenv("HOME");
    // The optional keeps unset apart from empty, so the restore below can unset the variable
    // again.
    const std::optional<QByteArray> oldXdg =
        qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME")) : std::nullopt;
    qputenv("HOME", home.c_str());
    qputenv("XDG_DATA_HOME", xdg.c_str());
    open(contacts(2));
    import(2, exchange::ImportMode::Replace, true);
    // Restored right after the import, before the checks, so later tests in the process see the
    // original environment.
    qputenv("HOME", oldHome);
    if (oldXdg)
        qputenv("XDG_DATA_HOME", *oldXdg);
    else
        qunsetenv("XDG_DATA_HOME");
    // No chooser was opened, and Replace with nothing read kept both rows.
    EXPECT_TRUE(prompt.choices.empty());
    EXPECT_EQ(model().GetRowCount(), 3);
    EXPECT_EQ(cell(2, 1), "人2");
}

TEST_F(MainWindowExchangeTest, BackupThenRestoreGivesTheRowsBackAndTheBookStaysModified)
{
    open("甲,1,,,,,,,,,,朋友,\r\n乙,,2,,,,,,,,,,\r\n");
    // The edit is made before the backup so the restore can show that it came back from the backup
    // file.
    model().SetCellText(2, book::kColRemark, gbk("改过"));
    window->book().SetModified();
    const std::string backup = dir.file("通讯录备份文件(2003年3月5日).bak");
    prompt.files = {backup};
    window->OnCommand(kCmdBackup);
    EXPECT_EQ(toUtf8(prompt.choices.at(0).title), "备份通讯录到...");
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"备份通讯录成功！\n备份文件的位置:" + backup});
    // A backup does not count as saving.
    EXPECT_EQ(pane(0), QStringLiteral("  通讯录已修改，请保存"));
    // No wait cursor is left behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // After the backup the table changes: row 1 is deleted and the remaining row is renamed.
    model().DeleteRow(1);
    model().SetCellText(1, book::kColName, gbk("别人"));
    prompt.files = {backup};
    import(0, exchange::ImportMode::Append); // a backup replaces whatever was picked
    // The two backed-up rows plus the title row. The deleted and renamed rows are gone, and the
    // remark edited before the backup is back.
    ASSERT_EQ(model().GetRowCount(), 3);
    EXPECT_EQ(cell(1, 0) + cell(1, 1) + cell(1, 12), "1甲朋友");
    EXPECT_EQ(cell(2, 0) + cell(2, 1) + cell(2, 11), "2乙改过");

    prompt.shown.clear();
    // Cancelling the backup chooser shows no message.
    prompt.files = {std::nullopt};
    window->OnCommand(kCmdBackup);
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(MainWindowExchangeTest, CancellingALongImportKeepsTheRowsAddedSoFar)
{
    // A header of 姓名, then 300000 names n0, n1 and so on.
    std::string csv = "姓名\r\n";
    for (int i = 0; i < 300000; ++i)
        csv += "n" + std::to_string(i) + "\r\n";
    prompt.files = {dir.write("big.csv", csv)};
    open(contacts(1));
    // A zero delay makes the progress dialog appear at once. The default is put back after the
    // import.
    ui::WorkProgress::setShowAfter(0);
    bool seen = false;
    QTimer cancel;
    // Cancels any visible workProgress dialog and notes that one was seen.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (auto* progress : window->findChildren<QProgressDialog*>("workProgress"))
            if (progress->isVisible()) {
                seen = true;
                progress->cancel();
            }
    });
    // An interval of 0 makes the timer fire whenever the event loop runs while it is active.
    cancel.start(0);
    import(1, exchange::ImportMode::Append);
    ui::WorkProgress::setShowAfter(ui::WorkProgress::kShowAfterMs);
    EXPECT_TRUE(seen);
    // Minus the title row.
    const int rows = model().GetRowCount() - 1;
    EXPECT_GT(rows, 1);
    EXPECT_LT(rows, 300001);
    EXPECT_EQ(cell(rows, 0), std::to_string(rows));
    // The first appended row is row 2 and holds n0, so row r holds n(r-2). For example, with 5
    // rows the last holds n3.
    EXPECT_EQ(cell(rows, 1), "n" + std::to_string(rows - 2));
    EXPECT_EQ(pane(1), QStringLiteral(" 总共%1条记录").arg(rows));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowExchangeTest, TheExportDialogCopiesTheGroupBoxAndComesBack)
{
    open(contacts(2));
    QStringList groups;
    // Reads every entry of the export dialog's groups box, then leaves through back.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<exchange::CExportDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* box = dlg->findChild<QComboBox*>("groups");
        for (int i = 0; i < box->count(); ++i)
            groups << box->itemText(i);
        dlg->findChild<QPushButton*>("back")->click();
    });
    window->OnCommand(kCmdExport);
    QStringList expected;
    auto* windowBox = window->findChild<QComboBox*>("groupBox");
    for (int i = 0; i < windowBox->count(); ++i)
        expected << windowBox->itemText(i);
    EXPECT_FALSE(expected.isEmpty());
    // The same entries in the same order as the window's groupBox.
    EXPECT_EQ(groups, expected);
}

TEST_F(MainWindowExchangeTest, FrequentContactsViewEveryRecordOfTheName)
{
    // The frequent list names 张三, who has rows 1 and 3 in the book.
    dir.write("usual.ctk", gbk("张三\r\n"));
    open("张三,1,,,,,,,,,,,\r\n李四,,,,,,,,,,,,\r\n张三,2,,,,,,,,,,,\r\n");
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CUsualDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // Choosing the name and pressing view opens the record dialog for each of its rows. The
        // stub rejects each one, then quit closes the list.
        dlg->findChild<QListWidget*>("names")->setCurrentRow(0);
        dlg->findChild<QPushButton*>("view")->click();
        dlg->findChild<QPushButton*>("quit")->click();
    });
    window->OnCommand(kCmdFrequent);
    // Both rows in book order, each in View mode.
    EXPECT_EQ(viewed, (std::vector<std::pair<RecordMode, int>>{{RecordMode::View, 1}, {RecordMode::View, 3}}));
    // Focus ends on the last row viewed.
    EXPECT_EQ(model().GetFocusCell().row, 3);
}

} // namespace
} // namespace lv::app
