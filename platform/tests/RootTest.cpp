/*
 * Tests how the platform layer places per-user data and keeps it there. The user root comes from
 * KAVELIN_ROOT or, without it, from HOME, the XDG variables and the account database, and the
 * shell, registry, trash and autostart places are derived from that root. It also checks the path
 * guards that keep joins and folder creation below the root, and the modes of what the programs
 * write. The tests treat KAVELIN_ROOT as pointing at the fixture's root(), and a test that
 * repoints it sets it back before asserting. ScopedVariable and ScopedUmask change process-wide
 * state only for a scope, and OpenToOthers scans the results for group or other bits.
 */
#include "platform/Root.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Autostart.h"
#include "platform/FileOps.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramLog.h"
#include "platform/RecycleBin.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/ShFolder.h"
#include "platform/UrlCache.h"
#include "support/TempRoot.h"

namespace {
namespace fs = std::filesystem;

// Gives the tests below the fixture's root(); it adds nothing of its own.
class RootTest : public kvtest::RootedTest {};

// With KAVELIN_ROOT at root(), the user root is that folder itself, and the registry is expected
// to exist as its registry subfolder.
TEST_F(RootTest, FollowsKavelinRoot) {
    EXPECT_EQ(platform::UserRoot(), root());
    EXPECT_EQ(platform::RegistryFolder(), root() / "registry");
    EXPECT_TRUE(fs::is_directory(root() / "registry"));
}

// A relative KAVELIN_ROOT must name one fixed folder, the one it names from the working directory
// at resolve time. Paths below that folder then pass IsInsideRoot and JoinBelowRoot.
TEST_F(RootTest, RelativeRootNamesOneFolderWhereverItIsUsedFrom) {
    const fs::path here = fs::current_path();
    fs::current_path(root());
    setenv("KAVELIN_ROOT", "relative/user", 1);
    const fs::path resolved = platform::UserRoot();
    const bool inside = platform::IsInsideRoot(root() / "relative/user/profile/x.ini");
    const auto joined = platform::JoinBelowRoot(root() / "relative/user/profile", "x.ini");
    // The working directory and KAVELIN_ROOT are put back before any EXPECT, and the results were
    // kept in locals for that reason, so a failure cannot leave later tests in the wrong folder.
    fs::current_path(here);
    setenv("KAVELIN_ROOT", root().c_str(), 1);
    EXPECT_EQ(resolved, root() / "relative/user");
    EXPECT_TRUE(inside);
    EXPECT_TRUE(joined);
}

// The user database's home folder of the account running the test.
fs::path AccountHome() {
    // getpwuid_r writes the entry's strings into this buffer. If it is too small or the lookup
    // fails, an empty path is returned, and the caller's is_absolute assertion rejects that.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->pw_dir;
}

// Sets (a value) or removes (no value) a variable until the object goes.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // getenv's pointer may not survive the setenv below, so the old value is copied into a
        // string. An absent value stays nullopt, so the destructor unsets rather than sets an
        // empty value.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // Restores exactly what was there before, including the variable being unset.
    ~ScopedVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // Copying is deleted because each copy would restore the variable again on destruction.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// Without KAVELIN_ROOT, HOME counts only when it is set, non-empty and absolute; otherwise the
// account database's home is used. A relative XDG_DATA_HOME is ignored in the same way. For
// example, HOME=relative/home gives <account home>/.local/share/kavelin as the root.
TEST_F(RootTest, WithoutKavelinRootTheUsersOwnFoldersAreUsedNeverASharedOne) {
    const fs::path account = AccountHome();
    ASSERT_TRUE(account.is_absolute());
    const std::string home = (root() / "home").string();
    const std::string data = (root() / "data").string();
    const struct {
        // One value is applied to both variables, so each case tests the data and config defaults
        // together.
        std::optional<std::string> xdg;  // XDG_DATA_HOME and XDG_CONFIG_HOME
        std::optional<std::string> home;
        fs::path expectedHome;
    } cases[] = {
        {std::nullopt, home, home},
        {std::nullopt, std::nullopt, account},
        {std::nullopt, "", account},
        {std::nullopt, "relative/home", account},
        {"relative/data", std::nullopt, account},
    };
    // The ScopedVariables die at the end of each iteration, so every case starts from the test's
    // own environment.
    for (const auto& c : cases) {
        SCOPED_TRACE("HOME=" + c.home.value_or("(unset)") + " XDG=" + c.xdg.value_or("(unset)"));
        const ScopedVariable noRoot("KAVELIN_ROOT", std::nullopt);
        const ScopedVariable dataHome("XDG_DATA_HOME", c.xdg);
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.xdg);
        const ScopedVariable homeVariable("HOME", c.home);
        EXPECT_EQ(platform::HomeFolder(), std::optional<fs::path>(c.expectedHome));
        EXPECT_EQ(platform::UserRoot(), c.expectedHome / ".local/share/kavelin");
        EXPECT_EQ(platform::TrashFolder(), std::optional<fs::path>(c.expectedHome / ".local/share/Trash"));
        EXPECT_EQ(platform::AutostartEntryFile("KVSweep"),
                  std::optional<fs::path>(c.expectedHome / ".config/autostart/KVSweep.desktop"));
    }
    // After the cases, an absolute XDG_DATA_HOME alone moves the root: root()/data gives
    // root()/data/kavelin.
    const ScopedVariable noRoot("KAVELIN_ROOT", std::nullopt);
    const ScopedVariable dataHome("XDG_DATA_HOME", data);
    EXPECT_EQ(platform::UserRoot(), root() / "data/kavelin");
}

