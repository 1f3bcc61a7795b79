/*
 * Checks that a splash window deletes itself once its timeout passes or at a key press that never
 * reaches the focused edit, and that the about dialog's text names the program and version.
 */
#include "app/CAboutDlg.h"
#include "app/CSplashWnd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace lv::app {
namespace {

TEST(SplashTest, GoesAfterItsTimeOrAtAKeyWhichItConsumes)
{
    QPointer<CSplashWnd> timed = CSplashWnd::showSplash(30);
    EXPECT_TRUE(timed->isVisible());
    EXPECT_FALSE(timed->pixmap().isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return timed.isNull(); }, 2000));

    QLineEdit edit;
    edit.show();
    // A one-minute timeout cannot run out within the two-second wait below, so only the key can
    // close this splash.
    QPointer<CSplashWnd> splash = CSplashWnd::showSplash(60000);
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));
    EXPECT_TRUE(edit.text().isEmpty()) << "the key that closed the splash is consumed";
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
}

TEST(SplashTest, AboutShowsNameAndVersion)
{
    CAboutDlg about;
    EXPECT_TRUE(about.findChild<QLabel*>("aboutText")->text().contains(QStringLiteral("LorvaneV3.2")));
}

} // namespace
} // namespace lv::app
