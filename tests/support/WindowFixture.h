#pragma once
// The main window over a book written by the test, in a fresh program directory with
// a scripted prompt, and a way to work in a modal dialog that a command opens.

#include "app/CAddressBookDlg.h"
#include "base/Gbk.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace lv::test {

struct WindowFixture : ::testing::Test {
    TempDir dir;
    FakePrompt prompt;
    std::unique_ptr<app::CAddressBookDlg> window;

    // Writes the book (UTF-8 lines, stored as GBK) and shows the window over it.
    void open(const std::string& utf8Book)
    {
        dir.write("book.ctk", gbk(utf8Book));
        window = std::make_unique<app::CAddressBookDlg>(dir.path(), prompt, dir.file("registry.ini"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Runs start, which opens a modal Dialog, and hands the shown dialog to work;
    // fails unless the dialog opened.
    template <typename Dialog>
    void inModal(const std::function<void()>& start, const std::function<void(Dialog&)>& work)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
            seen = true;
            work(*dlg);
        });
        start();
        EXPECT_TRUE(seen);
    }
};

} // namespace lv::test
