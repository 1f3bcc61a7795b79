/*
 * Checks ProfileFile against the Windows INI rules the first test names: sections and keys match
 * regardless of case and surrounding blanks, the first of a repeated key wins, and values are cut
 * to the caller's buffer size. A write changes only the value's line, or adds the key or section,
 * and saves every line with CRLF. A write whose key, section or value would read back differently
 * is refused, and the file stays untouched.
 */
#include "base/ProfileFile.h"
#include "support/TempDir.h"

#include "base/FileIo.h"
#include "base/Gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lv {
namespace {

// tmp_ must stay declared first, because dir_ and path_ are initialised from it in declaration
// order.
class ProfileFileTest : public testing::Test {
protected:
    // Binary streams keep the test's \r\n and \n exactly as written and read.
    void put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string bytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TempDir tmp_;
    std::filesystem::path dir_{tmp_.path()};
    std::string path_{(dir_ / "lorv.ini").string()};
};

// A file in the shapes hand edits leave behind: mixed line ends, padding, comments,
// a key before any section, a second section, a repeated key and section.
const std::string kMixedFile = "orphan=before any section\n"
                               "; a comment\r\n"
                               "[other]\r\n"
                               "Group List=not this one\r\n"
                               "\r\n"
                               "  [ CTK ]  \n"
                               "Group List=a|b|c\r\n"
                               "\t group list count \t=\t 3 \t\n"
                               "Quoted=\"x\"\r\n"
                               "Empty=\r\n"
                               "NoEquals\r\n"
                               "Number= -42abc\r\n"
                               "Letters=abc\r\n"
                               "Hex=0x10\r\n"
                               "Twice=first\r\n"
                               "Twice=second\r\n"
                               "[ctk]\r\n"
                               "Later=from the repeated section\n"
                               "[a]b]\r\n"
                               "Inner=1\r\n";

TEST_F(ProfileFileTest, ReadsStringsWithWindowsRules)
{
    // A third ctk section, appended after kMixedFile, carries a GBK value. A key is looked up
    // across every section of that name, and [a]b] names section a]b, taking the name up to its
    // last bracket.
    put(kMixedFile + "[ctk]\r\nChinese=" + gbk("所有人|同学") + "\r\n");
    const ProfileFile file(path_);
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"ctk", "Group List", "a|b|c"},
        {"CTK", "GROUP LIST", "a|b|c"},
        {" ctk ", " Group List ", "a|b|c"},
        {"ctk", "Group List Count", "3"},
        {"ctk", "Quoted", "\"x\""},
        {"ctk", "Empty", ""},
        {"ctk", "Twice", "first"},
        {"ctk", "Later", "from the repeated section"},
        {"A]B", "inner", "1"},
        {"ctk", "Chinese", gbk("所有人|同学")},
        {"other", "group list", "not this one"},
        {"ctk", "NoEquals", "default"},
        {"ctk", "orphan", "default"},
        {"ctk", "; a comment", "default"},
        {"missing", "Group List", "default"},
        {"ctk", "Missing", "default"},
    };
    // Both sides are turned to UTF-8 so that a failing GBK value prints readably.
    for (const auto& c : cases)
        EXPECT_EQ(toUtf8(file.readString(c.section, c.key, "default", 1000)), toUtf8(c.expected))
            << c.section << " / " << c.key;
}

TEST_F(ProfileFileTest, SectionNamesInFileOrderTrimmedAndRepeated)
{
    put(kMixedFile);
    // Headers come back trimmed and in file order, with CTK and ctk kept as two; a missing file
    // gives none.
    EXPECT_EQ(ProfileFile(path_).sectionNames(), (std::vector<std::string>{"other", "CTK", "ctk", "a]b"}));
    EXPECT_TRUE(ProfileFile((dir_ / "missing.ini").string()).sectionNames().empty());
}

