/*
 * Tests AtomicFile, which saves by writing a temporary file and renaming it over the target, and
 * removeLeftoverTemporaries. A FaultyFileCalls object made before a save records each file system
 * call in its log, can fail one chosen step with a chosen errno until heal(), and can be
 * subclassed to change one call, for example to shorten writes or record temporary names. After
 * any failure, each test checks that the old contents and the folder listing are unchanged, so no
 * temporary file is left. Tests that must drop root or lower a resource limit run their save in a
 * forked child through inChild.
 */
#include "base/AtomicFile.h"
#include "support/FaultyFileCalls.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv {
namespace {

using test::FaultyFileCalls;
using test::FileStep;

// Collects the bare names of the folder's direct entries, so a test can see whether any temporary
// file was left beside the book.
std::set<std::string> namesIn(const test::TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Replaces path with bytes; returns the first failure.
FileResult replace(const std::string& path, const std::string& bytes)
{
    AtomicFile file(path);
    // A failed open is returned at once, so write and commit never run on a file that was never
    // created.
    if (const FileResult opened = file.open(); !opened.ok())
        return opened;
    // write reports nothing here; any error it meets comes back from commit, as the failing-write
    // cases below expect.
    file.write(bytes);
    return file.commit();
}

// Runs body in a child process and returns its exit code (-1 when it did not exit).
int inChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    // The child leaves with _exit, so the forked copy of the test runner does not run exit
    // handlers or flush stdio buffers a second time.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    // A failed fork, a failed wait or a child killed by a signal all give -1, which no test
    // accepts as an errno.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The expected log fixes the order: the file's data is synced and closed before the rename, and
// the folder is opened and synced only after it.
TEST(AtomicFileTest, SyncsTheFolderAfterTheRename)
{
    test::TempDir dir;
    FaultyFileCalls calls;
    ASSERT_TRUE(replace(dir.file("book.ctk"), "a,b\r\n").ok());
    EXPECT_EQ(calls.log, (std::vector<std::string>{"create", "write", "sync file", "close", "rename",
                                                   "open folder " + dir.path(), "sync folder", "close"}));
    EXPECT_EQ(dir.read("book.ctk"), "a,b\r\n");
}

// Mode 0600 must already hold on the temporary file when open returns. This is checked both for a
// new target and for one that exists with mode 0644, so the secret is never written into a file
// others can read.
TEST(AtomicFileTest, AModeOfItsOwnIsTheFilesFromTheStart)
{
    test::TempDir dir;
    dir.write("open.key", "old");
    ASSERT_EQ(::chmod(dir.file("open.key").c_str(), 0644), 0);
    for (const char* name : {"new.key", "open.key"}) {
        SCOPED_TRACE(name);
        AtomicFile file(dir.file(name));
        file.setMode(0600);
        // umask 0 is set around open so that the 0600 result can only come from setMode and not
        // from the process's mask; the old mask is restored at once.
        const mode_t old = ::umask(0);
        const FileResult opened = file.open();
        ::umask(old);
        ASSERT_TRUE(opened.ok());
        // Before the first byte: the temporary file is the only other one there.
        using std::filesystem::perms;
        // Any entry whose name contains kTemporarySuffix is the temporary file, and it must allow
        // only owner read and write.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(kTemporarySuffix) != std::string::npos) {
                EXPECT_EQ(entry.status().permissions(), perms::owner_read | perms::owner_write);
            }
        file.write("secret");
        ASSERT_TRUE(file.commit().ok());
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// Each case fails one step with one errno. Afterwards the old book must be whole and the folder
// must hold only book.ctk. Once the fault is healed, the same save must succeed.
TEST(AtomicFileTest, AFailedStepLeavesThePreviousFileWholeAndTheNextSaveWorks)
{
    const std::string small = "new,contents\r\n";
    // 3 << 20 is 3145728 bytes.
    const std::string big(3 << 20, 'n'); // more than the buffer: written before the commit
    struct Case {
        const char* why;
        FileStep step;
        int error;
        // bytes refers to small or big, and both outlive the loop over the cases.
        const std::string& bytes;
    } cases[] = {
        {"the temporary file cannot be made", FileStep::Open, EMFILE, small},
        {"a write while the bytes come", FileStep::Write, EIO, big},
        {"the flush at the commit", FileStep::Write, ENOSPC, small},
        {"a short write, then a full disk", FileStep::ShortWrite, ENOSPC, big},
        {"the sync of the file", FileStep::Sync, EIO, small},
        {"the rename", FileStep::Rename, EXDEV, small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        const std::string old = "old,contents\r\n";
        const std::string path = dir.write("book.ctk", old);
        FaultyFileCalls calls(c.step, c.error);
        {
            AtomicFile file(path);
            const FileResult opened = file.open();
            // Only a failed open reports afterOpen as false; every later failure, including one
            // met during write, is reported by commit with afterOpen true.
            if (c.step == FileStep::Open) {
                EXPECT_EQ(opened.error, c.error);
                EXPECT_FALSE(opened.afterOpen);
            } else {
                ASSERT_TRUE(opened.ok());
                file.write(c.bytes);
                const FileResult committed = file.commit();
                EXPECT_EQ(committed.error, c.error);
                EXPECT_TRUE(committed.afterOpen);
            }
        }
        // These checks come after the block, so the AtomicFile has been destroyed and must have
        // taken its temporary file with it.
        EXPECT_EQ(dir.read("book.ctk"), old);
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"book.ctk"});

        // After heal, the save is repeated to show that a failed save leaves nothing that blocks
        // the next one.
        calls.heal();
        ASSERT_TRUE(replace(path, c.bytes).ok());
        EXPECT_EQ(dir.read("book.ctk"), c.bytes);
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"book.ctk"});
    }
}

