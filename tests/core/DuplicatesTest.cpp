/*
 * Checks the duplicate finder and the contact merge built on it. Fixture tests write Person values
 * as book lines, reload them into an emptied grid and compare findDuplicateSets' result as lists
 * of row numbers. Key tests call nameKey, mobileKey and emailKey directly. Merge tests run
 * mergeFields on plain field arrays, and mergeRows on a loaded book, checking what is saved, the
 * group count and undo.
 */
#include "tools/Duplicates.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "book/ContactBook.h"
#include "book/EditHistory.h"
#include "support/BookFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lv::tools {
namespace {

// A contact as a test writes it: only the fields that matter, in UTF-8.
struct Person {
    // Empty strings rather than null, so every field can go to gbk; a braced list fills members in
    // order, so {name, mobile} leaves the rest empty.
    const char* name = "";
    const char* mobile = "";
    const char* email = "";
    const char* remark = "";
    const char* group = "";
    const char* photo = "";
};

// Builds thirteen comma-separated fields ended by CR LF: name first, mobile second, e-mail eighth,
// remark eleventh, group twelfth, photo thirteenth, the others empty.
std::string line(const Person& p)
{
    return gbk(p.name) + "," + gbk(p.mobile) + ",,,,,," + gbk(p.email) + ",,," + gbk(p.remark) + "," + gbk(p.group) +
           "," + gbk(p.photo) + "\r\n";
}

struct DuplicatesTest : test::BookFixture {
    // Runs once per case inside loops, so the grid's data rows are cleared before each load; a
    // failing ASSERT_TRUE leaves only this helper, not the calling test.
    void load(const std::vector<Person>& people)
    {
        std::string bytes;
        for (const Person& p : people)
            bytes += line(p);
        dir.write("book.ctk", bytes);
        grid.DeleteDataRows();
        ASSERT_TRUE(book.LoadBook(dir.file("book.ctk")));
        book.RenumberRows();
    }

