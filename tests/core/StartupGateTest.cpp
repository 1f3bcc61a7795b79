/*
 * Checks passStartupGate, which opens the settings store, runs the login callback only when a
 * password is set, and reports Open, Refused or StoreFailed.
 */
#include "settings/PasswordStore.h"
#include "settings/RegistryStore.h"
#include "settings/StartupGate.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lv {
namespace {

TEST(StartupGateTest, OpensWithoutPasswordAsksWithOneAndFailsWithoutStore)
{
    test::TempDir dir;
    const std::string file = dir.file("Rizodaz/registry.ini");
    int asked = 0;
    // login(answer) makes a callback that counts each call in asked and returns answer, so the
    // count shows whether the gate asked at all.
    auto login = [&](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    settings::CRegistryStore store(file);
    // With no password stored, login is never called.
    EXPECT_EQ(settings::passStartupGate(store, login(false)), settings::GateResult::Open);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the store is created on first start";

    ASSERT_TRUE(settings::setPassword(store, "pw"));
    EXPECT_EQ(settings::passStartupGate(store, login(true)), settings::GateResult::Open);
    EXPECT_EQ(settings::passStartupGate(store, login(false)), settings::GateResult::Refused);
    EXPECT_EQ(asked, 2);

    // A store under a plain file can be neither read nor created.
    dir.write("blocker", "x");
    settings::CRegistryStore broken(dir.file("blocker/registry.ini"));
    // The gate fails before asking, since asked stays at 2.
    EXPECT_EQ(settings::passStartupGate(broken, login(true)), settings::GateResult::StoreFailed);
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace lv