TEST(AtomicFileTest, AFolderThatCannotBeSyncedFailsTheSave)
{
    // The new file is in place, but a power cut may still undo the rename: the caller
    // must not count the book as saved.
    for (const FileStep step : {FileStep::FolderOpen, FileStep::FolderSync}) {
        test::TempDir dir;
        const std::string path = dir.write("book.ctk", "old\r\n");
        FaultyFileCalls calls(step, EIO);
        // The rename has already happened when the folder step fails, yet replace must still
        // return EIO, and only book.ctk may remain.
        EXPECT_EQ(replace(path, "new\r\n").error, EIO);
        EXPECT_EQ(namesIn(dir), std::set<std::string>{"book.ctk"});
    }
}

TEST(AtomicFileTest, PartialWritesAreCarriedOnUntilEverythingIsWritten)
{
    // A write may take fewer bytes than asked without any error; the rest must follow.
    class Trickle : public FaultyFileCalls {
        ssize_t write(int fd, const void* bytes, std::size_t count) override
        {
            // Caps every write at 4093 bytes, so each large write comes back short with no error
            // and AtomicFile must loop over the rest.
            return FaultyFileCalls::write(fd, bytes, std::min<std::size_t>(count, 4093));
        }
    } calls;
    test::TempDir dir;
    std::string bytes;
    // Numbers joined by commas, so a byte lost or repeated at a seam changes the text; the loop
    // stops once 3 << 20 bytes are reached.
    for (int i = 0; bytes.size() < (3u << 20); ++i)
        bytes += std::to_string(i) + ",";
    const std::string path = dir.file("book.ctk");
    AtomicFile file(path);
    ASSERT_TRUE(file.open().ok());
    // The bytes arrive by write, then by 2000 single put calls, then by write again, so the two
    // ways of adding bytes meet at offsets 100 and 2100.
    file.write(bytes.substr(0, 100));
    for (char c : bytes.substr(100, 2000))
        file.put(c);
    file.write(bytes.substr(2100));
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(dir.read("book.ctk"), bytes);
}

