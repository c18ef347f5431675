#include <gtest/gtest.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SweepFixture.h"
#include "cleanup/CCleanIE.h"
#include "cleanup/CClearTemporaryInternetFiles.h"
#include "cleanup/CFileManip.h"
#include "cleanup/CIEClearHistory.h"
#include "cleanup/CIECookies.h"
#include "cleanup/CTraceSweeper.h"
#include "platform/FileFind.h"
#include "platform/FileOps.h"
#include "platform/Root.h"
#include "platform/UrlCache.h"

namespace {
// Reads of watched folders from their start, counted by readdir below.
std::mutex gReadsLock;
std::set<std::pair<dev_t, ino_t>> gWatched;
std::set<DIR*> gStarted;  // streams read since they were opened or rewound
long gPasses = 0;

void WatchFolders(const std::vector<std::filesystem::path>& folders) {
    const std::lock_guard lock(gReadsLock);
    gWatched.clear();
    gStarted.clear();
    gPasses = 0;
    for (const auto& folder : folders) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0) gWatched.emplace(st.st_dev, st.st_ino);
    }
}

// While set, each sub-folder removed from a watched folder is followed by
// a new one there, as a program that keeps making them would; at most
// kMostRefills in all.
constexpr long kMostRefills = 5000;
bool gRefill = false;
long gRefills = 0;

long PassesOverWatched() {
    const std::lock_guard lock(gReadsLock);
    gWatched.clear();
    return gPasses;
}
}  // namespace

// These stand in front of the C library's own for the whole test program
// (the walks in the platform library call them through the dynamic
// linker), so a test can tell how often a walk reads a folder from its
// start: each such read costs time in proportion to the folder's size.
extern "C" dirent* readdir(DIR* dir) {
    using Readdir = dirent* (*)(DIR*);
    static const auto real = reinterpret_cast<Readdir>(::dlsym(RTLD_NEXT, "readdir"));
    {
        const std::lock_guard lock(gReadsLock);
        struct stat st {};
        if (!gWatched.empty() && gStarted.insert(dir).second && ::fstat(::dirfd(dir), &st) == 0 &&
            gWatched.count({st.st_dev, st.st_ino}))
            ++gPasses;
    }
    return real(dir);
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    using Unlinkat = int (*)(int, const char*, int);
    static const auto real = reinterpret_cast<Unlinkat>(::dlsym(RTLD_NEXT, "unlinkat"));
    const int result = real(folder, name, flags);
    const std::lock_guard lock(gReadsLock);
    struct stat st {};
    if (result == 0 && (flags & AT_REMOVEDIR) && gRefill && gRefills < kMostRefills &&
        ::fstat(folder, &st) == 0 && gWatched.count({st.st_dev, st.st_ino}) &&
        ::mkdirat(folder, ("new" + std::to_string(gRefills)).c_str(), 0700) == 0)
        ++gRefills;
    return result;
}

extern "C" void rewinddir(DIR* dir) {
    using Rewinddir = void (*)(DIR*);
    static const auto real = reinterpret_cast<Rewinddir>(::dlsym(RTLD_NEXT, "rewinddir"));
    {
        const std::lock_guard lock(gReadsLock);
        gStarted.erase(dir);
    }
    real(dir);
}

extern "C" int closedir(DIR* dir) {
    using Closedir = int (*)(DIR*);
    static const auto real = reinterpret_cast<Closedir>(::dlsym(RTLD_NEXT, "closedir"));
    {
        const std::lock_guard lock(gReadsLock);
        gStarted.erase(dir);
    }
    return real(dir);
}