// PrepareUserRoot makes a missing root, including through a link, with a trailing slash and with
// shell-special or non-ASCII bytes in its name. It returns nullopt on success, or otherwise a
// message saying what is wrong.
TEST_F(RootTest, ARootIsMadeWhenMissingAndOneThatCannotBeUsedIsToldByName) {
    kvtest::WriteFile(root() / "a file", "x");
    fs::create_directory(root() / "real");
    fs::create_directory_symlink(root() / "real", root() / "link");
    const struct {
        std::string below;
        const char* problem;  // nullptr: usable
    } cases[] = {
        {"not/yet/made", nullptr},
        {"link", nullptr},
        {"trailing slash/", nullptr},
        {" spaced 'single' \"double\" $HOME `tick`;&* ", nullptr},
        {"-leading", nullptr},
        {"\xc3\xa9\xe4\xb8\xad\xe6\x96\x87", nullptr},
        {"lat\xe9", nullptr},
        {"a file", "it is a file, not a folder"},
        {"a file/below", "the folder cannot be made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        const fs::path user = root() / c.below;
        // The root is repointed only around the call, so the assertions below run with the
        // fixture's root back in place.
        ASSERT_EQ(setenv("KAVELIN_ROOT", user.c_str(), 1), 0);
        const std::optional<std::string> problem = platform::PrepareUserRoot();
        ASSERT_EQ(setenv("KAVELIN_ROOT", root().c_str(), 1), 0);
        if (!c.problem) {
            EXPECT_EQ(problem, std::nullopt);
            EXPECT_TRUE(fs::is_directory(user));
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        // The message must also quote the lexically normalized path in double quotes, for example
        // "<root>/a file/below".
        EXPECT_NE(problem->find("\"" + user.lexically_normal().string() + "\""), std::string::npos) << *problem;
    }
}

// The common umask until the object goes.
class ScopedUmask {
public:
    // umask returns the previous mask, so saving it in the initializer lets the destructor restore
    // it. The mask is shared by the whole process.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// Every entry at or below folder that group or others may use, with its mode.
std::vector<std::string> OpenToOthers(const fs::path& folder) {
    std::vector<std::string> open;
    auto look = [&](const fs::path& path) {
        struct stat st {};
        // Links are skipped because a link's own mode is not what guards its target. The mask 077
        // picks out the group and other bits.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077) != 0) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            open.push_back(std::string(mode) + " " + path.lexically_relative(folder).string());
        }
    };
    look(folder);
    std::error_code ec;
    // Errors stop the walk instead of throwing, so an unreadable folder ends the scan early rather
    // than failing the test.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) look(it->path());
    return open;
}

// A user of a shared machine finds what the programs keep for them (settings
// naming their proxies, logs of visited hosts, cookies) closed to the other
// users, as a browser keeps its profile, whatever the umask: the folders the
// programs make, the folders above a root they make and every file they
// write there.
TEST_F(RootTest, WhatTheProgramsMakeInTheRootIsTheUsersAlone) {
    // The source file is readable by group and others, so the copy case shows that a copy does not
    // inherit those bits.
    const fs::path shared = root() / "shared seed.db";
    kvtest::WriteFile(shared, "seed");
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    const struct {
        const char* what;
        std::function<bool()> write;
    } cases[] = {
        {"the root", [] { return !platform::PrepareUserRoot(); }},
        {"the shell folders",
         [] { return platform::ShellFolder(platform::CSIDL_COOKIES) && platform::ShellFolder(platform::CSIDL_HISTORY); }},
        {"a registry value",
         [] {
             platform::RegKey key;
             return key.Create(platform::HKEY_CURRENT_USER, "Software\\Kavelin\\Proxies") == 0 &&
                    key.SetStringValue("Server", "10.1.2.3:8080") == 0;
         }},
        {"the program log",
         [] {
             platform::LogNotice("visited example.test");
             return fs::exists(platform::ProgramFolder() / "Kavelin.log");
         }},
        {"a lock", [] { return platform::InstanceLock("KVSweep").IsHeld(); }},
        {"a new file", [] { return platform::WriteFileAtomic(platform::ProgramFolder() / "page.html", "<a>"); }},
        {"a copy of a shared file",
         [&] {
             return platform::MakeFoldersBelowRoot(platform::ProgramFolder() / "dbase") &&
                    platform::CopyFileAtomic(shared, platform::ProgramFolder() / "dbase/proxypool.db");
         }},
        {"a made folder", [] { return platform::CreateDirectory(platform::ProfileFolder() / "made"); }},
        {"a cached page", [] { return platform::StoreUrlCacheEntry("http://example.test/", "page", 1000000000); }},
    };
    // Under 022, new files would be 0644 and folders 0755 if the programs relied on the umask
    // alone.
    const ScopedUmask common(022);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh case<n> folder with the root two levels below it, so the scan
        // also covers the folders made above the root.
        const fs::path above = root() / ("case" + std::to_string(++n));
        const fs::path user = above / "data/kavelin";
        ASSERT_EQ(setenv("KAVELIN_ROOT", user.c_str(), 1), 0);
        const bool written = c.write();
        ASSERT_EQ(setenv("KAVELIN_ROOT", root().c_str(), 1), 0);
        // Restoring the root comes first so that a failed write does not leave KAVELIN_ROOT
        // pointing at the case folder.
        ASSERT_TRUE(written);
        EXPECT_EQ(OpenToOthers(above), std::vector<std::string>{});
    }
}

// A root the user made keeps the mode they gave it, and so does a file of
// theirs that the programs rewrite; what the programs add inside is private.
TEST_F(RootTest, FoldersAndFilesTheUserMadeKeepTheirModes) {
    const ScopedUmask common(022);
    const fs::path user = root() / "own";
    fs::create_directory(user);
    // The user gives the root 0755 before the programs see it.
    fs::permissions(user, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    ASSERT_EQ(setenv("KAVELIN_ROOT", user.c_str(), 1), 0);
    const auto problem = platform::PrepareUserRoot();
    const fs::path profile = platform::ProfileFolder();
    kvtest::WriteFile(profile / "prefs.js", "old");
    // 0640 is the mode that must survive the atomic rewrite, which replaces the file rather than
    // editing it.
    fs::permissions(profile / "prefs.js", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool rewritten = platform::WriteFileAtomic(profile / "prefs.js", "new");
    ASSERT_EQ(setenv("KAVELIN_ROOT", root().c_str(), 1), 0);
    EXPECT_EQ(problem, std::nullopt);
    EXPECT_TRUE(rewritten);
    // Only the two entries the user made may be open, with their modes unchanged. Everything
    // PrepareUserRoot and the rewrite added must be closed.
    EXPECT_EQ(OpenToOthers(user), (std::vector<std::string>{"0755 .", "0640 profile/prefs.js"}));
}

// A file saved where the user chose (a backup of typed addresses in a
// shared folder) over one of the same name keeps that file's mode only when
// the file was the user's: another user's world-readable file must not make
// the user's data readable to them.
TEST_F(RootTest, AFileSavedOverAnotherUsersFileIsPrivate) {
    // Giving a file to another uid with chown needs root, so otherwise the test is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    const ScopedUmask common(022);
    const fs::path shared = root() / "shared";
    fs::create_directory(shared);
    const struct {
        const char* name;
        uid_t owner;       // of the file there before; 0: none there
        mode_t before;
        mode_t after;
    } cases[] = {
        {"new.txt", 0, 0, 0600},
        {"own.txt", ::geteuid(), 0644, 0644},
        {"stranger.txt", 65534, 0666, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = shared / c.name;
        // A zero before means no file exists, so the new.txt case writes a fresh file.
        if (c.before) {
            kvtest::WriteFile(file, "before");
            ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
            ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        }
        ASSERT_TRUE(platform::WriteFileNoFollow(file, "typed addresses"));
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // A new file gets 0600 and the user's own 0644 file keeps 0644. Another uid's 0666 file
        // becomes the user's at 0600.
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(kvtest::ReadFile(file), "typed addresses");
    }
}

// Each id must map to a fixed path below root()/profile. Both sides are lexically normalized, so a
// trailing separator or a dot segment does not matter.
TEST_F(RootTest, MapsShellFoldersBelowProfile) {
    const struct {
        int csidl;
        const char* below;
    } cases[] = {
        {platform::CSIDL_APPDATA, "profile/Application Data"},
        {platform::CSIDL_FAVORITES, "profile/Favorites"},
        {platform::CSIDL_COOKIES, "profile/Cookies"},
        {platform::CSIDL_INTERNET_CACHE, "profile/Local Settings/Temporary Internet Files"},
        {platform::CSIDL_HISTORY, "profile/Local Settings/History"},
        {platform::CSIDL_PROFILE, "profile"},
        {platform::CSIDL_PROGRAM_FILES, "profile/Program Files"},
    };
    for (const auto& c : cases) {
        const auto folder = platform::ShellFolder(c.csidl);
        ASSERT_TRUE(folder) << c.csidl;
        EXPECT_EQ(fs::path(*folder).lexically_normal(), (root() / c.below).lexically_normal()) << c.csidl;
    }
    // An id missing from the mapping yields no folder.
    EXPECT_FALSE(platform::ShellFolder(9999));
}

// Backslashes in the relative part act as separators, and a leading one stays below base. Dot-dot
// segments climbing above base are refused, and so is an absolute path outside the root.
TEST_F(RootTest, JoinRefusesPathsLeavingTheRoot) {
    const fs::path base = platform::ProfileFolder();
    EXPECT_EQ(platform::JoinBelowRoot(base, "Application Data\\Opera\\opera6.ini"),
              base / "Application Data/Opera/opera6.ini");
    EXPECT_EQ(platform::JoinBelowRoot(base, "\\x"), base / "x");
    EXPECT_FALSE(platform::JoinBelowRoot(base, "..\\..\\..\\etc\\passwd"));
    EXPECT_FALSE(platform::IsInsideRoot("/etc/passwd"));
}

// The folders a look-up makes are made from the root down without going
// through a link: a linked folder on the way gets nothing made behind it,
// however the look-up is done.
TEST_F(RootTest, ShellFoldersAreNeverMadeBehindALinkedFolder) {
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed and then names
    // the folder. The folder lies outside root(), so anything made through the links shows up in
    // it.
    std::string pattern = (fs::temp_directory_path() / "kvroot-outside-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path outside = pattern;
    fs::create_directories(outside / "settings");
    fs::create_directories(outside / "data");
    const fs::path profile = platform::ProfileFolder();
    // Links inside the profile lead out of the root at exactly the places the look-ups would make
    // folders.
    fs::create_symlink(outside / "settings", profile / "Local Settings");
    fs::create_symlink(outside / "data", profile / "Application Data");

    // The results are ignored; only what the look-ups leave behind the links is checked.
    platform::ShellFolder(platform::CSIDL_INTERNET_CACHE);
    platform::ShellFolder(platform::CSIDL_HISTORY);
    platform::ShellFolder(platform::CSIDL_APPDATA);
    // The same look-up is done again through the SHGetFolderPathA entry point, fetched by name.
    const auto lookUp = reinterpret_cast<platform::PFNSHGETFOLDERPATHA>(
        platform::ShFolderProcAddress("SHGetFolderPathA"));
    ASSERT_TRUE(lookUp);
    char path[platform::MAX_PATH];
    lookUp(nullptr, platform::CSIDL_INTERNET_CACHE, nullptr, platform::SHGFP_TYPE_CURRENT, path);
    EXPECT_FALSE(platform::MakeFoldersBelowRoot(profile / "Local Settings" / "made"));

    // Nothing may appear behind either link.
    EXPECT_TRUE(fs::is_empty(outside / "settings"));
    EXPECT_TRUE(fs::is_empty(outside / "data"));
    // Ordinary nested folders below the root are still made. A target outside the root is refused
    // and not created.
    EXPECT_TRUE(platform::MakeFoldersBelowRoot(profile / "a" / "b"));
    EXPECT_TRUE(fs::is_directory(profile / "a" / "b"));
    EXPECT_FALSE(platform::MakeFoldersBelowRoot(outside / "x"));
    EXPECT_FALSE(fs::exists(outside / "x"));
    // outside lies beyond root(), so the test removes it itself.
    fs::remove_all(outside);
}

// HoldsRootFolders is true for a folder whose removal would take the registry or the program
// folder. That means the root, any ancestor of it, a link to it, or one of those two folders or
// anything inside them, however the path is spelled. Folders that hold neither are false, and
// registry-old shows that a shared name prefix does not count.
TEST_F(RootTest, TellsFoldersWhoseRemovalWouldTakeTheRegistryOrProgramFolder) {
    // The user root one level down, so that the test's folder holds a
    // place beside it.
    const fs::path user = root() / "user";
    ASSERT_EQ(setenv("KAVELIN_ROOT", user.c_str(), 1), 0);
    fs::create_directories(user / "registry");
    fs::create_directories(user / "profile" / "Cookies");
    const fs::path beside = root() / "beside";
    fs::create_directories(beside);
    fs::create_symlink(user, beside / "link-to-root");
    const struct {
        fs::path folder;
        bool holds;
    } cases[] = {
        {user, true},
        {user.string() + "/", true},
        {user / "profile" / "..", true},
        {user / "registry", true},
        {user / "program/", true},
        {root(), true},
        {"/", true},
        {beside / "link-to-root", true},
        {user / "profile", false},
        {user / "profile" / "Cookies/", false},
        {user / "registry-old", false},
        {user / "registry" / "inside", true},
        {beside, false},
    };
    // The folder is streamed on failure so the failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(platform::HoldsRootFolders(c.folder), c.holds) << c.folder;
}

}  // namespace