TEST(AtomicFileTest, AReadOnlyFolderRefusesTheSaveAndKeepsTheFile)
{
    test::TempDir dir;
    const std::string path = dir.write("book.ctk", "old\r\n");
    ::chmod(path.c_str(), 0644);
    // 0555 makes the folder unwritable, so no temporary file can be created in it; the mode goes
    // back to 0755 once the child has finished.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // The superuser writes anywhere: the save runs in a child that is an ordinary user.
    const int error = inChild([&] {
        // Running as root, the child switches to gid and uid 65534, the gid first while it still
        // has the right; 100 marks a failed switch and cannot be mistaken for EACCES.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        return replace(path, "new\r\n").error;
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(dir.read("book.ctk"), "old\r\n");
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"book.ctk"});
}

TEST(AtomicFileTest, AFullFileSystemRefusesTheSaveAndKeepsTheFile)
{
    test::TempDir dir;
    const std::string old(10000, 'o');
    const std::string path = dir.write("book.ctk", old);
    // A file-size limit stops the writes part-way, as a full disk would; the child
    // takes the limit so that nothing else of the tests runs under it.
    const int error = inChild([&] {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 4096 bytes per file, far below the 3 MiB save, so the writes stop part-way.
        const rlimit small{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
            return 100;
        return replace(path, std::string(3 << 20, 'n')).error;
    });
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(dir.read("book.ctk"), old);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"book.ctk"});
    // Back in the parent, without the limit, a small save must succeed over the untouched book.
    ASSERT_TRUE(replace(path, "new\r\n").ok());
    EXPECT_EQ(dir.read("book.ctk"), "new\r\n");
}

mode_t currentUmask()
{
    // umask can only be read by setting it, so it is set to 0 and at once put back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool isLink(const std::string& path)
{
    struct stat st {};
    // lstat examines the path itself, so a link counts as a link and not as its target.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(AtomicFileTest, SavingThroughALinkReplacesItsTargetInTheTargetsFolder)
{
    // Books kept in a synced folder are reached through a link beside the program.
    class TemporaryNames : public FaultyFileCalls {
    public:
        std::vector<std::string> made;
        // Records each temporary name after createUnique has filled in the pattern, so the test
        // can check which folder the temporary file went into.
        int createUnique(char* pattern) override
        {
            const int fd = FaultyFileCalls::createUnique(pattern);
            made.push_back(pattern);
            return fd;
        }
    };
    struct Case {
        const char* why;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        bool targetExists;
    } cases[] = {
        {"one relative link", {{"program/book.ctk", "../synced/book.ctk"}}, true},
        {"a chain: absolute, then relative",
         {{"program/book.ctk", "@/other/link.ctk"}, {"other/link.ctk", "../synced/book.ctk"}}, true},
        {"a link to a book not made yet", {{"program/book.ctk", "../synced/book.ctk"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        for (const char* folder : {"program", "other", "synced"})
            std::filesystem::create_directory(dir.file(folder));
        for (const auto& [link, held] : c.links) {
            // A leading @ marks an absolute target under the test folder; any other target is
            // stored as written, relative to the link's own folder.
            const std::string target = held.front() == '@' ? dir.path() + held.substr(1) : held;
            ASSERT_EQ(::symlink(target.c_str(), dir.file(link).c_str()), 0);
        }
        if (c.targetExists) {
            dir.write("synced/book.ctk", "old\r\n");
            ::chmod(dir.file("synced/book.ctk").c_str(), 0640);
        }
        TemporaryNames calls;
        ASSERT_TRUE(replace(dir.file("program/book.ctk"), "new\r\n").ok());
        // Every link must still be a link afterwards: the save replaces the final target and
        // leaves the links in place.
        for (const auto& [link, held] : c.links)
            EXPECT_TRUE(isLink(dir.file(link))) << link;
        EXPECT_EQ(dir.read("synced/book.ctk"), "new\r\n");
        EXPECT_EQ(dir.read("program/book.ctk"), "new\r\n");
        // Exactly one temporary file is made, and it lies in the target's own folder, so the
        // rename happens inside that folder.
        ASSERT_EQ(calls.made.size(), 1u);
        EXPECT_EQ(std::filesystem::canonical(std::filesystem::path(calls.made[0]).parent_path()),
                  std::filesystem::canonical(dir.file("synced")))
            << calls.made[0];
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("synced/book.ctk").c_str(), &st), 0);
        // An existing target keeps its 0640; a new one gets 0666 less the umask, for example 0644
        // under umask 022.
        EXPECT_EQ(st.st_mode & 0777, c.targetExists ? 0640u : 0666u & ~currentUmask());
    }
}

TEST(AtomicFileTest, ALoopOfLinksIsRefusedAndLeftAsItIs)
{
    test::TempDir dir;
    ASSERT_EQ(::symlink("b.ctk", dir.file("book.ctk").c_str()), 0);
    ASSERT_EQ(::symlink("book.ctk", dir.file("b.ctk").c_str()), 0);
    // Two links point at each other: the save must fail with ELOOP, make no temporary file and
    // leave both links as they were.
    EXPECT_EQ(replace(dir.file("book.ctk"), "new\r\n").error, ELOOP);
    EXPECT_TRUE(isLink(dir.file("book.ctk")));
    EXPECT_TRUE(isLink(dir.file("b.ctk")));
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"b.ctk", "book.ctk"}));
}

