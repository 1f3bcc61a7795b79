/*
 * Tests readInParts, which reads a file into a FileBuffer and reports each stretch it has filled
 * through a FileProgress callback that takes a part number, a base pointer and a [begin, end)
 * range. A Recorder wraps that callback and copies the bytes of every call, so later growth or
 * moves of the buffer can't change what was seen. Its also hook lets a test append to, cut or
 * watch the file in the middle of a read. The tests compare the recorded calls with the file's
 * bytes to check how a file is split into parts, how growth and shrinkage are met, and which files
 * are refused.
 */
#include "ui/grid/GridLoader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace lv::ui::grid {
namespace {

// Lines of varied length, long enough to be read in two parts.
std::string manyLines(std::size_t bytes)
{
    std::string out;
    // Line i carries i % 97 x's, so line lengths vary from 8 to under 120 bytes, and the loop
    // stops at the first line that reaches the requested size.
    for (int i = 0; out.size() < bytes; ++i)
        out += "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
    return out;
}

struct Call {
    int part;
    const char* base;
    std::size_t begin;
    std::size_t end;
    std::string bytes; // base[begin, end) as it was at the call
};

// Records every call, in the order each part made them.
struct Recorder {
    std::mutex mutex;
    std::vector<Call> calls;
    std::function<void(const Call&)> also;

    FileProgress progress()
    {
        return [this](int part, const char* base, std::size_t begin, std::size_t end) {
            // The bytes are copied at once, before a later call can grow or move the buffer that
            // base points into.
            Call call{part, base, begin, end, std::string(base + begin, end - begin)};
            // The hook runs before the lock is taken and before the callback returns to the
            // reader, so a hook that writes or truncates the file does so in the middle of the
            // read.
            if (also)
                also(call);
            const std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        };
    }
    // Reads calls without taking the lock; the tests call it only after readInParts has returned.
    std::vector<Call> of(int part)
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.part == part)
                out.push_back(c);
        return out;
    }
};

TEST(ReadInParts, BigFileIsReadInTwoPartsSplitAfterALineFeed)
{
    test::TempDir dir;
    const std::string bytes = manyLines(std::size_t{9} << 20);
    const std::string path = dir.write("big.ctk", bytes);
    Recorder rec;
    FileBuffer out;
    ASSERT_TRUE(readInParts(path, out, rec.progress()).ok());
    ASSERT_EQ(out.view(), bytes);

    const auto first = rec.of(0);
    const auto second = rec.of(1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Part 1 starts just after a line feed at or past the middle. Lines here are under 120 bytes,
    // so the next line feed lies within 200 bytes of size / 2.
    const std::size_t split = second.front().begin;
    EXPECT_GT(split, bytes.size() / 2 - 1);
    EXPECT_LT(split, bytes.size() / 2 + 200);
    EXPECT_EQ(bytes[split - 1], '\n');
    // Each part's calls grow from its start; together they cover the file once.
    for (const auto* calls : {&first, &second}) {
        for (std::size_t i = 0; i < calls->size(); ++i) {
            const Call& c = (*calls)[i];
            // Every call of a part repeats the part's start as begin and only moves end forward,
            // so each part's last call spans all of that part.
            EXPECT_EQ(c.begin, calls == &first ? 0 : split);
            EXPECT_EQ(c.bytes, bytes.substr(c.begin, c.end - c.begin));
            if (i > 0) {
                EXPECT_GT(c.end, (*calls)[i - 1].end);
            }
        }
    }
    EXPECT_EQ(first.back().end, split);
    EXPECT_EQ(second.back().end, bytes.size());
}

TEST(ReadInParts, BytesAddedWhileReadingContinueTheSecondPartInAMovedBuffer)
{
    test::TempDir dir;
    const std::string bytes = manyLines(std::size_t{6} << 20);
    const std::string more = manyLines(std::size_t{1} << 20);
    const std::string path = dir.write("growing.ctk", bytes);
    Recorder rec;
    bool appended = false;
    // The first call of part 0 appends 1 MiB, so the read has to go past the size the file had
    // when it was opened.
    rec.also = [&](const Call& c) {
        if (c.part == 0 && !appended) {
            appended = true;
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
            ::close(fd);
        }
    };
    FileBuffer out;
    ASSERT_TRUE(readInParts(path, out, rec.progress()).ok());
    ASSERT_EQ(out.view(), bytes + more);
    const auto second = rec.of(1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back().end, bytes.size() + more.size());
    // Part 1 keeps its begin while its end reaches the new size. Its first and last calls see
    // different bases: the buffer was replaced to hold the added bytes, and the last base is the
    // one out keeps.
    EXPECT_EQ(second.back().begin, second.front().begin);
    EXPECT_EQ(second.back().base, out.bytes.get());
    EXPECT_NE(second.front().base, out.bytes.get()); // grown past its first size
    for (const Call& c : rec.calls)
        EXPECT_EQ(c.bytes, (bytes + more).substr(c.begin, c.end - c.begin));
}

TEST(ReadInParts, FileCutShortWhileReadingIsAnError)
{
    test::TempDir dir;
    const std::string bytes = manyLines(std::size_t{6} << 20);
    const std::string path = dir.write("shrinking.ctk", bytes);
    Recorder rec;
    bool cut = false;
    rec.also = [&](const Call& c) {
        if (c.part == 0 && !cut) {
            cut = true;
            // Cutting the file to a quarter of its size during part 0 leaves fewer bytes than were
            // planned for. readInParts reports that as a failure, with afterOpen set because the
            // file had already been opened.
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size() / 4)), 0);
        }
    };
    FileBuffer out;
    const FileResult r = readInParts(path, out, rec.progress());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.afterOpen);
}

