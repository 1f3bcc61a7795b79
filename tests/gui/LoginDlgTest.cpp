/*
 * Tests CLoginDlg against a password saved with settings::setPassword in a CRegistryStore backed
 * by a file in a temporary directory. Each test writes with one store and then gives the dialog a
 * fresh store over the same file, so the dialog sees only what was saved. Login stays disabled
 * until the typed text matches exactly. A plain-text value stored under kPasswordKeyPath is
 * accepted and written back as a hash once it is used.
 */
#include "settings/CLoginDlg.h"
#include "settings/PasswordStore.h"
#include "settings/RegistryStore.h"
#include "support/GuiInput.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lv {
namespace {

using test::typeText;

struct LoginDlgTest : ::testing::Test {
    test::TempDir dir;
    std::string registry = dir.file("registry.ini");

    // The store lives only inside this function, so it is gone before the dialog's own store reads
    // the file.
    void storePassword(const std::string& typed)
    {
        settings::CRegistryStore store(registry);
        ASSERT_TRUE(settings::setPassword(store, typed));
    }
};

TEST_F(LoginDlgTest, LoginEnablesOnlyForTheExactPasswordAndStaysEnabled)
{
    storePassword("Secret");
    settings::CRegistryStore store(registry);
    settings::CLoginDlg dlg(store);
    auto* edit = dlg.findChild<QLineEdit*>("password");
    auto* login = dlg.findChild<QPushButton*>("login");
    ASSERT_TRUE(edit && login);
    EXPECT_FALSE(login->isEnabled());
    QTest::keyClicks(edit, "secret");
    // Matching is exact: "secret" typed against "Secret" keeps Login disabled.
    EXPECT_FALSE(login->isEnabled()) << "letter case counts";
    edit->clear();
    QTest::keyClicks(edit, "Secret");
    EXPECT_TRUE(login->isEnabled());
    // Once Login is enabled, further typing does not disable it again.
    QTest::keyClicks(edit, "x");
    EXPECT_TRUE(login->isEnabled());
    // Return in the field must not accept the dialog; only clicking Login does.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Rejected) << "Enter does not log in";
    EXPECT_FALSE(dlg.isHidden() && dlg.result() == QDialog::Accepted);
    login->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(LoginDlgTest, QuitRejectsAndEscapeDoesNothing)
{
    storePassword("abc");
    settings::CRegistryStore store(registry);
    settings::CLoginDlg dlg(store);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.findChild<QPushButton*>("quit")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(LoginDlgTest, FieldTakesFifteenBytesAndALegacyPasswordIsHashedOnLogin)
{
    {
        settings::CRegistryStore store(registry);
        // The value is written directly rather than through setPassword, which stores plain text
        // for the dialog to accept and then hash.
        store.open(settings::RegistryRoot::LocalMachine, std::string(settings::kPasswordKeyPath));
        ASSERT_TRUE(store.load());
        store.setString("pwd", "plain");
        ASSERT_TRUE(store.save());
    }
    settings::CRegistryStore store(registry);
    settings::CLoginDlg dlg(store);
    auto* edit = dlg.findChild<QLineEdit*>("password");
    // The field caps its length in bytes, not characters, so the eighth character is refused.
    typeText(edit, QStringLiteral("中文中文中文中文"));
    EXPECT_EQ(edit->text(), QStringLiteral("中文中文中文中")) << "7 Chinese characters fit in 15 bytes";
    edit->clear();
    QTest::keyClicks(edit, "plain");
    dlg.findChild<QPushButton*>("login")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // A fresh store reads the file again, which proves the hash was saved and not just held in
    // memory.
    settings::CRegistryStore reread(registry);
    reread.open(settings::RegistryRoot::LocalMachine, std::string(settings::kPasswordKeyPath));
    ASSERT_TRUE(reread.load());
    EXPECT_TRUE(settings::isPasswordHash(reread.getString("pwd")));
    EXPECT_TRUE(settings::checkPassword(reread.getString("pwd"), "plain"));
}

} // namespace
} // namespace lv