TEST_F(ProfileFileTest, MissingFileGivesDefaultsWithoutTrailingBlanks)
{
    const ProfileFile file(path_);
    EXPECT_EQ(file.readString("ctk", "Group List", gbk("所有人|同学"), 1000), gbk("所有人|同学"));
    // The default loses its trailing blanks, and reading never creates the file.
    EXPECT_EQ(file.readString("ctk", "x", "pad  ", 100), "pad");
    EXPECT_EQ(file.readInt("ctk", "Group List Count", 6), 6);
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ProfileFileTest, CutsValuesAndDefaultsToTheBuffer)
{
    const std::string longValue(1200, 'x');
    put("[ctk]\r\nLong=" + longValue + "\r\nShort=abc\r\n");
    const ProfileFile file(path_);
    // A size of n leaves room for a terminator, so at most n − 1 bytes come back: 1000 gives 999,
    // 3 gives ab, and 1 or 0 give nothing. The default is cut the same way, so 9 gives defaults.
    EXPECT_EQ(file.readString("ctk", "Long", "", 1000), longValue.substr(0, 999));
    EXPECT_EQ(file.readString("ctk", "Long", "", 255), longValue.substr(0, 254));
    EXPECT_EQ(file.readString("ctk", "Short", "", 4), "abc");
    EXPECT_EQ(file.readString("ctk", "Short", "", 3), "ab");
    EXPECT_EQ(file.readString("ctk", "Short", "", 1), "");
    EXPECT_EQ(file.readString("ctk", "Short", "", 0), "");
    EXPECT_EQ(file.readString("ctk", "Missing", "defaults too", 9), "defaults");
}

TEST_F(ProfileFileTest, ReadsLeadingDecimalNumbers)
{
    put(kMixedFile);
    const ProfileFile file(path_);
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"group list count", 3}, {"Number", -42}, {"Letters", 0}, {"Hex", 0}, {"Empty", 0}, {"Missing", 7},
    };
    // Only a leading decimal number counts, after the value's blanks: -42abc gives -42, 0x10 stops
    // at the x and gives 0, and an empty value gives 0 rather than the default. Only a missing key
    // gives 7.
    for (const auto& c : cases)
        EXPECT_EQ(file.readInt("ctk", c.key, 7), c.expected) << c.key;
}

TEST_F(ProfileFileTest, ReplacesAValueAndKeepsEveryOtherLine)
{
    const std::string before = "; settings\r\n"
                               "[other]\r\n"
                               "PosX=1\r\n"
                               "\r\n"
                               "[ctk]\r\n"
                               "Unknown Key = kept as is  \r\n"
                               "  pOsX =  12  \r\n"
                               "PosY=34\r\n"
                               "\r\n"
                               "[last]\r\n"
                               "z=9\r\n";
    put(before);
    const ProfileFile file(path_);
    ASSERT_TRUE(file.writeString("CTK", "PosX", "-5"));
    std::string expected = before;
    // The line keeps its own key spelling and padding up to the value: only the 14 bytes "  pOsX =
    // 12  " become "  pOsX =  -5", and the trailing blanks go with the old value. CTK finds [ctk],
    // and [other]'s PosX is left alone.
    expected.replace(expected.find("  pOsX =  12  "), 14, "  pOsX =  -5");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(file.readInt("ctk", "PosX", 0), -5);
    EXPECT_EQ(file.readInt("other", "PosX", 0), 1);
}

