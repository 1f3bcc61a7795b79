/*
 * Checks the three-way merge of a contact between the book and its server card. mergeContact
 * compares the book row with its base and the server card with its base, field by field. A field
 * changed on one side takes that side's value, while a field changed differently keeps the local
 * value and adds a conflict note to the remark. The result says whether the book row or the card
 * must be written.
 */
#include "exchange/SyncMerge.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"

#include <gtest/gtest.h>

namespace lv::exchange {
namespace {

using book::kColEmail;
using book::kColMobile;
using book::kColName;
using book::kColPhoto;
using book::kColRemark;

// Name and remark pass through gbk, while mobile and email are used as given since they hold only
// ASCII here; every other column stays empty.
SyncFields contact(const char* name, const char* mobile, const char* email, const char* remark = "")
{
    SyncFields f;
    f[kColName] = gbk(name);
    f[kColMobile] = mobile;
    f[kColEmail] = email;
    f[kColRemark] = gbk(remark);
    return f;
}

TEST(SyncMergeTest, EachFieldGoesTheWayItsSideChangedIt)
{
    const SyncFields base = contact("张三", "139", "a@x");
    struct Case {
        const char* why;
        SyncFields local;
        SyncFields server;
        SyncFields expected;
        int conflicts;
        bool rowChanged;
        bool cardChanged;
    };
    // rowChanged means the merged fields differ from the local row, and cardChanged that they
    // differ from the server card. For example, "changed here only" keeps 138, which the row
    // already has and the card lacks.
    const Case cases[] = {
        {"nothing changed", base, base, base, 0, false, false},
        {"changed here only", contact("张三", "138", "a@x"), base, contact("张三", "138", "a@x"), 0, false, true},
        {"changed there only", base, contact("张三", "137", "a@x"), contact("张三", "137", "a@x"), 0, true, false},
        {"different fields on each side", contact("张三", "138", "a@x"), contact("张三", "139", "b@x"),
         contact("张三", "138", "b@x"), 0, true, true},
        {"the same change on both sides", contact("张三", "136", "a@x"), contact("张三", "136", "a@x"),
         contact("张三", "136", "a@x"), 0, false, false},
        {"one field changed differently", contact("张三", "138", "a@x"), contact("张三", "137", "a@x"),
         contact("张三", "138", "a@x", "同步冲突:移动电话:137"), 1, true, true},
        {"the remark itself changed differently", contact("张三", "139", "a@x", "本地"),
         contact("张三", "139", "a@x", "远端"), contact("张三", "139", "a@x", "本地 同步冲突:备注:远端"), 1, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The book's base and the card's base are the same here; the flag is off and the photo
        // name is the base's own.
        const MergeResult m = mergeContact({base, c.local, base, c.server, false, base[kColPhoto]});
        EXPECT_EQ(m.fields, c.expected);
        EXPECT_EQ(m.conflicts, c.conflicts);
        EXPECT_EQ(m.rowChanged, c.rowChanged);
        EXPECT_EQ(m.cardChanged, c.cardChanged);
    }
}

TEST(SyncMergeTest, AConflictIsNotedOnceHoweverOftenItIsMerged)
{
    const SyncFields base = contact("张三", "139", "a@x");
    const SyncFields server = contact("张三", "137", "a@x");
    MergeResult m = mergeContact({base, contact("张三", "138", "a@x"), base, server, false, {}});
    // A sync broken off after the book was saved merges the same again.
    m = mergeContact({base, m.fields, base, server, false, {}});
    EXPECT_EQ(m.fields[kColRemark], gbk("同步冲突:移动电话:137"));
}

TEST(SyncMergeTest, ValuesTheCardCannotCarryExactlyAreNoChange)
{
    // The book had a value the card holds differently (say a trailing blank the card
    // reader trims): neither side changed it, so nothing is sent.
    SyncFields base = contact("张三", "139 ", "a@x");
    SyncFields asCard = contact("张三", "139", "a@x");
    // The row is compared with the book's base and the card with the card's base, so neither side
    // sees a change of its own.
    const MergeResult m = mergeContact({base, base, asCard, asCard, false, {}});
    EXPECT_FALSE(m.cardChanged);
    EXPECT_FALSE(m.rowChanged);
}

TEST(SyncMergeTest, APictureFollowsTheSideThatChangedIt)
{
    SyncFields base = contact("张三", "139", "a@x");
    base[kColPhoto] = "old.jpg";
    SyncFields local = base;
    local[kColPhoto] = "mine.jpg";
    // The local photo change wins and has to reach the card.
    MergeResult m = mergeContact({base, local, base, base, false, base[kColPhoto]});
    EXPECT_EQ(m.fields[kColPhoto], "mine.jpg");
    EXPECT_TRUE(m.cardChanged);
    // With the flag set, the given photo name replaces the photo column, and the card is not
    // counted as changed.
    m = mergeContact({base, base, base, base, true, "vcard-1.jpg"});
    EXPECT_EQ(m.fields[kColPhoto], "vcard-1.jpg");
    EXPECT_FALSE(m.cardChanged);
}

} // namespace
} // namespace lv::exchange
