#include "settings/PhoneCards.h"

#include "base/Gbk.h"
#include "book/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using lv::gbk;
using lv::book::SettingKey;
using lv::settings::PhoneCardsPage;

// Stands in for the card dialog: notes what it was opened with, answers reply or cancels.
struct CardDialog {
    // When empty, every dialog made by fn cancels.
    std::optional<std::string> reply;
    std::vector<std::string> openedWith;
    PhoneCardsPage::CardDialog fn()
    {
        // The lambda captures this, so the CardDialog must outlive every page call that is given
        // it.
        return [this](const std::string& initial) {
            openedWith.push_back(initial);
            return reply;
        };
    }
};

struct PhoneCardsTest : ::testing::Test {
    lv::test::TempDir dir;
    PhoneCardsPage page{dir.path()};

    void writeIni(const std::string& lines) { dir.write("lorv.ini", "[ctk]\r\n" + lines); }
    std::string ini(SettingKey key) const { return lv::book::Settings(dir.path()).readText(key); }
    void open(const char* cards, int count, const char* current, int used)
    {
        // The four keys are written in the form the page reads: cards joined by '|', the count and
        // the use flag as numbers.
        writeIni(std::string("Card List=") + cards + "\r\nCard List Count=" + std::to_string(count) +
                 "\r\nCurentCard=" + current + "\r\nIsUsedCard=" + std::to_string(used) + "\r\n");
        page.Load();
    }
};

TEST_F(PhoneCardsTest, FirstOpeningHasNoCardsButTheDefaultCurrentCard)
{
    page.Load();
    EXPECT_TRUE(page.cards().empty());
    // With no ini file the page uses a fixed default current card; selection -1 means no card is
    // selected.
    EXPECT_EQ(page.currentCard(), "576,,8,09889947#,,4277");
    EXPECT_FALSE(page.used());
    EXPECT_EQ(page.selection(), -1);
}

TEST_F(PhoneCardsTest, LoadUnpacksByCountAndAnyNonZeroFlagIsUse)
{
    // With count 2 the list is split only at its first '|', so the rest, "201,,6,1#|extra",
    // becomes the second card. A flag of 7 counts as in use.
    open("17909,,1#|201,,6,1#|extra", 2, "201,,6,1#", 7);
    EXPECT_EQ(page.cards(), (std::vector<std::string>{"17909,,1#", "201,,6,1#|extra"}));
    EXPECT_EQ(page.currentCard(), "201,,6,1#");
    EXPECT_TRUE(page.used());
}

TEST_F(PhoneCardsTest, AddModifyAndCancel)
{
    open("a|b", 2, "b", 1);
    CardDialog dialog{"c", {}};
    page.Add(dialog.fn());
    EXPECT_EQ(page.cards(), (std::vector<std::string>{"a", "b", "c"}));

    // Modifying needs a selection; the current card keeps the old text.
    dialog.reply = "B2";
    page.Modify(dialog.fn());
    // Without a selection the dialog still opens, with empty text, but its reply changes no card.
    EXPECT_EQ(dialog.openedWith, std::vector<std::string>{""});
    page.Select(1);
    page.Modify(dialog.fn());
    EXPECT_EQ(dialog.openedWith.back(), "b");
    EXPECT_EQ(page.cards(), (std::vector<std::string>{"a", "B2", "c"}));
    // Modify rewrites only the list entry; the current card keeps the text "b".
    EXPECT_EQ(page.currentCard(), "b");

    dialog.reply.reset();
    page.Add(dialog.fn());
    page.Modify(dialog.fn());
    EXPECT_EQ(page.cards(), (std::vector<std::string>{"a", "B2", "c"}));
}

TEST_F(PhoneCardsTest, DeletingTheCurrentCardClearsItAndTheUseFlag)
{
    open("a|b|c", 3, "b", 1);
    page.Delete(); // no selection: nothing
    EXPECT_EQ(page.cards().size(), 3u);
    page.Select(1);
    // Select(1) made "b" current, so deleting it clears the current card and the use flag, and
    // sets the selection back to -1.
    page.Delete();
    EXPECT_EQ(page.cards(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(page.selection(), -1);
    EXPECT_EQ(page.currentCard(), "");
    EXPECT_FALSE(page.used());
}

// Selecting makes a card current, so only a card changed after it was selected can
// be deleted without taking the current card along.
TEST_F(PhoneCardsTest, DeletingACardThatNoLongerShowsAsCurrentKeepsIt)
{
    open("a|b|c", 3, "x", 1);
    page.Select(1);
    CardDialog dialog{"B2", {}};
    page.Modify(dialog.fn());
    // The selected entry is now B2 while the current card is still "b". Deleting B2 therefore
    // leaves the current card and the use flag as they were.
    page.Delete();
    EXPECT_EQ(page.cards(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(page.currentCard(), "b");
    EXPECT_TRUE(page.used());
}

TEST_F(PhoneCardsTest, AcceptWritesTheFourKeys)
{
    open("a|b|c", 3, "b", 1);
    page.Select(1);
    page.Delete();
    // Accept writes the remaining cards joined by '|', their count, the cleared current card, and
    // 0 for use.
    ASSERT_TRUE(page.Accept());
    EXPECT_EQ(ini(SettingKey::CardList), "a|c");
    EXPECT_EQ(ini(SettingKey::CardListCount), "2");
    EXPECT_EQ(ini(SettingKey::CurentCard), "");
    EXPECT_EQ(ini(SettingKey::IsUsedCard), "0");

    page.Select(1);
    // Select(1) now picks "c" and makes it current, and ToggleUse turns use back on after the
    // deletion turned it off.
    page.ToggleUse();
    ASSERT_TRUE(page.Accept());
    EXPECT_EQ(ini(SettingKey::CurentCard), "c");
    EXPECT_EQ(ini(SettingKey::IsUsedCard), "1");
}

} // namespace