TEST(ReadInParts, WhatTheSecondPartThrowsReachesTheCaller)
{
    test::TempDir dir;
    const std::string path = dir.write("big.ctk", manyLines(std::size_t{6} << 20));
    FileBuffer out;
    // The exception thrown in part 1's callback propagates out of readInParts to the caller.
    EXPECT_THROW((void)readInParts(path, out,
                                     [](int part, const char*, std::size_t, std::size_t) {
                                         if (part == 1)
                                             throw std::runtime_error("no room");
                                     }),
                 std::runtime_error);
}

TEST(ReadInParts, SmallFilesComeInOnePartThatGrowsWithTheFile)
{
    test::TempDir dir;
    const std::string small = manyLines(100000);
    Recorder rec;
    FileBuffer out;
    ASSERT_TRUE(readInParts(dir.write("small.ctk", small), out, rec.progress()).ok());
    EXPECT_EQ(out.view(), small);
    // 100000 bytes fit in one part, so no call names part 1.
    EXPECT_TRUE(rec.of(1).empty());

    // Bytes added while it is read are read too, in a buffer grown to hold them.
    const std::string more = manyLines(std::size_t{5} << 20);
    Recorder growing;
    // Appends once a call has reached the original end. Every call of this single part begins at
    // 0, so each one shows a prefix of small + more.
    growing.also = [&](const Call& c) {
        if (c.end == small.size())
            dir.append("small.ctk", more);
    };
    FileBuffer grownOut;
    ASSERT_TRUE(readInParts(dir.file("small.ctk"), grownOut, growing.progress()).ok());
    EXPECT_EQ(grownOut.view(), small + more);
    EXPECT_TRUE(growing.of(1).empty());
    EXPECT_NE(growing.calls.front().base, grownOut.bytes.get());
    for (const Call& c : growing.calls)
        EXPECT_EQ(c.bytes, (small + more).substr(0, c.end));
}

TEST(ReadInParts, RefusesWhatReadWholeFileRefusesAndStopsAFileGrowingPastTheLimit)
{
    test::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // no writer: opening it to read would wait
    Recorder rec;
    FileBuffer out;
    // A fifo and a character device are both refused as not regular files, without a single
    // progress call.
    EXPECT_EQ(readInParts(fifo, out, rec.progress()).error, kNotARegularFile);
    EXPECT_EQ(readInParts("/dev/zero", out, rec.progress()).error, kNotARegularFile);
    const std::string bytes(1000, 'x');
    const std::string path = dir.write("book.ctk", bytes);
    // A limit of 999, one below the 1000-byte size, refuses the file before any progress call.
    EXPECT_EQ(readInParts(path, out, rec.progress(), 999).error, kFileTooLarge);
    EXPECT_TRUE(rec.calls.empty());

    // A file growing while it is read is read no further than the limit.
    Recorder growing;
    // Appending 100000 bytes once the first 1000 are read would take the file past the 5000-byte
    // limit. The read stops with kFileTooLarge, afterOpen is set, and no call reports an end past
    // 5000.
    growing.also = [&](const Call& c) {
        if (c.end == bytes.size())
            dir.append("book.ctk", std::string(100000, 'y'));
    };
    const FileResult grew = readInParts(path, out, growing.progress(), 5000);
    EXPECT_EQ(grew.error, kFileTooLarge);
    EXPECT_TRUE(grew.afterOpen);
    ASSERT_FALSE(growing.calls.empty());
    for (const Call& c : growing.calls)
        EXPECT_LE(c.end, 5000u);
}

} // namespace
} // namespace lv::ui::grid
