#include "base/Gbk.h"
#include "platform/QtPrompt.h"
#include "ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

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

TEST(QtPromptTest, FilterTextBecomesQtNameFilters)
{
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
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(prompt.ask(gbk("你确定退出Lorvane吗？"), gbk("提醒"), PromptIcon::Question));
    EXPECT_EQ(seenText, QStringLiteral("你确定退出Lorvane吗？"));
    EXPECT_EQ(seenTitle, QStringLiteral("提醒"));
}

} // namespace
} // namespace lv