namespace {

namespace fs = std::filesystem;
using sweeptest::Put;
using sweeptest::SweepTest;

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// Everything an open file holds now.
std::string ReadOpen(int fd) {
    std::string bytes;
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0) return bytes;
        bytes.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

class EmptyDirectoryTest : public sweeptest::SweepTest {
protected:
    fs::path folder() const { return profile() / "Cache"; }
    bool IsEmptyFolder() const { return fs::is_directory(folder()) && fs::is_empty(folder()); }
    CCleanIE ie;
};

TEST_F(EmptyDirectoryTest, WipesIndexFilesPastTheirHeadBeforeDeletingThem) {
    struct Case {
        const char* name;
        std::size_t size;
    };
    const Case cases[] = {{"index.dat", 0},     {"INDEX.DAT", 1},     {"Index.Dat", 64},
                          {"index.dat", 65},    {"INDEX.DAT", 10064}, {"index.dat", 20065},
                          {"index.DAT", 123457}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.size));
        const std::string original = Pattern(c.size);
        Put(folder() / "sub" / c.name, original);
        // The file held open shows what reached it after its name is gone
        // (a second name would keep the cleaner from writing at all).
        const int witness = ::open((folder() / "sub" / c.name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(witness, 0);

        EXPECT_EQ(1, ie.EmptyDirectory(folder().string()));

        EXPECT_TRUE(IsEmptyFolder());
        const std::string after = ReadOpen(witness);
        ::close(witness);
        ASSERT_EQ(c.size, after.size());
        const std::size_t head = std::min<std::size_t>(64, c.size);
        EXPECT_EQ(original.substr(0, head), after.substr(0, head));
        EXPECT_EQ(std::string(c.size - head, '\0'), after.substr(head));
    }
}

// A sparse file's holes hold nothing: the wipe zeroes what it holds without
// filling its holes, which would take as much disk as the file's size.
TEST_F(EmptyDirectoryTest, WipesSparseFilesWithoutFillingTheirHoles) {
    constexpr off_t kSize = off_t{1} << 30;
    struct Piece {
        off_t at;
        std::size_t size;
    };
    const Piece pieces[] = {{0, 5000}, {off_t{300} << 20, 20000}, {kSize - 7000, 7000}};
    const std::function<int(const fs::path&)> wipes[] = {
        [this](const fs::path& file) { return ie.EmptyDirectory(file.parent_path().string()); },
        [](const fs::path& file) {
            return CTraceSweeper().WipeFile(file.parent_path().string(), file.filename().string());
        },
    };
    for (std::size_t w = 0; w < std::size(wipes); ++w) {
        SCOPED_TRACE("wipe " + std::to_string(w));
        const fs::path file = folder() / "index.dat";
        fs::create_directories(folder());
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        for (const Piece& piece : pieces)
            ASSERT_EQ(static_cast<ssize_t>(piece.size),
                      ::pwrite(fd, Pattern(piece.size).data(), piece.size, piece.at));
        ASSERT_EQ(0, ::fsync(fd));
        struct stat before {};
        ASSERT_EQ(0, ::fstat(fd, &before));
        ASSERT_EQ(kSize, before.st_size);

        EXPECT_EQ(1, wipes[w](file));

        struct stat after {};
        ASSERT_EQ(0, ::fstat(fd, &after));
        EXPECT_EQ(kSize, after.st_size);
        EXPECT_LE(after.st_blocks, before.st_blocks);
        for (const Piece& piece : pieces) {
            std::string read(piece.size, 'x');
            ASSERT_EQ(static_cast<ssize_t>(piece.size), ::pread(fd, read.data(), piece.size, piece.at));
            const std::size_t head = piece.at == 0 ? 64 : 0;
            EXPECT_EQ(Pattern(piece.size).substr(0, head), read.substr(0, head));
            EXPECT_EQ(std::string(piece.size - head, '\0'), read.substr(head));
        }
        ::close(fd);
        std::error_code ec;
        fs::remove(file, ec);
    }
}

TEST_F(EmptyDirectoryTest, DeletesOtherFilesWithoutOverwritingThem) {
    const std::string original = Pattern(500);
    Put(folder() / "index.dat.bak", original);
    Put(folder() / "content.dat", original);
    fs::create_hard_link(folder() / "index.dat.bak", outside() / "a");
    fs::create_hard_link(folder() / "content.dat", outside() / "b");

    EXPECT_EQ(1, ie.EmptyDirectory(folder().string()));

    EXPECT_TRUE(IsEmptyFolder());
    EXPECT_EQ(original, kvtest::ReadFile(outside() / "a"));
    EXPECT_EQ(original, kvtest::ReadFile(outside() / "b"));
}

TEST_F(EmptyDirectoryTest, RemovesReadOnlyEntriesAndSubFoldersButKeepsTheFolder) {
    Put(folder() / "locked.txt", "x");
    Put(folder() / "sub" / "a.txt", "a");
    Put(folder() / "sub" / "deeper" / "b.txt", "b");
    Put(folder() / "INDEX.DAT", Pattern(100));
    fs::permissions(folder() / "locked.txt", fs::perms::owner_read);
    fs::permissions(folder() / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(folder() / "sub", fs::perms::owner_read | fs::perms::owner_exec);

    EXPECT_EQ(1, ie.EmptyDirectory(folder().string()));

    EXPECT_TRUE(IsEmptyFolder());
}

// A read-only folder keeps nothing from the walk, the emptied folder
// included; the folders that stay get their permissions back.
TEST_F(EmptyDirectoryTest, EmptiesReadOnlyFoldersAndGivesTheirPermissionsBack) {
    Put(folder() / "a.tmp", "a");
    Put(folder() / "INDEX.DAT", Pattern(100));
    Put(folder() / "gone" / "b.tmp", "b");
    Put(folder() / "stays" / "c.tmp", "c");
    Put(folder() / "stays" / "foreign" / "d.tmp", "d");
    // Not the walker's own: it can open this one up no more than a user
    // can open up another user's folder. Only root can give it away.
    if (::geteuid() != 0) GTEST_SKIP() << "needs a folder of another owner";
    ASSERT_EQ(0, ::chown((folder() / "stays" / "foreign").c_str(), 65534, 65534));
    for (const char* below : {"stays/foreign", "stays", "gone", ""})
        fs::permissions(folder() / below, fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::group_read | fs::perms::group_exec);

    int emptied = -1;
    sweeptest::AsOrdinaryUser([&] { emptied = ie.EmptyDirectory(folder().string()); });

    EXPECT_EQ(1, emptied);
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder()))
        left.insert(entry.path().lexically_relative(folder()).generic_string());
    EXPECT_EQ((std::set<std::string>{"stays", "stays/foreign", "stays/foreign/d.tmp"}), left);
    constexpr auto kReadOnly =
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec;
    EXPECT_EQ(kReadOnly, fs::status(folder()).permissions());
    EXPECT_EQ(kReadOnly, fs::status(folder() / "stays").permissions());
    EXPECT_EQ(kReadOnly, fs::status(folder() / "stays" / "foreign").permissions());
}