TEST_F(ProfileFileTest, SavingTheSameValueAgainChangesNoByte)
{
    // The value's own leading blanks replace the padding after '=' instead of
    // joining it, or each save of " x" would add one more blank.
    struct Case {
        const char* value;
        const char* line;
    } const cases[] = {
        {" \x0e*", "A = \x0e*"},
        {"\t v", "A =\t v"},
        {"v", "A =  v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        put("[ctk]\r\nA =  old\r\n");
        const ProfileFile file(path_);
        ASSERT_TRUE(file.writeString("ctk", "A", c.value));
        const std::string once = bytes();
        // A value with its own leading blanks sits straight after '=', while v, having none, keeps
        // the two blanks the old line had.
        EXPECT_EQ(once, "[ctk]\r\n" + std::string(c.line) + "\r\n");
        ASSERT_TRUE(file.writeString("ctk", "A", c.value));
        EXPECT_EQ(bytes(), once);
    }
}

TEST_F(ProfileFileTest, AddsKeysAndSectionsWhereTheyBelong)
{
    put("[ctk]\r\nPosX=1\r\n\r\n[other]\r\na=b\r\n");
    const ProfileFile file(path_);
    ASSERT_TRUE(file.writeString("ctk", "Group List", gbk("同学|朋友")));
    ASSERT_TRUE(file.writeString("new", "k", "v"));
    // The new key goes after the section's last entry and ahead of the blank line; the new section
    // is appended at the end with no blank line before it.
    EXPECT_EQ(bytes(), "[ctk]\r\nPosX=1\r\nGroup List=" + gbk("同学|朋友") + "\r\n\r\n[other]\r\na=b\r\n[new]\r\nk=v\r\n");
}

TEST_F(ProfileFileTest, CreatesTheFileOnFirstWriteWithCrlf)
{
    const ProfileFile file(path_);
    ASSERT_TRUE(file.writeString("ctk", "PosX", "10"));
    ASSERT_TRUE(file.writeString("ctk", "PosY", "20"));
    EXPECT_EQ(bytes(), "[ctk]\r\nPosX=10\r\nPosY=20\r\n");
}

TEST_F(ProfileFileTest, RewritesLineFeedFilesWithCrlf)
{
    put("[ctk]\nA=1\n; note\nB=2");
    ASSERT_TRUE(ProfileFile(path_).writeString("ctk", "A", "3"));
    // Every line is rewritten with CRLF, the last one too, even though it had no line end.
    EXPECT_EQ(bytes(), "[ctk]\r\nA=3\r\n; note\r\nB=2\r\n");
}

TEST_F(ProfileFileTest, WritesSeveralKeysOfOneSectionAtOnce)
{
    put("[ctk]\r\nB=old\r\n");
    const ProfileFile file(path_);
    ASSERT_TRUE(file.writeEntries("ctk", {{"A", "1"}, {"b", "2"}}));
    ASSERT_TRUE(file.writeEntries("empty", {}));
    // B keeps its own spelling and takes b's value, A is added after it, and an empty list still
    // writes the section header, which readSection then reports as existing.
    EXPECT_EQ(bytes(), "[ctk]\r\nB=2\r\nA=1\r\n[empty]\r\n");
    const ProfileSection read = file.readSection("CTK");
    EXPECT_TRUE(read.sectionExists);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].key, "B");
    EXPECT_EQ(read.entries[0].value, "2");
    EXPECT_TRUE(file.readSection("empty").sectionExists);
    EXPECT_FALSE(file.readSection("none").sectionExists);
}

TEST_F(ProfileFileTest, RefusesWhatWouldReadBackDifferently)
{
    put("[ctk]\r\nA=1\r\n");
    const std::string before = bytes();
    const ProfileFile file(path_);
    // Each of these would read back as another key, section or line, so each write is refused and
    // none changes the file.
    EXPECT_FALSE(file.writeString("ctk", "A=B", "x"));
    EXPECT_FALSE(file.writeString("ctk", "", "x"));
    EXPECT_FALSE(file.writeString("ctk", "[A", "x"));
    EXPECT_FALSE(file.writeString("ctk", "A", "two\r\nlines"));
    EXPECT_FALSE(file.writeString("ctk\n", "A", "x"));
    EXPECT_EQ(bytes(), before);
}

TEST_F(ProfileFileTest, FailsWhenTheFileCannotBeWritten)
{
    // The directory does not exist, so the write fails and reading falls back to the default.
    const ProfileFile file((dir_ / "no such dir" / "lorv.ini").string());
    EXPECT_FALSE(file.writeString("ctk", "PosX", "1"));
    EXPECT_EQ(file.readString("ctk", "PosX", "d", 10), "d");
}

} // namespace
} // namespace lv
