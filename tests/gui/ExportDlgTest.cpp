// The export dialog: what it hands the exports (the ticked fields in list order, the
// chosen group), its choosers and messages, several exports in a row, and an export
// cancelled in its progress dialog.

#include "exchange/CExportDlg.h"
#include "support/ExportBook.h"
#include "ui/WorkProgress.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::exchange {
namespace {

using Texts = std::vector<std::string>;

struct ExportDlgTest : test::ExportBookTest {
    void SetUp() override
    {
        ExportBookTest::SetUp();
        // Three GBK rows: the first and third carry the 朋友 group and an Email field, and the third
        // row's address has a space on each side; the second row carries only 同学.
        load(gbk("张三,139,,星河公司,,,,zhang@example.cn,,,老同学,朋友,zs.jpg\r\n"
                 "李四,,,,,,,,,,,同学,\r\n"
                 "王五,137,,,,,, wang@x.org ,,,,朋友,\r\n"));
        book.RenumberRows();
        book.setGroupBox({{gbk("所有人"), 0}, {gbk("朋友"), 3}, {gbk("同学"), 6}});
        // The dialog is built last, after the rows are loaded and the group box is set, because it
        // is expected to take both as they stand when it is made.
        dialog = std::make_unique<CExportDlg>(book);
    }
    std::unique_ptr<CExportDlg> dialog;

    // These look children up by object name and use the result without a check, so the names must
    // match the dialog's own object names.
    QListWidget* fields() { return dialog->findChild<QListWidget*>("fields"); }
    void click(const char* name) { dialog->findChild<QPushButton*>(name)->click(); }
    void untick(int entry) { fields()->item(entry)->setCheckState(Qt::Unchecked); }
    void chooseGroup(int index) { dialog->findChild<QComboBox*>("groups")->setCurrentIndex(index); }
};

// Entry i of the list is titled with column i + 1, so entry 0 is the first column and entry 7 is
// the eighth, the Email one used below.
TEST_F(ExportDlgTest, OpensWithEveryFieldTickedAndTheGroupBoxCopied)
{
    ASSERT_EQ(fields()->count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fields()->item(i)->text().toStdString(), toUtf8(book::columnTitle(i + 1)));
        EXPECT_EQ(fields()->item(i)->checkState(), Qt::Checked);
    }
    auto* groups = dialog->findChild<QComboBox*>("groups");
    ASSERT_EQ(groups->count(), 3);
    EXPECT_EQ(groups->itemText(2), QStringLiteral("同学"));
    EXPECT_EQ(groups->currentIndex(), 0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("导出"));

    // With every field ticked and group 0 chosen, selection() is expected to equal the full
    // selection and to cover all contacts.
    const ExportSelection s = dialog->selection();
    EXPECT_EQ(s.columns, fullSelection().columns);
    EXPECT_TRUE(s.allContacts);
}

TEST_F(ExportDlgTest, TheTickedFieldsAndTheChosenGroupAreWhatIsWritten)
{
    // Leaves entries 0 and 7 ticked, so the written header holds just those two titles, in list
    // order.
    for (int entry = 1; entry < 12; ++entry)
        if (entry != 7) // 姓名 and Email stay
            untick(entry);
    chooseGroup(1);
    // Queues the path that the next file chooser answers with.
    prompt.files = {dir.file("friends.txt")};
    click("exportText");
    // Only the group's rows are written, each ending in CRLF; the third row's address keeps its
    // surrounding spaces here, unlike in the e-mail file below.
    EXPECT_EQ(dir.read("friends.txt"), gbk("姓名,Email\r\n张三,zhang@example.cn\r\n王五, wang@x.org \r\n"));
    EXPECT_EQ(prompt.texts(), Texts{"导出成功！"});

    // No field ticked: the text file is empty.
    untick(0);
    // With nothing ticked the file still exists, but it holds neither a header nor any rows.
    untick(7);
    prompt.files = {dir.file("none.txt")};
    click("exportText");
    EXPECT_EQ(dir.read("none.txt"), "");
}

