// Faults injected into every file the program writes: each goes through the one atomic
// replacement, and a failed save keeps the old file, says why, and can be retried.

#include "base/Gbk.h"
#include "book/ContactBook.h"
#include "book/Settings.h"
#include "exchange/Backup.h"
#include "settings/RegistryStore.h"
#include "support/FakePrompt.h"
#include "support/FaultyFileCalls.h"
#include "support/FixedMeasurer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

namespace lv {
namespace {

using test::FaultyFileCalls;
using test::FileStep;

// Lists the names directly in one folder, to show that no temporary file was left after a failed
// save.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The fixture loads a one-contact book and clears the modified flag, so each test starts from a
// saved state.
struct SaveFaultTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;
    test::FixedMeasurer measurer;
    ui::grid::GridModel grid{0, 0, 0, 0, &measurer};
    book::ContactBook book{grid, prompt, dir.path()};
    // These are the GBK bytes on disk, with CR LF. After any failed save the file must still equal
    // them.
    const std::string old = gbk("旧的,1,,,,,,,,,,朋友,\r\n");

    void SetUp() override
    {
        book.Shape();
        dir.write("book.ctk", old);
        book.loadGroupsFromSettings();
        ASSERT_TRUE(book.startupLoad());
        book.clearModified();
    }
    // Changes the one contact, as an edit would.
    void edit(const std::string& name)
    {
        grid.SetCellText(1, book::kColName, gbk(name));
        book.SetModified();
    }
};

// Each case injects one errno at one step of the replacement: opening the temporary file, writing,
// a short write, syncing or renaming. A failed open reports only access denied with the path. The
// other steps report the save failure and the path, then the errno's text in Chinese.
TEST_F(SaveFaultTest, AFailedSaveSaysWhyKeepsTheBookModifiedAndTheNextSaveWorks)
{
    const std::string path = dir.file("book.ctk");
    const std::string failed = "Unable to save grid list\n“" + path + "”：";
    struct Case {
        const char* why;
        FileStep step;
        int error;
        std::string message;
    } cases[] = {
        {"the temporary file cannot be made", FileStep::Open, EACCES, "拒绝访问文件“" + path + "”。"},
        {"the flush finds the disk full", FileStep::Write, ENOSPC, failed + "磁盘空间不足"},
        {"a short write, then the quota", FileStep::ShortWrite, EDQUOT, failed + "超出了磁盘配额"},
        {"the sync fails", FileStep::Sync, EIO, failed + "读写设备时出错"},
        {"the rename is refused", FileStep::Rename, EROFS, failed + "文件系统是只读的"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        prompt.shown.clear();
        edit("新的");
        // The fault lasts for one pass; heal clears it, so the same book can retry the save at
        // once.
        FaultyFileCalls calls(c.step, c.error);
        const FileResult saved = book.SaveCommand();
        EXPECT_EQ(saved.error, c.error);
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(book.isModified());
        EXPECT_EQ(book.pane0(), book::modifiedText());
        EXPECT_EQ(book.lamp(), book::LampColour::Modified);
        EXPECT_EQ(dir.read("book.ctk"), old);
        // Only the book is left in the folder, so the temporary file was removed.
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"book.ctk"});

        calls.heal();
        prompt.shown.clear();
        EXPECT_TRUE(book.SaveCommand().ok());
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{"保存成功！"});
        EXPECT_FALSE(book.isModified());
        EXPECT_EQ(dir.read("book.ctk"), gbk("新的,1,,,,,,,,,,朋友,\r\n"));
        // Restoring the old bytes lets the next case start from the same file.
        dir.write("book.ctk", old);
    }
}

TEST_F(SaveFaultTest, TheExitDialogueTellsOfTheFailedSave)
{
    edit("新的");
    FaultyFileCalls calls(FileStep::Rename, EXDEV);
    // Yes asks to save and the save fails with EXDEV. The exit question then gets No, so
    // ExitDialogue returns false and the book stays modified.
    prompt.answers = {true, false};
    EXPECT_FALSE(book.ExitDialogue());
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"你已经对通讯录进行更改!!\n需要保存更改吗？",
                                                        "Unable to save grid list\n“" + dir.file("book.ctk") +
                                                            "”：不能跨文件系统替换文件",
                                                        "保存失败!\n你确定退出Lorvane吗？"}));
    EXPECT_TRUE(book.isModified());
    EXPECT_EQ(dir.read("book.ctk"), old);
}

// Each of the four writers starts from a file filled with known bytes. With rename failing, the
// write returns false after exactly one rename, and the file is unchanged. Without faults the
// write succeeds, and the last call logged is the close after the folder sync.
TEST_F(SaveFaultTest, EveryFileTheProgramWritesGoesThroughTheOneReplacement)
{
    const std::string registryFile = dir.file("Rizodaz/registry.ini");
    const std::string backup = dir.file(exchange::backupFileName(2003, 3, 5));
    struct Writer {
        const char* what;
        std::string file;
        std::function<bool()> write;
    } writers[] = {
        {"the book", dir.file("book.ctk"), [&] { return book.SaveBook(dir.file("book.ctk")).ok(); }},
        {"a backup", backup, [&] { return book.SaveBook(backup).ok(); }},
        {"lorv.ini", dir.file("lorv.ini"),
         [&] { return book::Settings(dir.path()).writeInt(book::SettingKey::UiStyle, 3); }},
        {"the registry store", registryFile,
         [&] {
             settings::CRegistryStore store(registryFile);
             store.open(settings::RegistryRoot::LocalMachine, "software\\Rizodaz");
             store.setString("pwd", "");
             return store.save();
         }},
    };
    // The registry store's file sits in this folder, which must exist before the writer runs.
    std::filesystem::create_directory(dir.file("Rizodaz"));
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        const std::string before = "[ctk]\r\nkept=1\r\n";
        std::ofstream(w.file, std::ios::binary) << before;
        {
            FaultyFileCalls calls(FileStep::Rename, EIO);
            EXPECT_FALSE(w.write());
            EXPECT_EQ(std::count(calls.log.begin(), calls.log.end(), "rename"), 1);
        }
        EXPECT_EQ(test::TempDir::contents(w.file), before);
        FaultyFileCalls calls;
        EXPECT_TRUE(w.write());
        EXPECT_NE(test::TempDir::contents(w.file), before);
        EXPECT_EQ(calls.log.back(), "close") << "the folder was synced";
    }
}

TEST_F(SaveFaultTest, SavingABookKeptBehindALinkKeepsTheLink)
{
    std::filesystem::create_directory(dir.file("synced"));
    std::filesystem::rename(dir.file("book.ctk"), dir.file("synced/book.ctk"));
    // book.ctk becomes a relative link into synced. Saving must write the new bytes to the target
    // and leave the link itself in place.
    ASSERT_EQ(::symlink("synced/book.ctk", dir.file("book.ctk").c_str()), 0);
    edit("新的");
    ASSERT_TRUE(book.SaveCommand().ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("book.ctk")));
    EXPECT_EQ(dir.read("synced/book.ctk"), gbk("新的,1,,,,,,,,,,朋友,\r\n"));
}

} // namespace
} // namespace lv
