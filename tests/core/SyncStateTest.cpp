/*
 * Checks the state kept between syncs as it passes through a file with
 * `saveSyncState`/`loadSyncState` and through a string with `writeSyncState`/`readSyncState`.
 * `sample` builds a state of two entries whose values carry tabs, backslashes, quotes and GBK
 * text, and `expectSame` compares every field entry by entry. The reader is also checked for what
 * it tolerates: a missing file is an empty state, while a file without the header is refused.
 * Unknown records and fields lines with no usable contact are skipped.
 */
#include "exchange/SyncState.h"

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace lv::exchange {
namespace {

SyncState sample()
{
    SyncState s;
    s.addressBook = "http://127.0.0.1:5232/alice/contacts/";
    s.token = "http://radicale.org/ns/sync/abc";
    s.ctag = "\"ctag 1\"";
    // `a` is filled completely before the next `emplace_back`, which may reallocate `entries` and
    // leave the reference dangling.
    SyncEntry& a = s.entries.emplace_back();
    a.uid = "uid-a";
    a.href = "/alice/contacts/a b.vcf";
    a.etag = "\"e\\1\"";
    a.fields[book::kColName] = gbk("张三");
    a.fields[book::kColRemark] = gbk("带\t制表符");
    a.fields[book::kColPhoto] = "a.jpg";
    a.photoHash = 0xfedcba9876543210ULL;
    a.lines = {"VERSION:3.0", "FN:张三", "X-ODD:tab\there\\back"};
    // The hash is set to what `fieldsHash` gives, the same value the read-back state is expected
    // to carry.
    a.hash = fieldsHash(a.fields);
    SyncEntry& b = s.entries.emplace_back();
    b.uid = "uid-b";
    b.href = "/alice/contacts/b.vcf";
    b.fields[book::kColName] = "B";
    b.hash = fieldsHash(b.fields);
    return s;
}

void expectSame(const SyncState& a, const SyncState& b)
{
    EXPECT_EQ(a.addressBook, b.addressBook);
    EXPECT_EQ(a.token, b.token);
    EXPECT_EQ(a.ctag, b.ctag);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const SyncEntry& x = a.entries[i];
        const SyncEntry& y = b.entries[i];
        EXPECT_EQ(x.uid, y.uid);
        EXPECT_EQ(x.href, y.href);
        EXPECT_EQ(x.etag, y.etag);
        EXPECT_EQ(x.fields, y.fields);
        EXPECT_EQ(x.hash, y.hash);
        EXPECT_EQ(x.photoHash, y.photoHash);
        EXPECT_EQ(x.lines, y.lines);
    }
}

TEST(SyncStateTest, ComesBackAsWrittenThroughTheFile)
{
    test::TempDir dir;
    const SyncState written = sample();
    ASSERT_TRUE(saveSyncState(dir.file("sync.ctk"), written).ok());
    SyncState read;
    ASSERT_TRUE(loadSyncState(dir.file("sync.ctk"), read).ok());
    expectSame(read, written);
    // One record a line: the tab of the remark is the fields line's own business, the
    // values with tabs and backslashes are escaped.
    const std::string bytes = writeSyncState(written);
    EXPECT_NE(bytes.find("line\tX-ODD:tab\\there\\\\back\r\n"), std::string::npos);
}

TEST(SyncStateTest, AMissingFileIsAFirstSyncAndAForeignOneIsRefused)
{
    test::TempDir dir;
    SyncState s = sample();
    // A missing file succeeds as a first sync and clears the entries that `sample` had put there.
    EXPECT_TRUE(loadSyncState(dir.file("none.ctk"), s).ok());
    EXPECT_TRUE(s.entries.empty());
    // A file without the sync header is refused, and so is an empty string.
    EXPECT_FALSE(loadSyncState(dir.write("book.ctk", "1,2,3\r\n"), s).ok());
    EXPECT_FALSE(readSyncState("", s));
}

TEST(SyncStateTest, ReadsWhatItCanOfAnOddFile)
{
    SyncState s;
    // After the header come an unknown record and a fields line with no contact, both ignored.
    // Next is a contact with an empty uid, dropped together with its fields line. Last is a
    // contact giving only uid and href, whose etag comes back empty.
    ASSERT_TRUE(readSyncState("LORVANE SYNC 1\n"
                              "future\tsomething\n"
                              "fields\tbefore any contact\n"
                              "contact\t\t/no-uid.vcf\t\"e\"\t0\t0\n"
                              "fields\tX\n"
                              "contact\tu\t/u.vcf\n"
                              "fields\ta,b,c,d,e,f,g,h,i,j,k,l,m,n,o\n",
                              s));
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].uid, "u");
    EXPECT_EQ(s.entries[0].etag, "");
    // Cells of ours hold no comma: what a 14th one leaves is the photo cell's.
    EXPECT_EQ(s.entries[0].fields[book::kColPhoto], "m,n,o");
    // The contact line of `u` carries no hash, yet `hash` equals `fieldsHash` of the fields read.
    EXPECT_EQ(s.entries[0].hash, fieldsHash(s.entries[0].fields));
}

} // namespace
} // namespace lv::exchange
