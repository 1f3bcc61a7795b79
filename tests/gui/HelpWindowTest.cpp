#include "app/CHelpWindow.h"

#include <QTextBrowser>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

TEST(HelpWindowTest, TopicsThreeAndFourAreTheProgramsOwnPages)
{
    CHelpWindow help;
    ASSERT_TRUE(help.showTopic(3));
    EXPECT_EQ(help.pageTitle(), QStringLiteral("如何使用 Lorvane"));
    EXPECT_TRUE(help.findChild<QTextBrowser*>("helpBrowser")->toPlainText().contains(QStringLiteral("LXM")));
    ASSERT_TRUE(help.showTopic(4));
    EXPECT_EQ(help.pageTitle(), QStringLiteral("如何拨号"));
    EXPECT_TRUE(help.findChild<QTextBrowser*>("helpBrowser")->toPlainText().contains(QStringLiteral("没有Windows电话拨号程序错误")));
    EXPECT_FALSE(help.showTopic(9));
}

} // namespace
} // namespace lv::app