// Gives a file of dir the modification time when, seconds from now.
void touch(const test::TempDir& dir, const std::string& name, std::time_t when)
{
    const timespec times[2] = {{when, 0}, {when, 0}};
    // Both the access and the modification time become when; AT_SYMLINK_NOFOLLOW sets them on a
    // link itself rather than on what it points to.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// Only a regular file named as the target plus the temporary marker plus exactly six letters or
// digits, and changed before started, counts as a leftover. Of the cases here, only the first two
// qualify, so 2 are removed.
TEST(AtomicFileTest, LeftoversOfOurOwnOlderThanTheStartAreRemoved)
{
    test::TempDir dir;
    const std::time_t now = std::time(nullptr);
    const std::timespec started{now, 0};
    struct Case {
        const char* name;
        std::time_t changed;
        bool removed;
        const char* why;
    } cases[] = {
        {"book.ctk.tmp-a8Zq3x", now - 3600, true, "a save killed an hour ago"},
        {"book.ctk.tmp-000000", now - 1, true, "digits are as likely as letters"},
        {"book.ctk.tmp-Bq7p2K", now + 1, false, "a save running now in another copy"},
        {"book.ctk.tmp-abcde", now - 3600, false, "five letters: not made by us"},
        {"book.ctk.tmp-abcdefg", now - 3600, false, "seven letters: not made by us"},
        {"book.ctk.tmp-ab.def", now - 3600, false, "not only letters and digits"},
        {"book.ctk.bak", now - 3600, false, "the user's own file"},
        {"usual.ctk.tmp-a8Zq3x", now - 3600, false, "another target's, left to its own call"},
        {"xbook.ctk.tmp-a8Zq3x", now - 3600, false, "a longer name"},
    };
    for (const auto& c : cases) {
        dir.write(c.name, "x");
        touch(dir, c.name, c.changed);
    }
    // A folder or a link with our name is nothing our saves make.
    std::filesystem::create_directory(dir.file("book.ctk.tmp-Folder"));
    touch(dir, "book.ctk.tmp-Folder", now - 3600);
    ASSERT_EQ(::symlink("book.ctk.bak", dir.file("book.ctk.tmp-LinkIt").c_str()), 0);
    touch(dir, "book.ctk.tmp-LinkIt", now - 3600);

    EXPECT_EQ(removeLeftoverTemporaries(dir.file("book.ctk"), started), 2);
    const std::set<std::string> left = namesIn(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(left.count(c.name), c.removed ? 0u : 1u) << c.name;
    }
    EXPECT_EQ(left.count("book.ctk.tmp-Folder"), 1u);
    EXPECT_EQ(left.count("book.ctk.tmp-LinkIt"), 1u);
    // A target in a folder that does not exist removes nothing and returns 0.
    EXPECT_EQ(removeLeftoverTemporaries(dir.file("none/book.ctk"), started), 0);
}

} // namespace
} // namespace lv