    // Copies each set into a plain vector so whole results compare with EXPECT_EQ; an empty outer
    // vector means no duplicates were found.
    std::vector<std::vector<int>> sets()
    {
        const DuplicateSets found = findDuplicateSets(book);
        std::vector<std::vector<int>> out;
        for (std::size_t k = 0; k < found.size(); ++k)
            out.emplace_back(found.set(k).begin(), found.set(k).end());
        return out;
    }
};

TEST(DuplicateKeysTest, KeysIgnoreWhatDoesNotTellPeopleApart)
{
    struct Case {
        const char* why;
        std::string key;
        const char* expected;
    };
    // Only a leading +86, (+86) or 0086 is dropped from a mobile. A bare 86, another country's
    // code and a + after digits keep every digit, so +1 555 0100 gives 15550100.
    const Case cases[] = {
        {"name: blanks around go", std::string(nameKey(gbk("  张三 "))), "张三"},
        {"name: blanks inside stay", std::string(nameKey(gbk("张 三"))), "张 三"},
        {"name: only blanks is no key", std::string(nameKey("   ")), ""},
        {"mobile: separators go", mobileKey("139-0000 1111"), "13900001111"},
        {"mobile: +86 goes", mobileKey("+86 139 0000 1111"), "13900001111"},
        {"mobile: (+86) goes", mobileKey("(+86)13900001111"), "13900001111"},
        {"mobile: 0086 goes", mobileKey("0086-13900001111"), "13900001111"},
        {"mobile: 86 without + stays", mobileKey("8613900001111"), "8613900001111"},
        {"mobile: another country's code stays", mobileKey("+1 555 0100"), "15550100"},
        {"mobile: + after digits is no prefix", mobileKey("86+139"), "86139"},
        {"mobile: Chinese text around", mobileKey(gbk("手机：139-0000-1111")), "13900001111"},
        {"mobile: a four-byte character's digit bytes are not digits", mobileKey("\x81\x30\x81\x30" "12"), "12"},
        {"mobile: no digits is no key", mobileKey(gbk("无")), ""},
        {"email: case and blanks go", emailKey("  Zhang.San@Example.COM "), "zhang.san@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.key, gbk(c.expected));
    }
    // 0x81 0x41 is a character whose trail byte is an 'A': it must stay as it is.
    EXPECT_EQ(emailKey("\x81\x41" "B@x"), "\x81\x41" "b@x");
}

TEST_F(DuplicatesTest, PairsJoinByNameMobileOrEmailOnly)
{
    struct Case {
        const char* why;
        Person a, b;
        bool joined;
    };
    // Two rows per case, so a join is exactly {1, 2}. 0086 plus twelve digits matches the twelve
    // alone. The two 19-digit numbers differ only in the last digit and must stay apart. Person's
    // fourth member is the remark, and an equal remark joins nothing.
    const Case cases[] = {
        {"same name", {"张三"}, {"张三"}, true},
        {"same name, blanks around", {"张三"}, {" 张三  "}, true},
        {"name differs by a blank inside", {"张三"}, {"张 三"}, false},
        {"name case matters", {"Zoe"}, {"zoe"}, false},
        {"same mobile, other names", {"张三", "13900001111"}, {"老张", "+86 139-0000-1111"}, true},
        {"same mobile with 0086", {"张三", "0086 13900001111"}, {"老张", "13900001111"}, true},
        {"mobiles differ by 86 without +", {"张三", "8613900001111"}, {"老张", "13900001111"}, false},
        {"same mobile, Chinese text around one", {"张三", "手机：139-0000-1111"}, {"老张", "13900001111"}, true},
        {"+ after digits is no prefix", {"张三", "86+13900001111"}, {"老张", "8613900001111"}, true},
        {"sixteen digits with 0086", {"张三", "0086 123456789012"}, {"老张", "123456789012"}, true},
        {"fourteen digits after +86", {"张三", "+86 12345678901234"}, {"老张", "12345678901234"}, true},
        {"more digits than a word holds, after +86", {"张三", "+86 123456789012345"}, {"老张", "123456789012345"},
         true},
        {"long numbers that differ in the last digit", {"张三", "1234567890123456789"}, {"老张", "1234567890123456780"},
         false},
        {"same e-mail in other case", {"张三", "", "ZS@Mail.cn"}, {"老张", "", "zs@mail.cn "}, true},
        {"e-mails differ", {"张三", "", "zs@mail.cn"}, {"老张", "", "zs2@mail.cn"}, false},
        {"empty names never join", {"", "1"}, {"", "2"}, false},
        {"blank names never join", {"  "}, {" "}, false},
        {"no digits never join", {"甲", "无"}, {"乙", "无"}, false},
        {"the same value in other fields joins nothing", {"甲", "", "", "zs@mail.cn"}, {"乙", "", "", "zs@mail.cn"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        load({c.a, c.b});
        const std::vector<std::vector<int>> expected =
            c.joined ? std::vector<std::vector<int>>{{1, 2}} : std::vector<std::vector<int>>{};
        EXPECT_EQ(sets(), expected);
    }
}

TEST_F(DuplicatesTest, SetsAreConnectedGroupsInTableOrderOrderedByFirstRow)
{
    load({
        {"王五", "", "w5@x.cn"},       // 1: joins 6 by e-mail
        {"张三", "13900001111"},       // 2
        {"李四"},                      // 3: alone
        {"赵六", "", "W5@X.cn"},       // 4: joins 1 by e-mail
        {"老张", "", "zs@x.cn"},       // 5: joins 2 through 7
        {"王五"},                      // 6: joins 1 by name
        {"张三", "", "zs@x.cn"},       // 7: joins 2 by name, 5 by e-mail
        {""},                          // 8: nothing to join by
    });
    // Links chain: 5 shares nothing with 2 yet joins its set through 7. Rows in a set are
    // ascending, sets are ordered by their first row, and 3 and 8 form none.
    EXPECT_EQ(sets(), (std::vector<std::vector<int>>{{1, 4, 6}, {2, 5, 7}}));
}

TEST_F(DuplicatesTest, AnEditedRowIsReadFromItsCellsNotItsOldLine)
{
    // Row 2's mobile becomes +86 139, whose key equals row 1's 139, and row 3's new name matches
    // no one, so {1, 2} shows the finder reads edited cells.
    load({{"张三", "139"}, {"李四", "138"}, {"王五", "137"}});
    grid.SetCellText(2, book::kColMobile, "+86 139");
    grid.SetCellText(3, book::kColName, gbk("王五五"));
    EXPECT_EQ(sets(), (std::vector<std::vector<int>>{{1, 2}}));
}

TEST_F(DuplicatesTest, ManyRowsSharingHashBucketsStillJoinOnlyEqualKeys)
{
    // Enough distinct keys that some share the 32 bits the sort groups by.
    std::vector<Person> people;
    std::vector<std::string> names;
    // All names are stored before any pointer is taken, because Person keeps only c_str pointers
    // and growing the vector could move the strings under them.
    for (int i = 0; i < 200000; ++i)
        names.push_back("n" + std::to_string(i));
    for (const std::string& n : names)
        people.push_back({n.c_str()});
    // n7 is row 8 (index 7 plus one) and its copy is row 200001; every other key is unique.
    people.push_back({"n7"});
    load(people);
    EXPECT_EQ(sets(), (std::vector<std::vector<int>>{{8, 200001}}));
}

TEST_F(DuplicatesTest, StoppingTheWorkGivesNoSets)
{
    // All 70000 rows share one name, so a full run gives one set holding every row.
    std::vector<Person> people(70000, Person{"同名"});
    load(people);
    // A callback that returns false stops the work, and a stopped search gives no sets rather than
    // part of them.
    const DuplicateSets stopped = findDuplicateSets(book, [](std::int64_t, std::int64_t) { return false; });
    EXPECT_TRUE(stopped.empty());
    std::int64_t last = 0, total = 0;
    // done never goes back, and the last call reports done equal to all.
    const DuplicateSets found = findDuplicateSets(book, [&](std::int64_t done, std::int64_t all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
        return true;
    });
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(found.contacts(), 70000u);
    EXPECT_EQ(last, total);
}

// Columns count from 1 while ContactFields counts from 0, hence the minus one.
ContactFields fields(const Person& p)
{
    ContactFields f;
    f[book::kColName - 1] = gbk(p.name);
    f[book::kColMobile - 1] = gbk(p.mobile);
    f[book::kColEmail - 1] = gbk(p.email);
    f[book::kColRemark - 1] = gbk(p.remark);
    f[book::kColGroup - 1] = gbk(p.group);
    f[book::kColPhoto - 1] = gbk(p.photo);
    return f;
}

// Six fields in Person order, converted by toUtf8, each followed by |, the layout of the expected
// strings.
std::string show(const ContactFields& f)
{
    std::string out;
    for (const int c : {book::kColName, book::kColMobile, book::kColEmail, book::kColRemark, book::kColGroup,
                        book::kColPhoto})
        out += toUtf8(f[static_cast<std::size_t>(c - 1)]) + "|";
    return out;
}

TEST(MergeFieldsTest, EmptyFieldsAreFilledAndDifferingValuesGoToTheRemark)
{
    struct Case {
        const char* why;
        Person kept;
        std::vector<Person> others;
        const char* expected; // name|mobile|email|remark|group|photo|
    };
    // First case traced: the kept contact has only a name; the first other fills the group 朋友, the
    // second fills mobile and e-mail, and its differing group 同事 becomes a remark entry ended by a
    // tab. In the last case the comma becomes a full-width comma and the line break a blank.
    const Case cases[] = {
        {"empty fields filled from the first that has them",
         {"张三"},
         {{"张三", "", "", "", "朋友"}, {"张三", "139", "zs@x.cn", "", "同事"}},
         "张三|139|zs@x.cn|合并:组别:同事\t|朋友||"},
        {"the kept value stays, the other's goes to the remark",
         {"张三", "139"},
         {{"老张", "138"}},
         "张三|139||合并:姓名:老张\t合并:移动电话:138\t|||"},
        {"equal values are not repeated, blanks around ignored",
         {"张三", "139", "", "", "朋友"},
         {{"张三 ", "139", "", "", "朋友"}, {"张三", "138"}, {"张三", "138"}},
         "张三|139||合并:移动电话:138\t|朋友||"},
        {"an own remark is kept and the entries follow it",
         {"张三", "", "", "老同学"},
         {{"张三", "", "", "大学同学"}},
         "张三|||老同学\t合并:备注:大学同学\t|||"},
        {"a remark taken from another is not repeated as an entry",
         {"张三"},
         {{"张三", "", "", "大学同学"}, {"张三", "", "", "邻居"}},
         "张三|||大学同学\t合并:备注:邻居\t|||"},
        {"the kept photo stays, the other's is named in the remark",
         {"张三", "", "", "", "", "1.jpg"},
         {{"张三", "", "", "", "", "2.jpg"}},
         "张三|||合并:相片:2.jpg\t||1.jpg|"},
        {"a contact without a photo takes the first other's",
         {"张三"},
         {{"张三"}, {"张三", "", "", "", "", "2.jpg"}, {"张三", "", "", "", "", "3.jpg"}},
         "张三|||合并:相片:3.jpg\t||2.jpg|"},
        {"commas and line breaks cannot reach the book file",
         {"张三", "", "", "a"},
         {{"张三", "", "", "b,c\nd"}},
         "张三|||a\t合并:备注:b，c d\t|||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<ContactFields> others;
        for (const Person& o : c.others)
            others.push_back(fields(o));
        EXPECT_EQ(show(mergeFields(fields(c.kept), others)), c.expected);
    }
}

TEST_F(DuplicatesTest, MergingLosesNoValueAndRemovesTheOthers)
{
    // Every field filled differently in some rows, empty in others.
    std::string bytes;
    const int people = 5;
    for (int i = 0; i < people; ++i) {
        for (int c = 1; c <= 13; ++c) {
            // Field c of person i is empty when i + c is a multiple of three. Even persons write c
            // and odd ones c*10+i (i = 1, c = 2 gives 值21), so odd persons bring values no one
            // else has.
            if ((i + c) % 3 != 0)
                bytes += gbk(c == book::kColName ? "张三" : "值") + std::to_string(i % 2 == 0 ? c : c * 10 + i);
            bytes += c < 13 ? "," : "\r\n";
        }
    }
    bytes += gbk("李四,,,,,,,,,,,,\r\n");
    dir.write("book.ctk", bytes);
    grid.DeleteDataRows();
    ASSERT_TRUE(book.LoadBook(dir.file("book.ctk")));
    book.RenumberRows();
    std::vector<ContactFields> all;
    for (int r = 1; r <= people; ++r)
        all.push_back(fieldsOf(book, r));

    // Keeps row 3 and removes rows 1, 2, 4 and 5; the kept row's new number is 1 once the two rows
    // above it are gone.
    const int kept = mergeRows(book, 3, {1, 2, 4, 5});

    EXPECT_EQ(kept, 1);
    ASSERT_EQ(book.dataRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(2, book::kColName), gbk("李四"));
    EXPECT_EQ(grid.GetCellText(2, 0), "2");
    EXPECT_TRUE(book.isModified());
    const ContactFields after = fieldsOf(book, kept);
    std::string row;
    for (const std::string& f : after)
        row += f + "\x01";
    for (const ContactFields& contact : all) {
        for (const std::string& value : contact) {
            if (!value.empty()) {
                EXPECT_TRUE(text::containsAtBoundary(row, value)) << toUtf8(value);
            }
        }
    }
    // The kept contact's own values stay in their fields.
    for (std::size_t f = 0; f < after.size(); ++f) {
        // The remark is skipped because it also takes the merge entries.
        if (!all[2][f].empty() && f + 1 != book::kColRemark) {
            EXPECT_EQ(after[f], all[2][f]);
        }
    }

    // The book file still has thirteen fields a line.
    ASSERT_TRUE(book.SaveBook(dir.file("out.ctk")).ok());
    const std::string saved = dir.read("out.ctk");
    for (const std::string_view l : text::split(saved, '\n')) {
        if (!l.empty()) {
            EXPECT_EQ(text::countByte(l, ','), 12u);
        }
    }
}

TEST_F(DuplicatesTest, MergingCountsTheChosenGroupAgain)
{
    // Rows 1 and 3 are duplicates in 朋友; merging 1 into 3 leaves two rows in 朋友, and the kept row
    // moves up to 2.
    load({{"张三", "", "", "", "朋友"}, {"李四", "", "", "", "朋友"}, {"张三", "", "", "", "朋友"}});
    book.setGroupBox({{gbk("所有人"), 0}, {gbk("朋友"), 0}});
    book.setGroupSelection(1);
    EXPECT_EQ(mergeRows(book, 3, {1}), 2);
    EXPECT_EQ(toUtf8(book.recordCountText()), "总共2条记录  朋友组有2人");
    EXPECT_EQ(book.currentRecord(), 2);
}

TEST_F(DuplicatesTest, AMergeIsOneStepThatUndoTakesBackWhole)
{
    load({{"张三", "139", "", "老同学", "朋友", "1.jpg"},
          {"李四"},
          {"张三", "138", "zs@x.cn", "", "同事", "2.jpg"},
          {"张三", "", "", "邻居"}});
    const std::vector<std::string> before = rows();
    const std::size_t steps = book.history().undoCount();

    // With row 1 gone from above it, the kept row 3 becomes 2; the whole merge is one step named
    // after the kept contact.
    ASSERT_EQ(mergeRows(book, 3, {1, 4}), 2);
    const std::vector<std::string> merged = rows();
    EXPECT_EQ(book.history().undoCount(), steps + 1);
    EXPECT_EQ(toUtf8(book.history().undoDescription()), "合并联系人 张三");

    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(rows(), before);
    ASSERT_TRUE(book.Redo());
    EXPECT_EQ(rows(), merged);
}

} // namespace
} // namespace lv::tools
