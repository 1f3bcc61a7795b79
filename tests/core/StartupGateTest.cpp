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
    auto login = [&](bool answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    CRegistryStore store(file);
    EXPECT_EQ(passStartupGate(store, login(false)), GateResult::Open);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the store is created on first start";

    ASSERT_TRUE(setPassword(store, "pw"));
    EXPECT_EQ(passStartupGate(store, login(true)), GateResult::Open);
    EXPECT_EQ(passStartupGate(store, login(false)), GateResult::Refused);
    EXPECT_EQ(asked, 2);

    // A store under a plain file can be neither read nor created.
    dir.write("blocker", "x");
    CRegistryStore broken(dir.file("blocker/registry.ini"));
    EXPECT_EQ(passStartupGate(broken, login(true)), GateResult::StoreFailed);
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace lv