// A program that keeps making sub-folders in the folder being emptied does
// not keep the walk going for as long as it runs: what it makes after the
// walk's last read of the folder stays for the next clean.
TEST_F(EmptyDirectoryTest, EndsWhileAProgramKeepsMakingSubFoldersInTheFolder) {
    for (int i = 0; i < 20; ++i) Put(folder() / ("d" + std::to_string(i)) / "f", "x");
    WatchFolders({folder()});
    gRefills = 0;
    gRefill = true;

    const int emptied = ie.EmptyDirectory(folder().string());

    gRefill = false;
    PassesOverWatched();
    EXPECT_EQ(1, emptied);
    EXPECT_LT(gRefills, kMostRefills);
    EXPECT_TRUE(fs::is_directory(folder()));
    EXPECT_FALSE(fs::exists(folder() / "d0"));
}

// The folder a clean names may lack its owner's permissions as much as the
// folders below it; it is opened up for the walk the same way, and keeps
// its mode when it stays.
TEST_F(EmptyDirectoryTest, OpensUpTheFolderItCleansWhateverPermissionsItsOwnerLacks) {
    struct Operation {
        const char* name;
        fs::path top;
        std::function<bool()> run;
        bool topStays;
    };
    const fs::path trash = dataHome() / "Trash" / "files";
    const Operation operations[] = {
        {"EmptyDirectory", folder(), [&] { return ie.EmptyDirectory(folder().string()) == 1; }, true},
        {"DelTree", folder(), [&] { return CFileManip::DelTree(folder().string(), 1) == 1; }, false},
        {"ClearRecycleBin", trash, [&] { return CTraceSweeper().ClearRecycleBin(); }, true},
    };
    const fs::perms modes[] = {fs::perms::none, fs::perms::owner_exec, fs::perms::owner_write,
                               fs::perms::owner_write | fs::perms::owner_exec,
                               fs::perms::owner_read | fs::perms::owner_exec,
                               fs::perms::owner_read | fs::perms::owner_write};
    for (const Operation& op : operations) {
        for (const fs::perms mode : modes) {
            SCOPED_TRACE(::testing::Message() << op.name << " of a folder with mode 0" << std::oct
                                              << static_cast<int>(mode));
            Put(op.top / "a.tmp", "a");
            Put(op.top / "sub" / "b.tmp", "b");
            fs::permissions(op.top, mode);

            bool done = false;
            sweeptest::AsOrdinaryUser([&] { done = op.run(); });

            EXPECT_TRUE(done);
            EXPECT_EQ(op.topStays, fs::exists(op.top));
            if (!fs::exists(op.top)) continue;
            EXPECT_EQ(mode, fs::status(op.top).permissions());
            fs::permissions(op.top, fs::perms::owner_all);
            EXPECT_TRUE(fs::is_empty(op.top));
        }
    }
}

