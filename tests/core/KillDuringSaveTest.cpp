// A save killed at any moment leaves the book whole: the old one or the new one, byte
// for byte, never a mixture or a stump.

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "support/FakePrompt.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace lv {
namespace {

constexpr int kContacts = 100000;
constexpr int kKills = 30;

// Returns a book of kContacts contacts; edition tells two books apart in every line.
std::string makeBook(int edition)
{
    const std::string name = gbk("联系人");
    const std::string middle = gbk(",某公司,,北京市海淀区,100871,");
    const std::string end = gbk("第") + std::to_string(edition) + gbk("版,朋友,\r\n");
    std::string bytes;
    bytes.reserve(kContacts * 90);
    for (int i = 0; i < kContacts; ++i) {
        const std::string n = std::to_string(i);
        bytes.append(name).append(n).append(",").append(std::to_string(13900000000LL + i * 7 + edition));
        bytes.append(",010-").append(std::to_string(5550000 + i)).append(middle).append("c").append(n);
        bytes.append("@example.com,,,").append(end);
    }
    return bytes;
}

// Returns the bytes of the file at path.
std::string contents(const std::string& path)
{
    FileBuffer buffer;
    EXPECT_TRUE(readWholeFile(path, buffer).ok());
    return std::string(buffer.view());
}

struct LoadedBook {
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    book::ContactBook book;

    LoadedBook(const std::string& programDir, const std::string& path) : book(grid, prompt, programDir)
    {
        book.Shape();
        EXPECT_TRUE(book.LoadBook(path));
    }
};

TEST(KillDuringSaveTest, TheBookIsAlwaysTheOldOrTheNewOne)
{
    test::TempDir dir;
    const std::string oldBytes = makeBook(1);
    const std::string newBytes = makeBook(2);
    LoadedBook oldBook(dir.path(), dir.write("old.ctk", oldBytes));
    LoadedBook newBook(dir.path(), dir.write("new.ctk", newBytes));
    ASSERT_EQ(oldBook.book.dataRowCount(), kContacts);
    const std::string path = dir.file("book.ctk");

    // One save's time sets the span the kills fall in.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(oldBook.book.SaveBook(path).ok());
    const auto saveTime = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(contents(path), oldBytes);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(3 * saveTime).count();
    std::uniform_int_distribution<long long> delay(0, span);
    int killedMidSave = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves one book, then the other, until it is killed.
            for (;;) {
                (void)newBook.book.SaveBook(path);
                (void)oldBook.book.SaveBook(path);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::string left = contents(path);
        ASSERT_TRUE(left == oldBytes || left == newBytes)
            << "kill " << kill << " left " << left.size() << " bytes, neither book";
        const std::timespec now{std::time(nullptr) + 1, 0};
        killedMidSave += removeLeftoverTemporaries(path, now);
    }
    // Nearly every kill lands inside a save, leaving its temporary file.
    EXPECT_GT(killedMidSave, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

} // namespace
} // namespace lv
