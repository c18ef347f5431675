/*
 * Tests two platform services that deal with the outside world. ShowFileDialog gets its answers
 * from a scoped FileDialogAnswerer, which stacks over any earlier answerer and cancels by default.
 * InstanceLock and IsFileLockedByOthers take or inspect file locks. In the last test a forked
 * child holds a POSIX record lock as another process would, and two pipes set the order in which
 * each side acts.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/FileDialog.h"
#include "platform/InstanceLock.h"
#include "platform/Root.h"
#include "support/FileDialogAnswerer.h"
#include "support/TempRoot.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class FileDialogTest : public kvtest::RootedTest {};

TEST_F(FileDialogTest, DefaultHandlerCancels) {
    // With no answerer installed, the dialog gives nullopt, as a cancel would.
    EXPECT_EQ(ShowFileDialog({FileDialogKind::Save, nullptr, "*.*", "All Files (*.*)", OFN_OVERWRITEPROMPT}),
              std::nullopt);
}

TEST_F(FileDialogTest, AnswererAnswersInTurnThenCancelsAndRestoresPrevious) {
    {
        kvtest::FileDialogAnswerer outer({fs::path("/outer")});
        {
            // inner answers "/a", then a cancel, then "/b". A fourth call, past the end of that
            // list, cancels.
            kvtest::FileDialogAnswerer inner({fs::path("/a"), std::nullopt, fs::path("/b")});
            EXPECT_EQ(ShowFileDialog({FileDialogKind::Open, nullptr, "x", "f", 0}), fs::path("/a"));
            EXPECT_EQ(ShowFileDialog({}), std::nullopt);
            EXPECT_EQ(ShowFileDialog({}), fs::path("/b"));
            EXPECT_EQ(ShowFileDialog({}), std::nullopt);
            // Every call is recorded, including the one past the list, so there are four requests.
            // Only the first request carries fields to compare.
            ASSERT_EQ(inner.requests().size(), 4u);
            EXPECT_EQ(inner.requests()[0].kind, FileDialogKind::Open);
            EXPECT_EQ(inner.requests()[0].fileName, "x");
            EXPECT_EQ(inner.requests()[0].filter, "f");
        }
        // Leaving inner's scope brings outer back, with its one answer still unused.
        EXPECT_EQ(ShowFileDialog({}), fs::path("/outer"));
    }
    // Once both answerers are gone, the default cancel is back.
    EXPECT_EQ(ShowFileDialog({}), std::nullopt);
}

class InstanceLockTest : public kvtest::RootedTest {};

TEST_F(InstanceLockTest, OneHolderAtATimeAndFreedWhenItGoes) {
    {
        const InstanceLock first("Cleaner");
        ASSERT_TRUE(first.IsHeld());
        // A second lock of the same name is refused even within the same process. A lock of
        // another name is not affected.
        EXPECT_FALSE(InstanceLock("Cleaner").IsHeld());
        EXPECT_TRUE(InstanceLock("Other").IsHeld());
        // The lock file takes the lock's name plus ".lock", inside ProgramFolder.
        EXPECT_TRUE(fs::exists(ProgramFolder() / "Cleaner.lock"));
    }
    // The lock is freed when first is destroyed, so the name can be taken again.
    EXPECT_TRUE(InstanceLock("Cleaner").IsHeld());
}

TEST_F(InstanceLockTest, NamesThatAreNoPlainFileNameAreRefused) {
    // None of these names is one plain file name: empty, a dot entry, a climb to the parent, or a
    // name with either kind of path separator.
    for (const char* name : {"", ".", "..", "../Escape", "a/b", "a\\b"})
        EXPECT_FALSE(InstanceLock(name).IsHeld()) << name;
    // No file was created at root()/Escape.lock through "../Escape".
    EXPECT_FALSE(fs::exists(root() / "Escape.lock"));
}

TEST_F(InstanceLockTest, LinkInPlaceOfTheLockFileIsNotFollowed) {
    const fs::path target = root() / "target";
    fs::create_symlink(target, ProgramFolder() / "Linked.lock");
    // The link points to a target that does not exist. The lock must be refused, and no file may
    // be created through the link.
    EXPECT_FALSE(InstanceLock("Linked").IsHeld());
    EXPECT_FALSE(fs::exists(target));
}

// A browser locks its profile as a process: a child takes the lock, as the
// browser does, and holds it until it is told to end.
TEST_F(InstanceLockTest, RecordLockOfAnotherProcessCountsUntilItEnds) {
    const fs::path lock = root() / ".parentlock";
    kvtest::WriteFile(lock, "");
    // "linked" points to the lock file. It is used further down to check that a path through a
    // link is not treated as the locked file.
    fs::create_symlink(lock, root() / "linked");
    EXPECT_FALSE(IsFileLockedByOthers(lock));

    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toChild[1]);
        const int fd = ::open(lock.c_str(), O_RDWR);
        // A write lock with l_start and l_len both zero covers the whole file, however long it
        // grows.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // The child sends '1' only if both the open and the non-blocking F_SETLK succeed.
        const char taken = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? '1' : '0';
        char end;
        // After it reports, the child blocks on toChild. The read returns only when the parent
        // closes its write end, so the lock is held until then.
        if (::write(fromChild[1], &taken, 1) == 1) (void)::read(toChild[0], &end, 1);
        ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char taken = '0';
    // Waiting for this byte makes sure the lock is taken before it is checked.
    ASSERT_EQ(::read(fromChild[0], &taken, 1), 1);
    ASSERT_EQ(taken, '1');
    EXPECT_TRUE(IsFileLockedByOthers(lock));
    // Asked twice, to show that the first check leaves the other process's lock as it found it.
    EXPECT_TRUE(IsFileLockedByOthers(lock));
    // The path through the link gives false, even though it leads to the locked file.
    EXPECT_FALSE(IsFileLockedByOthers(root() / "linked"));
    EXPECT_FALSE(IsFileLockedByOthers(root() / "absent"));
    ::close(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(fromChild[0]);
    // Once the child has been reaped, its lock is gone.
    EXPECT_FALSE(IsFileLockedByOthers(lock));
}

}  // namespace
