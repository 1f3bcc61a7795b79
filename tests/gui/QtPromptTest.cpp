/*
 * Checks the Qt prompt layer: GBK text conversion, the translation of filter strings into Qt name
 * filters, the lookup of a registered URL handler and the parenting of message boxes. The handler
 * tests go through FakeDesktop, which points PATH at a temporary folder holding a shell script
 * named xdg-mime and restores PATH and BROWSER when it goes out of scope, so each scope sets one
 * answer. Modal boxes are answered from zero-delay timers that fire inside the box's own event
 * loop; nesting one timer inside another lets the outer one open a box and the inner one close it.
 */
#include "base/Gbk.h"
#include "platform/QtPrompt.h"
#include "support/TempDir.h"
#include "ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace lv {
namespace {

TEST(QtPromptTest, GbkCrossesToQStringAndBack)
{
    const std::string name = gbk("李小明");
    EXPECT_EQ(ui::gbkToQString(name), QStringLiteral("李小明"));
    EXPECT_EQ(ui::qStringToGbk(QStringLiteral("李小明")), name);
    // A character outside GBK survives the trip through the superset codec.
    EXPECT_EQ(ui::gbkToQString(ui::qStringToGbk(QStringLiteral("𠀀"))), QStringLiteral("𠀀"));
}

// Puts a stand-in xdg-mime that notes each question and answers with a fixed text on
// the search path, with nothing else there, and takes the browser variable away, for
// as long as it lives.
class FakeDesktop {
public:
    // Saves PATH and BROWSER, and whether BROWSER was set at all, because an unset variable and an
    // empty one are restored differently.
    FakeDesktop(const test::TempDir& dir, const char* answer)
        : dir_(dir), path_(qgetenv("PATH")), browser_(qgetenv("BROWSER")), hadBrowser_(qEnvironmentVariableIsSet("BROWSER"))
    {
        // With a null answer no script is written, so the search path holds no xdg-mime at all.
        if (answer) {
            // The script appends its arguments as one line to the file "asked", then prints the
            // answer; an empty answer prints only a newline.
            const std::string script = dir.write("xdg-mime", std::string("#!/bin/sh\necho \"$@\" >> \"") +
                                                                 dir.file("asked") + "\"\necho '" + answer + "'\n");
            ::chmod(script.c_str(), 0755);
        }
        // PATH holds only the temporary folder, so nothing on the real system is found.
        qputenv("PATH", QByteArray::fromStdString(dir.path()));
        qunsetenv("BROWSER");
    }
    ~FakeDesktop()
    {
        qputenv("PATH", path_);
        // BROWSER comes back only if it was set before; otherwise it stays unset.
        if (hadBrowser_)
            qputenv("BROWSER", browser_);
    }
    // Empty when the script never ran.
    std::string asked() const { return std::filesystem::exists(dir_.file("asked")) ? dir_.read("asked") : ""; }

private:
    // A reference, so the TempDir must outlive this object, as it does when declared before it in
    // the same scope.
    const test::TempDir& dir_;
    QByteArray path_, browser_;
    bool hadBrowser_;
};

TEST(QtPromptTest, AnAddressNoProgramIsRegisteredForIsNotHandedToTheOpener)
{
    test::TempDir dir;
    const FakeDesktop desktop(dir, "");
    platform::QtPrompt prompt;
    // Each address is looked up by its scheme, as the expected "asked" lines below show, and the
    // empty answer means no handler for any of them.
    for (const char* url : {"mailto:a@b.cn", "http://www.x.cn", "tel:13900001111"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(prompt.openUrl(url), ShellResult::NoHandler);
    }
    EXPECT_EQ(desktop.asked(), "query default x-scheme-handler/mailto\n"
                               "query default x-scheme-handler/http\n"
                               "query default x-scheme-handler/tel\n");
}

TEST(QtPromptTest, TheHandlerLookupReadsXdgMimeOrCannotTell)
{
    test::TempDir dir;
    {
        // A desktop file name means a handler exists, an empty answer means none, and no xdg-mime
        // at all leaves the answer unknown (nullopt).
        const FakeDesktop desktop(dir, "thunderbird.desktop");
        EXPECT_EQ(platform::QtPrompt::schemeHasHandler(QStringLiteral("mailto")), true);
    }
    {
        const FakeDesktop desktop(dir, "");
        EXPECT_EQ(platform::QtPrompt::schemeHasHandler(QStringLiteral("mailto")), false);
    }
    // The script from the earlier scopes is removed, since a desktop built with nullptr writes
    // none.
    std::filesystem::remove(dir.file("xdg-mime"));
    const FakeDesktop none(dir, nullptr);
    EXPECT_EQ(platform::QtPrompt::schemeHasHandler(QStringLiteral("mailto")), std::nullopt);
}

TEST(QtPromptTest, FilterTextBecomesQtNameFilters)
{
    // Label and pattern pairs are separated by "|": a space goes before the label's parenthesis,
    // ";" between patterns becomes a space, "*.*" becomes "*" and filters are joined by ";;".
    EXPECT_EQ(platform::QtPrompt::nameFilters(gbk("备份文件(*.bak)|*.bak|")), QStringLiteral("备份文件 (*.bak)"));
    EXPECT_EQ(platform::QtPrompt::nameFilters(gbk("文本文件(*.txt;*.csv)|*.txt;*.csv|所有文件(*.*)|*.*|")),
              QStringLiteral("文本文件 (*.txt *.csv);;所有文件 (*)"));
}

TEST(QtPromptTest, QuestionShowsGbkTextsAndReturnsTheAnswer)
{
    platform::QtPrompt prompt;
    QString seenText, seenTitle;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        // Clicking No makes ask return false.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(prompt.ask(gbk("你确定退出Lorvane吗？"), gbk("提醒"), PromptIcon::Question));
    EXPECT_EQ(seenText, QStringLiteral("你确定退出Lorvane吗？"));
    EXPECT_EQ(seenTitle, QStringLiteral("提醒"));
}

TEST(QtPromptTest, ABoxInTheMiddleOfWorkSitsOverTheDialogInFrontWithoutTheWaitCursor)
{
    QWidget window;
    // The prompt is given the window, yet the box is expected to take the dialog in front as its
    // parent.
    platform::QtPrompt prompt(&window);
    QDialog dialog(&window);
    QWidget* boxParent = nullptr;
    std::optional<Qt::CursorShape> cursorDuringBox;
    // Runs inside dialog.exec()'s loop: it sets a wait cursor as busy work would, arms the inner
    // timer, then blocks in message(), where the inner timer finds the box.
    QTimer::singleShot(0, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxParent = box->parentWidget();
            if (const QCursor* c = QApplication::overrideCursor())
                cursorDuringBox = c->shape();
            box->button(QMessageBox::Ok)->click();
        });
        prompt.message(gbk("导出成功！"), gbk("提醒"), PromptIcon::Information);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the work's cursor comes back";
        // Pops the cursor pushed above, so none is left over; the last check of the test relies on
        // this.
        QApplication::restoreOverrideCursor();
        // Ends dialog.exec() so the test can go on.
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(boxParent, &dialog);
    EXPECT_FALSE(cursorDuringBox) << "no wait cursor over the box";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace lv
