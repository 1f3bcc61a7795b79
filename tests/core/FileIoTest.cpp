/*
 * Checks that readWholeFile refuses anything but a regular file without blocking, enforces its
 * size limit and reports missing paths and folders. The errors it sets are also turned into
 * messages by fileErrorMessage.
 */
#include "base/FileIo.h"
#include "base/Gbk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace lv {
namespace {

TEST(ReadWholeFile, PipesAndDevicesAreRefusedWithoutWaiting)
{
    // A pipe nobody writes to would block the open; /dev/zero would never end.
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.file("zero");
    // A link to /dev/zero must be refused too, so the check is made on the file the link resolves
    // to.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& path : {fifo, zero, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        FileBuffer out;
        EXPECT_EQ(readWholeFile(path, out).error, kNotARegularFile);
    }
    EXPECT_NE(fileErrorMessage(fifo, kNotARegularFile).find(gbk("不是普通文件")), std::string::npos);
}

TEST(ReadWholeFile, TheLimitRefusesAFileOverIt)
{
    test::TempDir dir;
    const std::string bytes(1000, 'x');
    const std::string path = dir.write("book.ctk", bytes);
    FileBuffer out;
    const FileResult over = readWholeFile(path, out, 999);
    EXPECT_EQ(over.error, kFileTooLarge);
    EXPECT_FALSE(over.afterOpen);
    // A limit equal to the size is accepted, so the limit includes its own value.
    ASSERT_TRUE(readWholeFile(path, out, 1000).ok());
    EXPECT_EQ(out.view(), bytes);

    const std::string message = fileErrorMessage(path, kFileTooLarge);
    // The message names 4 GB even when the limit passed was 999 bytes.
    EXPECT_NE(message.find("4 GB"), std::string::npos);
    EXPECT_NE(message.find("book.ctk"), std::string::npos);
}

TEST(ReadWholeFile, MissingFileAndFolderGiveTheirErrors)
{
    test::TempDir dir;
    FileBuffer out;
    EXPECT_EQ(readWholeFile(dir.file("none"), out).error, ENOENT);
    // A folder gives EISDIR, not kNotARegularFile.
    EXPECT_EQ(readWholeFile(dir.path(), out).error, EISDIR);
}

} // namespace
} // namespace lv
