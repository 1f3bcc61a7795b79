#include "app/CAddressBookDlg.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"
#include "ui/CSkinFrame.h"

#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace lv::app {
namespace {

// The window style in lorv.ini picks the main window's skin at start; the program
// folder's skin/ is the one the program comes with, or none.
TEST(MainWindowSkinTest, TheWindowStyleChoosesTheSkinAtStart)
{
    struct Case {
        const char* settings;
        bool skinFolder;
        int titleHeight; // 0: the plain window
        const char* why;
    };
    const Case cases[] = {
        {"", true, 28, "no setting: style 0, neostyle"},
        {"SkinStyle=0\r\n", true, 28, "neostyle"},
        {"SkinStyle=1\r\n", true, 30, "xpstyle"},
        {"SkinStyle=2\r\n", true, 0, "the plain window"},
        {"SkinStyle=5\r\n", true, 0, "an unknown style is the plain window"},
        {"SkinStyle=0\r\n", false, 0, "a missing theme leaves the plain window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const test::TempDir dir;
        dir.write("book.ctk", "");
        dir.write("lorv.ini", std::string("[ctk]\r\n") + c.settings);
        if (c.skinFolder)
            std::filesystem::create_directory_symlink(std::filesystem::path(LORVANE_SOURCE_DIR) / "skin",
                                                      std::filesystem::path(dir.path()) / "skin");
        test::FakePrompt prompt;
        CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const ui::CSkinFrame* skin = ui::CSkinFrame::of(window);
        const bool skinned = skin && skin->attached();
        EXPECT_EQ(skinned, c.titleHeight > 0);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::FramelessWindowHint), skinned);
        EXPECT_EQ(window.contentsMargins().top(), c.titleHeight);
        // The status bar and the menus sit inside the frame.
        EXPECT_EQ(window.statusBar()->geometry().bottom(), window.height() - 1 - window.contentsMargins().bottom());
        EXPECT_EQ(window.menuWidget()->y(), c.titleHeight);
        EXPECT_TRUE(prompt.shown.empty()) << "a missing or unknown skin says nothing";
    }
}

} // namespace
} // namespace lv::app