TEST_F(ExportDlgTest, SeveralExportsInARowEachWithItsChooserAndMessage)
{
    chooseGroup(1);
    struct Case {
        const char* button;
        const char* file;
        const char* filter;
        const char* defaultName;
        bool confirmOverwrite;
        std::string message;
    };
    const std::string xls = dir.file("book.XLS");
    // Each row gives a button, the filter and default name its chooser must receive, whether the
    // chooser asks before overwriting, and the success message; Excel does not ask, and an
    // existing Excel file is refused instead, as a later test checks.
    const Case cases[] = {
        {"exportText", "a.txt", "文本文件(*.txt)|*.txt|", "Lorvane.txt", true, "导出成功！"},
        {"exportHtml", "a.htm", "网页文件(*.htm)|*.htm|", "我的通讯录.htm", true, "导出成功！"},
        {"exportExcel", "book.XLS", "文本文件(*.XLS)|*.XLS|Excel 工作簿(*.xlsx)|*.xlsx|", "Lorvane.XLS", false,
         "导出到Excel文件成功！\n导出位置:" + xls},
        {"exportVCard", "a.vcf", "vCard文件(*.vcf)|*.vcf|", "Lorvane.vcf", true, "导出成功！"},
        {"emailFile", "mail.txt", "文本文件(*.txt)|*.txt|", "朋友的Email.txt", true, "导出成功！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Clears what the previous case recorded, so each check sees only this click's chooser
        // request and messages.
        prompt.shown.clear();
        prompt.choices.clear();
        prompt.files = {dir.file(c.file)};
        click(c.button);
        ASSERT_EQ(prompt.choices.size(), 1u);
        EXPECT_EQ(toUtf8(prompt.choices[0].filter), c.filter);
        EXPECT_EQ(prompt.choices[0].defaultName, c.defaultName);
        EXPECT_EQ(prompt.choices[0].confirmOverwrite, c.confirmOverwrite);
        EXPECT_EQ(prompt.texts(), Texts{c.message});
        // Every message box shown by these exports is expected to carry the same title.
        EXPECT_EQ(prompt.shown.back().title, "提醒");
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.file)));
    }
    // The group's addresses, trimmed, with no line end; the dialog is still open.
    EXPECT_EQ(dir.read("mail.txt"), "zhang@example.cn,wang@x.org");
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(ExportDlgTest, ACancelledChooserWritesNothingAndSaysNothing)
{
    for (const char* button : {"exportText", "exportHtml", "exportExcel", "exportVCard", "emailFile"}) {
        SCOPED_TRACE(button);
        // A nullopt answer is a cancelled chooser; each button must then stop without writing a
        // file or showing a message.
        prompt.files = {std::nullopt};
        click(button);
    }
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only book.ctk";
}

TEST_F(ExportDlgTest, AnExistingExcelFileIsRefusedAndKept)
{
    const std::string path = dir.write("old.xls", "keep me");
    prompt.files = {path};
    click("exportExcel");
    // The refusal ends with the chosen path, and the old file's bytes are left as they were.
    EXPECT_EQ(prompt.texts(), Texts{"导出Excel失败！原因是存在同名文件!请重新操作并更换文件名" + path});
    EXPECT_EQ(dir.read("old.xls"), "keep me");
}

TEST_F(ExportDlgTest, TheClipboardGetsTheGroupsAddressesAsTheyStand)
{
    // Seeds the clipboard so that a group with no addresses can be seen to leave it untouched.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    chooseGroup(2); // 同学: nobody with an address
    click("emailClipboard");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(prompt.texts().empty());

    chooseGroup(1);
    click("emailClipboard");
    // Unlike the e-mail file, the clipboard joins the addresses with a comma and a space and keeps
    // their stored spaces.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("zhang@example.cn, wang@x.org "));
    EXPECT_EQ(prompt.texts(), Texts{"群组Email地址已经成功复制到剪贴板！"});
    EXPECT_EQ(prompt.shown[0].title, "提醒");
}

TEST_F(ExportDlgTest, BackClosesTheDialog)
{
    dialog->show();
    click("back");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ExportDlgTest, AnExportCancelledInItsProgressDialogLeavesNoFile)
{
    std::string bytes;
    // Forty thousand one-name rows make each export last long enough for its progress dialog to be
    // seen and cancelled partway through.
    for (int i = 0; i < 40000; ++i)
        bytes += gbk("人") + std::to_string(i) + ",,,,,,,,,,,,\r\n";
    load(bytes);
    // A zero delay shows the progress dialog at once; the default delay is put back at the end so
    // that later tests get the usual behaviour.
    ui::WorkProgress::setShowAfter(0);
    bool seen = false;
    std::optional<Qt::CursorShape> cursor;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (auto* progress : dialog->findChildren<QProgressDialog*>("workProgress"))
            if (progress->isVisible()) {
                seen = true;
                if (const QCursor* c = QApplication::overrideCursor())
                    cursor = c->shape();
                progress->cancel();
            }
    });
    // A zero-interval timer fires whenever the event loop runs; the test relies on that happening
    // while the export's progress dialog is up, and the timer then records the cursor and cancels.
    cancel.start(0);
    for (const char* button : {"exportText", "exportHtml", "exportExcel", "exportVCard"}) {
        SCOPED_TRACE(button);
        seen = false;
        prompt.files = {dir.file(std::string("big-") + button)};
        click(button);
        EXPECT_TRUE(seen) << "the progress dialog showed";
        EXPECT_EQ(cursor, Qt::BusyCursor);
        // A cancelled export must leave no partial file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string("big-") + button)));
    }
    ui::WorkProgress::setShowAfter(ui::WorkProgress::kShowAfterMs);
    EXPECT_TRUE(prompt.texts().empty());
    // The busy cursor set during each export is expected to be gone once all four exports have
    // ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace lv::exchange