TEST_F(EmptyDirectoryTest, DeletesLinksWithoutTouchingWhatTheyName) {
    const std::string original = Pattern(300);
    Put(outside() / "target.dat", original);
    Put(outside() / "dir" / "keep.txt", "keep");
    Put(outside() / "dir" / "index.dat", original);
    fs::create_directories(folder() / "sub");
    fs::create_symlink(outside() / "target.dat", folder() / "index.dat");
    fs::create_symlink(outside() / "dir", folder() / "sub" / "dirlink");
    fs::create_symlink(outside() / "missing", folder() / "dangling");

    EXPECT_EQ(1, ie.EmptyDirectory(folder().string()));

    EXPECT_TRUE(IsEmptyFolder());
    EXPECT_EQ(original, kvtest::ReadFile(outside() / "target.dat"));
    EXPECT_EQ("keep", kvtest::ReadFile(outside() / "dir" / "keep.txt"));
    EXPECT_EQ(original, kvtest::ReadFile(outside() / "dir" / "index.dat"));
}

TEST_F(EmptyDirectoryTest, EmptiesTreesDeeperThanAnyPathLimit) {
    Put(outside() / "target.dat", "survives");
    fs::create_directories(folder());
    sweeptest::MakeDeepTree(folder(), 1500, outside() / "target.dat");

    EXPECT_EQ(1, ie.EmptyDirectory(folder().string()));

    EXPECT_TRUE(IsEmptyFolder());
    EXPECT_EQ("survives", kvtest::ReadFile(outside() / "target.dat"));
}

