// The platform pieces under the file configurators: INI sections, whole-file
// replacement, client-file paths found without case, and the shell-folder
// library.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/NoCasePath.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "platform/ShFolder.h"
#include "support/TempRoot.h"

namespace {
namespace fs = std::filesystem;

// Each test works inside root(), the test's own folder tree; paths in these tests sit under its
// profile folder, and several checks depend on a path being inside or outside root().
class PlatformFilesTest : public kvtest::RootedTest {
protected:
    // This is the one INI file the section tests write. Each case removes it first, so no case
    // sees bytes left by another.
    fs::path Ini() const { return root() / "profile/test.ini"; }
};

// Each case describes one section write: the file's bytes before it (or no file), the section
// named, the lines given, and the exact bytes expected after.
struct SectionCase {
    const char* what;
    const char* before;  // nullptr: no file
    const char* section;
    // These lines become the new body, each ended with CR LF. That holds even in a file whose own
    // lines end in a single LF, as the "line ends of one byte" case shows: "[a]\nx=1\n\n[b]\ny\n"
    // becomes "[a]\nz\r\n\n[b]\ny\n".
    std::vector<std::string> lines;
    const char* after;
};

// The write test and the restore test share these cases, so every write listed here must also undo
// to its before text. The cases show the rules. The header matches without case and with blanks
// round it, and its bytes stay as they were. The body runs up to the blank lines before the next
// header. Only the first section of a repeated name is written. An absent section is appended,
// with a line end added first when the last line has none. A leading byte order mark is kept.
const std::vector<SectionCase>& SectionCases() {
    static const std::vector<SectionCase> cases = {
        {"body replaced, neighbours kept", "; top\r\n[a]\r\nx=1\r\n[b]\r\ny=2\r\n[c]\nz=3\n", "b", {"k=v", "w"},
         "; top\r\n[a]\r\nx=1\r\n[b]\r\nk=v\r\nw\r\n[c]\nz=3\n"},
        {"section matched without case", "[Proxy]\r\nold=1\r\n", "PROXY", {"new=2"}, "[Proxy]\r\nnew=2\r\n"},
        {"header with blanks", "  [ socks ]  \r\nold\r\n[x]\r\n", "Socks", {"a=1"}, "  [ socks ]  \r\na=1\r\n[x]\r\n"},
        {"blank separator kept", "[a]\r\nx=1\r\n\r\n\r\n[b]\r\n", "a", {"y=2"}, "[a]\r\ny=2\r\n\r\n\r\n[b]\r\n"},
        {"no lines keeps the header", "[a]\r\nx=1\r\n[b]\r\ny\r\n", "a", {}, "[a]\r\n[b]\r\ny\r\n"},
        {"absent section appended", "[a]\r\nx=1\r\n", "b", {"y=2"}, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
        {"appended after a last line without its end", "[a]\r\nx=1", "b", {"y=2"}, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
        {"header on the last line", "x\r\n[a]", "a", {"y=2"}, "x\r\n[a]\r\ny=2\r\n"},
        {"body on the last line without its end", "[a]\r\nx=1\r\n[b]\r\nold", "b", {"y"}, "[a]\r\nx=1\r\n[b]\r\ny\r\n"},
        {"only the first of two sections", "[a]\r\n1\r\n[a]\r\n2\r\n", "a", {"3"}, "[a]\r\n3\r\n[a]\r\n2\r\n"},
        {"comments in other sections kept", "[a]\r\n; note\r\n[b]\r\n;x\r\n", "b", {"y"}, "[a]\r\n; note\r\n[b]\r\ny\r\n"},
        {"file created", nullptr, "firewall", {"host=127.0.0.1"}, "[firewall]\r\nhost=127.0.0.1\r\n"},
        {"empty file", "", "a", {"x"}, "[a]\r\nx\r\n"},
        {"line ends of one byte", "[a]\nx=1\n\n[b]\ny\n", "a", {"z"}, "[a]\nz\r\n\n[b]\ny\n"},
        {"header without body at the end", "x\r\n[a]\r\n", "a", {"y"}, "x\r\n[a]\r\ny\r\n"},
        {"first section after a byte order mark", "\xEF\xBB\xBF[socks]\r\nenabled=no\r\n[x]\r\n", "socks",
         {"enabled=yes"}, "\xEF\xBB\xBF[socks]\r\nenabled=yes\r\n[x]\r\n"},
        {"byte order mark before a first section that is kept", "\xEF\xBB\xBF[a]\r\nx\r\n[b]\r\ny\r\n", "b", {"z"},
         "\xEF\xBB\xBF[a]\r\nx\r\n[b]\r\nz\r\n"},
    };
    return cases;
}

// Each case compares the whole file, not just the section, so any byte changed outside the named
// section fails it.
TEST_F(PlatformFilesTest, WritesSectionKeepingEveryOtherByte) {
    for (const auto& c : SectionCases()) {
        fs::remove(Ini());
        if (c.before) kvtest::WriteFile(Ini(), c.before);
        ASSERT_TRUE(platform::WritePrivateProfileSection(c.section, c.lines, Ini())) << c.what;
        EXPECT_EQ(kvtest::ReadFile(Ini()), c.after) << c.what;
    }
}

// RestoreProfileSection takes the section, the before text and the written text, and must return
// the before text exactly. In the "file created" case, before is empty, so the result must be
// empty too.
TEST_F(PlatformFilesTest, SectionRestoreUndoesEveryWriteByteForByte) {
    for (const auto& c : SectionCases()) {
        const std::string before = c.before ? c.before : "";
        EXPECT_EQ(platform::RestoreProfileSection(c.section, before, c.after), before) << c.what;
    }
}

// Both failures must leave the disk unchanged: a missing folder is not created for the file, and
// when the temporary file cannot be made, the old file stays with nothing left beside it.
TEST_F(PlatformFilesTest, SectionWriteFailsWithoutFolderAndKeepsFileOnTempFailure) {
    EXPECT_FALSE(platform::WritePrivateProfileSection("a", {"x"}, root() / "profile/missing/test.ini"));
    EXPECT_FALSE(fs::exists(root() / "profile/missing"));

    kvtest::WriteFile(Ini(), "[a]\r\nx=1\r\n");
    // This is a test hook. It is turned off right after the write and before any check, so later
    // writes in this process make their temporary files normally.
    platform::safefile_test::FailTemporaryFiles(true);
    EXPECT_FALSE(platform::WritePrivateProfileSection("a", {"y"}, Ini()));
    platform::safefile_test::FailTemporaryFiles(false);
    EXPECT_EQ(kvtest::ReadFile(Ini()), "[a]\r\nx=1\r\n");
    std::vector<std::string> left;
    // Listing the folder shows that the failed write left no temporary file next to test.ini.
    for (const auto& entry : fs::directory_iterator(Ini().parent_path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"test.ini"});
}

// A file that exists but cannot be read is never taken as empty: the write fails and both sections
// stay. ReadFileIfPresent keeps the cases apart: a missing path is Absent, while a folder is
// Unreadable.
TEST_F(PlatformFilesTest, SectionWriteNeverReplacesAFileThatCannotBeRead) {
    kvtest::WriteFile(Ini(), "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    platform::safefile_test::DenyReading(Ini());
    EXPECT_FALSE(platform::WritePrivateProfileSection("a", {"z=3"}, Ini()));
    platform::safefile_test::DenyReading({});
    EXPECT_EQ(kvtest::ReadFile(Ini()), "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    EXPECT_EQ(platform::ReadFileIfPresent(root() / "profile/none.ini").state, platform::FileContents::State::Absent);
    EXPECT_EQ(platform::ReadFileIfPresent(root() / "profile").state, platform::FileContents::State::Unreadable);
}

// The copy gets the source's owner-only mode. This holds both when the copy is new and when it
// replaces an existing file that group and others could read.
TEST_F(PlatformFilesTest, CopyTakesTheModeOfItsSource) {
    const fs::path source = root() / "profile/private.ini";
    const fs::path copy = root() / "profile/copy.ini";
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    const auto shared = owner | fs::perms::group_read | fs::perms::others_read;
    for (const bool copyExists : {false, true}) {
        kvtest::WriteFile(source, "secret");
        fs::permissions(source, owner);
        if (copyExists) {
            kvtest::WriteFile(copy, "old");
            fs::permissions(copy, shared);
        }
        ASSERT_TRUE(platform::CopyFileAtomic(source, copy));
        // Masking with perms::all keeps only the permission bits for the comparison.
        EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, owner) << copyExists;
        EXPECT_EQ(kvtest::ReadFile(copy), "secret");
    }
}

// Removing a file that is already gone counts as success. A folder is refused and stays. A file
// outside root() is refused. A link inside root() is removed as a link, and its target outside is
// untouched.
TEST_F(PlatformFilesTest, RemovalStaysInsideTheRootAndNeverTakesAFolder) {
    const fs::path file = root() / "profile/gone.ini";
    kvtest::WriteFile(file, "x");
    EXPECT_TRUE(platform::RemoveFileDurably(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(platform::RemoveFileDurably(file)) << "a file that is not there is gone";
    fs::create_directories(root() / "profile/folder");
    EXPECT_FALSE(platform::RemoveFileDurably(root() / "profile/folder"));
    EXPECT_TRUE(fs::is_directory(root() / "profile/folder"));
    // This path's name begins with root()'s own name, but the path sits beside root(), not inside
    // it.
    const fs::path outside = root().parent_path() / (root().filename().string() + "-outside");
    kvtest::WriteFile(outside, "not the user's root");
    EXPECT_FALSE(platform::RemoveFileDurably(outside));
    fs::create_symlink(outside, root() / "profile/link");
    EXPECT_TRUE(platform::RemoveFileDurably(root() / "profile/link"));
    EXPECT_TRUE(fs::exists(outside));
    fs::remove(outside);
}

// Lookups match section and key without case and trim blanks round keys and values. They also drop
// the double quotes round a value, as in " HTTP Server = \"a:1\" " giving a:1. A missing key,
// section or file returns the default. The section read returns its lines raw, without line ends.
// A byte order mark before the first header is skipped.
TEST_F(PlatformFilesTest, ReadsProfileStringsLikeTheProfileFunctions) {
    kvtest::WriteFile(Ini(), "[Proxy]\r\n HTTP Server = \"a:1\" \r\nUse HTTP=1\r\n[socks]\nport=1080\n");
    EXPECT_EQ(platform::GetPrivateProfileString("proxy", "http server", "none", Ini()), "a:1");
    EXPECT_EQ(platform::GetPrivateProfileString("SOCKS", "PORT", "none", Ini()), "1080");
    EXPECT_EQ(platform::GetPrivateProfileString("socks", "method", "none", Ini()), "none");
    EXPECT_EQ(platform::GetPrivateProfileString("other", "port", "none", Ini()), "none");
    EXPECT_EQ(platform::GetPrivateProfileString("socks", "port", "none", root() / "nofile.ini"), "none");
    EXPECT_EQ(platform::GetPrivateProfileSection("Proxy", Ini()),
              (std::vector<std::string>{" HTTP Server = \"a:1\" ", "Use HTTP=1"}));
    kvtest::WriteFile(Ini(), "\xEF\xBB\xBF[Proxy]\r\nHTTP Server=b:2\r\n");
    EXPECT_EQ(platform::GetPrivateProfileString("proxy", "http server", "none", Ini()), "b:2");
}

// Writing through a link changes the target: the link stays a link, and the target gets the new
// bytes while keeping its group-read mode. A link pointing outside root(), and a path outside
// root(), are both refused.
TEST_F(PlatformFilesTest, ReplacementKeepsLinkAndPermissions) {
    const fs::path target = root() / "profile/real.ini";
    const fs::path link = root() / "profile/link.ini";
    kvtest::WriteFile(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, link);
    ASSERT_TRUE(platform::WriteFileAtomic(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(kvtest::ReadFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_symlink("/etc/hostname", root() / "profile/out.ini");
    EXPECT_FALSE(platform::WriteFileAtomic(root() / "profile/out.ini", "x"));
    EXPECT_FALSE(platform::WriteFileAtomic("/tmp/kv-outside-root.txt", "x"));
}

// ResolveNoCase walks from the profile folder, matching each existing part without case and
// accepting either slash. Parts not on disk keep the case they were written in, as with
// opera6.ini. MapWindowsPath maps drive C to the profile folder. Another drive, a leading quote,
// or a path with no drive gives no path, and so do .. steps and a link that leads out of the
// profile.
TEST_F(PlatformFilesTest, FindsClientFilesWithoutCase) {
    const fs::path profile = platform::ProfileFolder();
    fs::create_directories(profile / "Application Data/Mozilla/Profiles/default");
    kvtest::WriteFile(profile / "Program Files/mIRC/MIRC.INI", "x");

    EXPECT_EQ(platform::ResolveNoCase(profile, "application data\\MOZILLA\\profiles\\Default"),
              profile / "Application Data/Mozilla/Profiles/default");
    EXPECT_EQ(platform::ResolveNoCase(profile, "Application Data/Opera/Opera7/opera6.ini"),
              profile / "Application Data/Opera/Opera7/opera6.ini");
    EXPECT_EQ(platform::MapWindowsPath("C:\\PROGRAM FILES\\mirc"), profile / "Program Files/mIRC");
    // An existing file is found in its on-disk case, so mirc.ini resolves to MIRC.INI.
    EXPECT_EQ(platform::MapWindowsPath("c:/Program Files/mIRC/mirc.ini"), profile / "Program Files/mIRC/MIRC.INI");
    EXPECT_EQ(platform::MapWindowsPath("C:\\"), profile);

    EXPECT_FALSE(platform::MapWindowsPath("D:\\mIRC"));
    EXPECT_FALSE(platform::MapWindowsPath("\"C:\\mIRC"));
    EXPECT_FALSE(platform::MapWindowsPath("mIRC"));
    EXPECT_FALSE(platform::ResolveNoCase(profile, "..\\..\\etc"));
    fs::create_directory_symlink("/etc", profile / "escape");
    EXPECT_FALSE(platform::ResolveNoCase(profile, "escape/passwd"));
}

// The ANSI function alone is offered. For CSIDL_APPDATA it fills the buffer with root()'s profile
// Application Data folder, and for an unknown folder id it returns E_INVALIDARG. With the library
// marked missing, no function is found, so the flag is cleared again at the end.
TEST_F(PlatformFilesTest, ShellFolderFunctionGivesAppDataUnlessLibraryMissing) {
    const auto fn = reinterpret_cast<platform::PFNSHGETFOLDERPATHA>(platform::ShFolderProcAddress("SHGetFolderPathA"));
    ASSERT_NE(fn, nullptr);
    char path[platform::MAX_PATH];
    ASSERT_EQ(fn(nullptr, platform::CSIDL_APPDATA, nullptr, platform::SHGFP_TYPE_CURRENT, path), platform::S_OK);
    EXPECT_EQ(fs::path(path), root() / "profile/Application Data");
    EXPECT_EQ(fn(nullptr, 9999, nullptr, 0, path), platform::E_INVALIDARG);
    EXPECT_EQ(platform::ShFolderProcAddress("SHGetFolderPathW"), nullptr);

    platform::shfolder_test::SetLibraryMissing(true);
    EXPECT_EQ(platform::ShFolderProcAddress("SHGetFolderPathA"), nullptr);
    platform::shfolder_test::SetLibraryMissing(false);
}

}  // namespace