// Coming back up from a sub-folder must not read its folder again from the
// start: each such read takes time in proportion to the folder's size, and
// with one per sub-folder a folder of twenty thousand of them took a
// minute to empty. Whichever operation walks the tree, a wide folder is
// read from its start a few times, not once per sub-folder.
TEST_F(EmptyDirectoryTest, ReadsAWideFolderAFewTimesNotOncePerSubFolder) {
    constexpr int kFolders = 300;
    struct Case {
        const char* operation;
        fs::path top;
        std::function<void()> run;
        bool topStays;
    };
    const fs::path trash = dataHome() / "Trash" / "files";
    const Case cases[] = {
        {"EmptyDirectory", folder(), [&] { EXPECT_EQ(1, ie.EmptyDirectory(folder().string())); }, true},
        {"DelTree", folder(), [&] { EXPECT_EQ(1, CFileManip::DelTree(folder().string(), 1)); }, false},
        {"ClearRecycleBin", trash, [&] { EXPECT_TRUE(CTraceSweeper().ClearRecycleBin()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Wide at the top and one level down.
        for (int i = 0; i < kFolders; ++i) {
            Put(c.top / ("d" + std::to_string(i)) / "f", "x");
            Put(c.top / "wide" / ("e" + std::to_string(i)) / "f", "x");
        }
        WatchFolders({c.top, c.top / "wide"});
        c.run();
        const long passes = PassesOverWatched();

        EXPECT_EQ(c.topStays, fs::exists(c.top));
        EXPECT_TRUE(!fs::exists(c.top) || fs::is_empty(c.top));
        EXPECT_LE(passes, 6);
        fs::create_directories(c.top);
    }
}

TEST_F(EmptyDirectoryTest, RefusesFoldersItCannotOrMayNotEnter) {
    Put(outside() / "dir" / "keep.txt", "keep");
    fs::create_symlink(outside() / "dir", profile() / "link");

    EXPECT_EQ(0, ie.EmptyDirectory((profile() / "missing").string()));
    EXPECT_EQ(0, ie.EmptyDirectory((profile() / "link").string()));
    EXPECT_EQ(0, ie.EmptyDirectory((outside() / "dir").string()));
    fs::create_directories(outside() / "dir" / "sub");
    Put(outside() / "dir" / "sub" / "inner.txt", "inner");
    EXPECT_EQ(0, ie.EmptyDirectory((profile() / "link" / "sub").string()));
    EXPECT_EQ("inner", kvtest::ReadFile(outside() / "dir" / "sub" / "inner.txt"));
    EXPECT_EQ("keep", kvtest::ReadFile(outside() / "dir" / "keep.txt"));
}

TEST_F(EmptyDirectoryTest, OverwriteRefusesLinksAndOtherNonRegularFiles) {
    Put(outside() / "target.dat", Pattern(200));
    fs::create_directories(folder());
    fs::create_symlink(outside() / "target.dat", folder() / "link.dat");
    ASSERT_EQ(0, ::mkfifo((folder() / "pipe").c_str(), 0600));

    EXPECT_FALSE(platform::OverwriteFileTail(folder() / "link.dat", 64, 10000));
    EXPECT_FALSE(platform::OverwriteFileTail(folder() / "pipe", 64, 10000));
    EXPECT_FALSE(platform::OverwriteFileTail(folder(), 64, 10000));
    EXPECT_EQ(Pattern(200), kvtest::ReadFile(outside() / "target.dat"));
}

class UrlCacheTest : public sweeptest::SweepTest {
protected:
    void SetUp() override {
        using platform::UrlCacheContainer;
        const fs::path content =
            *platform::ShellFolder(platform::CSIDL_INTERNET_CACHE) / "Content.IE5";
        Put(content / "AB" / "p.htm", "page");
        Put(content / "AB" / "s.htm", "sticky");
        Put(*platform::ShellFolder(platform::CSIDL_COOKIES) / "u@site.txt", "cookie");
        Commit(UrlCacheContainer::Content, "http://a/p.htm", platform::NORMAL_CACHE_ENTRY,
               "AB/p.htm");
        Commit(UrlCacheContainer::Content, "http://zero/", 0, "");
        Commit(UrlCacheContainer::Content, "http://sticky/",
               platform::STICKY_CACHE_ENTRY | platform::NORMAL_CACHE_ENTRY, "AB/s.htm");
        Commit(UrlCacheContainer::Cookies, "Cookie:u@site/",
               platform::COOKIE_CACHE_ENTRY | platform::NORMAL_CACHE_ENTRY, "u@site.txt");
    }
    static void Commit(platform::UrlCacheContainer where, const char* url, platform::DWORD type,
                       const char* file) {
        ASSERT_TRUE(platform::CommitUrlCacheEntry(where, {url, type, file}));
    }
    static std::set<std::string> Remaining() {
        std::set<std::string> urls;
        platform::UrlCacheFind find;
        platform::UrlCacheEntry entry;
        for (bool more = find.First(entry); more; more = find.Next(entry))
            urls.insert(entry.sourceUrl);
        return urls;
    }
    CCleanIE ie;
};

TEST_F(UrlCacheTest, DeletesEntriesOfTheKindAskedFor) {
    struct Case {
        int type;
        std::set<std::string> remaining;
    };
    const Case cases[] = {
        {DCT_TEMP_FILES, {"Cookie:u@site/"}},
        {DCT_COOKIES, {"http://zero/"}},
        {7, {"http://a/p.htm", "http://zero/", "http://sticky/", "Cookie:u@site/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(ie.DeleteUrlCache(static_cast<DEL_CACHE_TYPE>(c.type)));
        EXPECT_EQ(c.remaining, Remaining());
        const fs::path content =
            *platform::ShellFolder(platform::CSIDL_INTERNET_CACHE) / "Content.IE5";
        EXPECT_EQ(c.remaining.count("http://a/p.htm") == 1, fs::exists(content / "AB" / "p.htm"));
        EXPECT_EQ(c.remaining.count("Cookie:u@site/") == 1,
                  fs::exists(*platform::ShellFolder(platform::CSIDL_COOKIES) / "u@site.txt"));
        SetUp();  // seeds the full cache again
    }
}

TEST_F(UrlCacheTest, ReportsFailureWhenTheCacheIsEmpty) {
    EXPECT_TRUE(ie.DeleteUrlCache(DCT_COOKIES));
    EXPECT_TRUE(ie.DeleteUrlCache(DCT_TEMP_FILES));
    EXPECT_FALSE(ie.DeleteUrlCache(DCT_TEMP_FILES));
}

// The index files are what the browser's cleaners overwrite: the visited
// addresses they hold must not survive in the index a deletion replaced.
// A read-only index is replaced all the same, and the records it held are
// overwritten as well: its permissions kept nothing from the cleaner.
TEST_F(UrlCacheTest, CleanersLeaveNoRecordInTheIndexTheyReplaced) {
    struct Case {
        const char* name;
        fs::path index;
        std::function<bool()> clear;
    };
    const fs::path content = *platform::ShellFolder(platform::CSIDL_INTERNET_CACHE) / "Content.IE5";
    const fs::path history = *platform::ShellFolder(platform::CSIDL_HISTORY) / "History.IE5";
    const Case cases[] = {
        {"temporary files", content / "index.dat", [] { return CClearTemporaryInternetFiles().Clear(true); }},
        {"cookies", *platform::ShellFolder(platform::CSIDL_COOKIES) / "index.dat",
         [] { return CIECookies().Clear(true); }},
        {"history", history / "index.dat", [] { return CIEClearHistory().Clear(true); }},
    };
    for (const bool readOnly : {false, true}) {
        SetUp();
        Commit(platform::UrlCacheContainer::History, "Visited:u@http://private/",
               platform::URLHISTORY_CACHE_ENTRY, "");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (readOnly ? ", read-only" : ""));
            const std::string before = kvtest::ReadFile(c.index);
            ASSERT_FALSE(before.empty());
            if (readOnly) {
                ASSERT_EQ(0, ::chmod(c.index.c_str(), 0444));
            }
            const int witness = ::open(c.index.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(witness, 0);
            bool cleared = false;
            sweeptest::AsOrdinaryUser([&] { cleared = c.clear(); });
            EXPECT_TRUE(cleared);
            const std::string after = ReadOpen(witness);
            ::close(witness);
            EXPECT_EQ(std::string(before.size(), '\0'), after);
        }
    }
    // An index with a second name is reached through that name too: it is
    // replaced, but nothing is written into it.
    SetUp();
    const fs::path cookies = *platform::ShellFolder(platform::CSIDL_COOKIES) / "index.dat";
    const std::string seeded = kvtest::ReadFile(cookies);
    fs::create_hard_link(cookies, outside() / "cookies.idx");
    EXPECT_TRUE(CIECookies().Clear(true));
    EXPECT_EQ(seeded, kvtest::ReadFile(outside() / "cookies.idx"));
}

}  // namespace

// Hostile entries: stored paths that climb out of their container, go
// through a linked folder or start at "/". Only each container's own files
// may go; nothing else below the root or outside it changes.
class HostileCacheTest : public UrlCacheTest {
protected:
    static fs::path Content() { return *platform::ShellFolder(platform::CSIDL_INTERNET_CACHE) / "Content.IE5"; }
    static fs::path Cookies() { return *platform::ShellFolder(platform::CSIDL_COOKIES); }
    static fs::path History() { return *platform::ShellFolder(platform::CSIDL_HISTORY) / "History.IE5"; }

    void SeedHostileEntries() {
        using platform::UrlCacheContainer;
        Put(root() / "registry" / "HKCU.reg", "hive");
        Put(root() / "program" / "dbase" / "proxypool.db", "pool");
        Put(profile() / "Favorites" / "site.url", "fav");
        Put(outside() / "dir" / "page.htm", "outside");
        Put(outside() / "abs.htm", "outside");
        fs::create_symlink(outside() / "dir", Content() / "linked");
        fs::create_symlink(outside() / "dir", Cookies() / "linked");
        fs::create_directories(History());
        fs::create_symlink(outside() / "dir", History() / "linked");
        fs::create_symlink(root() / "registry", Content() / "inside");
        Put(History() / "MSHist01" / "h.dat", "visited");
        const struct {
            UrlCacheContainer where;
            const char* url;
            std::string file;
        } entries[] = {
            {UrlCacheContainer::Content, "http://up/", "../../../../registry/HKCU.reg"},
            {UrlCacheContainer::Content, "http://up2/", "AB\\..\\..\\..\\..\\..\\program\\dbase\\proxypool.db"},
            {UrlCacheContainer::Content, "http://fav/", "../../../Favorites/site.url"},
            {UrlCacheContainer::Content, "http://linked/", "linked/page.htm"},
            {UrlCacheContainer::Content, "http://inside/", "inside/HKCU.reg"},
            {UrlCacheContainer::Content, "http://abs/", (outside() / "abs.htm").string()},
            {UrlCacheContainer::Cookies, "Cookie:linked/", "linked\\page.htm"},
            {UrlCacheContainer::Cookies, "Cookie:up/", "..\\..\\registry\\HKCU.reg"},
            {UrlCacheContainer::History, "Visited:up/", "../../../../registry/HKCU.reg"},
            {UrlCacheContainer::History, "Visited:linked/", "linked/page.htm"},
            {UrlCacheContainer::History, "Visited:own/", "MSHist01/h.dat"},
        };
        for (const auto& e : entries)
            Commit(e.where, e.url, platform::NORMAL_CACHE_ENTRY | platform::COOKIE_CACHE_ENTRY, e.file.c_str());
    }
};

TEST_F(HostileCacheTest, EntriesDeleteOnlyTheirContainersOwnFiles) {
    SeedHostileEntries();
    const sweeptest::Snapshot before = TakeFiles();
    EXPECT_TRUE(ie.DeleteUrlCache(DCT_COOKIES));
    EXPECT_TRUE(platform::ClearUrlHistory());
    const std::string content = "T:profile/Local Settings/Temporary Internet Files/Content.IE5/";
    const std::string cookies = "T:profile/Cookies/";
    const std::string history = "T:profile/Local Settings/History/History.IE5/";
    // The seeded entries of the fixture went, with their own files; the
    // hostile ones went from the indexes and took no file with them.
    sweeptest::Snapshot expected =
        Without(before, {content + "AB/p.htm", content + "AB/s.htm", cookies + "u@site.txt",
                         history + "MSHist01/h.dat", content + "index.dat", cookies + "index.dat",
                         history + "index.dat"});
    sweeptest::Snapshot after = TakeFiles();
    for (const std::string& index : {content + "index.dat", cookies + "index.dat", history + "index.dat"})
        after.erase(index);
    EXPECT_EQ(expected, after);
    EXPECT_EQ("hive", kvtest::ReadFile(root() / "registry" / "HKCU.reg"));
    EXPECT_EQ("outside", kvtest::ReadFile(outside() / "dir" / "page.htm"));
    EXPECT_TRUE(platform::ReadUrlCacheIndex(platform::UrlCacheContainer::History).empty());
}

TEST_F(HostileCacheTest, IndexReachedThroughALinkIsNeitherReadNorWritten) {
    const fs::path index = Content() / "index.dat";
    ASSERT_TRUE(fs::remove(index));
    Put(root() / "registry" / "HKCU.reg", "00000001\thttp://hive/\t\n");
    fs::create_symlink(root() / "registry" / "HKCU.reg", index);
    EXPECT_FALSE(platform::CommitUrlCacheEntry(platform::UrlCacheContainer::Content, {"http://x/", 1, ""}));
    EXPECT_TRUE(platform::ReadUrlCacheIndex(platform::UrlCacheContainer::Content).empty());
    ie.DeleteUrlCache(DCT_TEMP_FILES);
    EXPECT_EQ("00000001\thttp://hive/\t\n", kvtest::ReadFile(root() / "registry" / "HKCU.reg"));
    EXPECT_TRUE(fs::is_symlink(index));
}

TEST_F(UrlCacheTest, EntriesDeletedTogetherGoAsIfOneByOne) {
    using platform::UrlCacheContainer;
    // One URL in both containers, named twice: each deletion takes the
    // first entry left with it, the content container's first.
    Commit(UrlCacheContainer::Content, "http://twice/", 1, "");
    Commit(UrlCacheContainer::Cookies, "http://twice/", 1, "");
    const fs::path content = *platform::ShellFolder(platform::CSIDL_INTERNET_CACHE) / "Content.IE5";
    EXPECT_TRUE(platform::DeleteUrlCacheEntries({"http://twice/", "http://a/p.htm", "http://twice/"}));
    EXPECT_TRUE(platform::ReadUrlCacheIndex(UrlCacheContainer::Cookies).size() == 1);
    std::set<std::string> left;
    for (const auto& entry : platform::ReadUrlCacheIndex(UrlCacheContainer::Content)) left.insert(entry.sourceUrl);
    EXPECT_EQ((std::set<std::string>{"http://zero/", "http://sticky/"}), left);
    EXPECT_FALSE(fs::exists(content / "AB" / "p.htm"));
    EXPECT_FALSE(platform::DeleteUrlCacheEntries({"http://none/"}));
}

// A file with a second name may have it anywhere: the wipe neither writes
// into it nor changes its permissions; only the name in the folder goes.
TEST_F(EmptyDirectoryTest, NeverWritesThroughASecondNameOfAFile) {
    const std::string original = Pattern(300);
    Put(outside() / "shared.dat", original);
    ASSERT_EQ(0, ::chmod((outside() / "shared.dat").c_str(), 0444));
    fs::create_directories(folder() / "sub");
    fs::create_hard_link(outside() / "shared.dat", folder() / "sub" / "index.dat");
    fs::create_hard_link(outside() / "shared.dat", folder() / "INDEX.DAT");

    EXPECT_EQ(0, CTraceSweeper().WipeFile(folder().string(), "INDEX.DAT"));
    EXPECT_FALSE(platform::OverwriteFileTail(folder() / "INDEX.DAT", 64, 10000));
    EXPECT_EQ(0, CFileManip::SetAttribute((folder() / "INDEX.DAT").string(), platform::FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(1, ie.EmptyDirectory(folder().string()));

    EXPECT_TRUE(IsEmptyFolder());
    EXPECT_EQ(original, kvtest::ReadFile(outside() / "shared.dat"));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
              fs::status(outside() / "shared.dat").permissions());
    EXPECT_EQ(1u, fs::hard_link_count(outside() / "shared.dat"));
}

// A link inside the root counts as much as one leaving it: nothing is
// wiped or deleted through it, least of all the settings it leads to.
TEST_F(EmptyDirectoryTest, LinksInsideTheRootLeadNowhere) {
    Put(root() / "registry" / "HKCU.reg", Pattern(300));
    fs::create_directories(folder());
    fs::create_symlink(root() / "registry", folder() / "settings");
    fs::create_symlink("../registry", profile() / "up");
    const sweeptest::Snapshot before = TakeFiles();

    EXPECT_EQ(0, CTraceSweeper().WipeFile((folder() / "settings").string(), "HKCU.reg"));
    EXPECT_EQ(0, CTraceSweeper().WipeFile((profile() / "up").string(), "HKCU.reg"));
    EXPECT_EQ(0, ie.EmptyDirectory((folder() / "settings").string()));
    EXPECT_EQ(0, ie.EmptyDirectory((folder() / "settings/").string()));
    EXPECT_FALSE(platform::DeleteFile(folder() / "settings" / "HKCU.reg"));
    EXPECT_FALSE(platform::RemoveTree(profile() / "up" / "HKCU.reg"));

    EXPECT_EQ(before, TakeFiles());
}
