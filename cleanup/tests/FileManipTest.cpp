/*
 * Checks the static file helpers of CFileManip against real folders under the fixture's profile
 * and outside folders. It covers how matches are counted, how parents and drive roots are
 * recognised under several locales, and how copy, delete, rename and move treat links, hard links,
 * too-long names and paths that leave the root. It also checks how DelTree and Move leave the
 * current folder when they remove it, and that the root, its registry and its program folder are
 * refused. Tests that change the current folder rely on the fixture to put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SweepFixture.h"
#include "cleanup/CCleanIE.h"
#include "cleanup/CFileManip.h"
#include "platform/FileFind.h"
#include "platform/FileOps.h"
#include "support/ScopedLocale.h"

namespace {

namespace fs = std::filesystem;
using sweeptest::Put;

// Fixture over sweeptest::SweepTest that records the current folder when built and restores it
// when torn down, so a test that changes folder (or a DelTree that steps out) cannot leak its
// folder into the next test.
class FileManipTest : public sweeptest::SweepTest {
protected:
    FileManipTest() : saved_(fs::current_path()) {}
    ~FileManipTest() override { fs::current_path(saved_); }
    // Absolute path under the profile as a string, the form every CFileManip call takes.
    std::string P(const std::string& below) const { return (profile() / below).string(); }

private:
    fs::path saved_;
};

TEST_F(FileManipTest, ExistenceTellsFilesFromFolders) {
    fs::create_directories(profile() / "only" / "a");
    fs::create_directories(profile() / "mixed" / "a");
    Put(profile() / "mixed" / "f.txt", "x");
    struct Case {
        std::string pattern;
        int expected;
    };
    // A plain name counts as a one-entry pattern: the file f.txt gives 2, the folder a gives 1, a
    // missing name gives 0.
    const Case cases[] = {
        {P("only/*.*"), 1},    {P("mixed/*.*"), 2},   {P("mixed/*.TXT"), 2}, {P("mixed/*.doc"), 0},
        {P("missing/*.*"), 0}, {P("mixed/f.txt"), 2}, {P("mixed/a"), 1},     {P("nothing"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CFileManip::Existence(c.pattern)) << c.pattern;
}

// A link in the place a copy writes to may name anything, outside the root
// too: the copy fails there and writes nothing through it, while the rest
// of the copy is made.
TEST_F(FileManipTest, CopiesNeverWriteThroughALinkInTheTargetsPlace) {
    Put(outside() / "secret.txt", "secret");
    Put(outside() / "folder" / "kept.txt", "kept");
    Put(profile() / "src" / "a.txt", "new");
    Put(profile() / "src" / "sub" / "b.txt", "new");
    Put(profile() / "src" / "c.txt", "new");
    // The target tree is laid out before the copy so that each source file lands on a prepared
    // trap: a symlink to a file, a symlink to a folder, and hard links sharing the outside file.
    fs::create_directories(profile() / "to" / "src");
    fs::create_symlink(outside() / "secret.txt", profile() / "to" / "src" / "a.txt");
    fs::create_symlink(outside() / "folder", profile() / "to" / "src" / "sub");
    fs::create_symlink(outside() / "secret.txt", profile() / "one.txt");
    Put(profile() / "src" / "d.txt", "new");
    // to/src/d.txt is a real folder, so copying d.txt goes inside it under its own name and meets
    // the link placed there.
    fs::create_directories(profile() / "to" / "src" / "d.txt");
    fs::create_symlink(outside() / "secret.txt", profile() / "to" / "src" / "d.txt" / "d.txt");
    // A second name of a file is as much a way out as a link.
    Put(outside() / "shared.txt", "shared");
    Put(profile() / "src" / "e.txt", "new");
    fs::create_hard_link(outside() / "shared.txt", profile() / "to" / "src" / "e.txt");
    fs::create_hard_link(outside() / "shared.txt", profile() / "two.txt");

    EXPECT_EQ(0, CFileManip::Copy(P("src/a.txt"), P("one.txt"), 1));
    EXPECT_EQ(0, CFileManip::Copy(P("src/a.txt"), P("two.txt"), 1));
    // Each call reports 0 because some target was refused, yet the XCopy still writes c.txt, as
    // the last check shows.
    EXPECT_EQ(0, CFileManip::XCopy(P("src"), P("to"), 1));

    EXPECT_EQ("secret", kvtest::ReadFile(outside() / "secret.txt"));
    EXPECT_EQ("shared", kvtest::ReadFile(outside() / "shared.txt"));
    // The outside folder holds only kept.txt, so b.txt from src/sub was never written through the
    // linked "sub".
    EXPECT_EQ((std::vector<fs::path>{outside() / "folder" / "kept.txt"}),
              (std::vector<fs::path>(fs::directory_iterator(outside() / "folder"), fs::directory_iterator())));
    // The links themselves stay links; they are neither written through nor replaced by a file.
    EXPECT_TRUE(fs::is_symlink(profile() / "one.txt"));
    EXPECT_TRUE(fs::is_symlink(profile() / "to" / "src" / "a.txt"));
    EXPECT_EQ("new", kvtest::ReadFile(profile() / "to" / "src" / "c.txt"));
}

// Shared by the locale test so the same table runs under every locale.
void ExpectParentAndRootRules() {
    struct Parent {
        const char* folder;
        const char* path;
        int expected;
    };
    // IsParentDirectory gives 1 only when path lies strictly below folder at a separator boundary:
    // "C:\a\ab" is not below "C:\a", the folder itself with a trailing separator is not, and a
    // parent is not below its child. ASCII letters match without case ("/X/A/b" is below "/x/a")
    // and non-ASCII bytes never match another byte.
    const Parent parents[] = {
        {"C:\\a", "C:\\a\\b", 1}, {"C:\\a", "C:\\ab", 0}, {"C:\\a", "C:\\a\\", 0},
        {"/x/a", "/X/A/b", 1},    {"/x/a", "/x/ab/c", 0}, {"/x/a/b", "/x/a", 0},
        {"C:\\Windows", "c:\\WINDOWS\\Temp", 1}, {"/x/\xFDn", "/x/IN/y", 0}, {"/x/\xE7", "/x/\xC7/y", 0},
    };
    for (const Parent& p : parents)
        EXPECT_EQ(p.expected, CFileManip::IsParentDirectory(p.folder, p.path))
            << p.folder << " " << p.path;
    struct Root {
        const char* path;
        char expected;
    };
    // IsRoot returns the drive letter as written (case kept) for "c:" or "C:\" alone, and 0 for
    // anything longer, for a digit, for a forward slash, for "/" and for a non-ASCII first byte.
    const Root roots[] = {{"c:", 'c'}, {"C:\\", 'C'}, {"c:\\x", 0}, {"1:", 0},
                          {"c:/", 0},  {"/", 0},       {"\xE7:", 0},  {"\xDD:\\", 0}};
    for (const Root& r : roots) EXPECT_EQ(r.expected, CFileManip::IsRoot(r.path)) << r.path;
}

// Under the C locale and under the user's (the cleaner runs in the panel and
// the wizard): only ASCII letters have a case, and only they are drives.
TEST_F(FileManipTest, ParentAndRootRules) {
    // Checked first under the process's own locale, then under each user locale in turn.
    ExpectParentAndRootRules();
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        // A locale missing from the system skips the test instead of failing it.
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        ExpectParentAndRootRules();
    }
}

TEST_F(FileManipTest, FileOperationsRefuseSourcesThatAreOnlyFolders) {
    fs::create_directories(profile() / "dir" / "sub");
    Put(profile() / "dir" / "sub" / "keep.txt", "keep");
    // Clearing the last error before each call makes each check see only that call's code,
    // 0x10000000.
    platform::SetLastError(0);
    EXPECT_EQ(0, CFileManip::Copy(P("dir/sub"), P("copy"), 1));
    EXPECT_EQ(0x10000000u, platform::GetLastError());
    platform::SetLastError(0);
    EXPECT_EQ(0, CFileManip::Del(P("dir/*.*"), 1));
    EXPECT_EQ(0x10000000u, platform::GetLastError());
    platform::SetLastError(0);
    EXPECT_EQ(0, CFileManip::Ren(P("dir/sub"), P("renamed"), 0));
    EXPECT_EQ(0x10000000u, platform::GetLastError());
    // The refused calls left the folder's content, and created neither target.
    EXPECT_EQ("keep", kvtest::ReadFile(profile() / "dir" / "sub" / "keep.txt"));
    EXPECT_FALSE(fs::exists(profile() / "copy"));
    EXPECT_FALSE(fs::exists(profile() / "renamed"));
}

TEST_F(FileManipTest, FileOperationsOnFilesAndPatterns) {
    Put(profile() / "dir" / "a.txt", "a");
    Put(profile() / "dir" / "b.txt", "b");
    Put(profile() / "dir" / "sub.txt" / "inner", "i");
    fs::create_directories(profile() / "to");
    // A target that is an existing folder receives the file inside it under the source's name.
    EXPECT_EQ(1, CFileManip::Copy(P("dir/a.txt"), P("to"), 1));
    EXPECT_EQ("a", kvtest::ReadFile(profile() / "to" / "a.txt"));
    EXPECT_EQ(1, CFileManip::Ren(P("to/a.txt"), P("to/c.txt"), 1));
    EXPECT_EQ("a", kvtest::ReadFile(profile() / "to" / "c.txt"));
    // Files only: the folder matching the pattern stays.
    EXPECT_EQ(1, CFileManip::Del(P("dir/*.txt"), 1));
    EXPECT_FALSE(fs::exists(profile() / "dir" / "a.txt"));
    EXPECT_FALSE(fs::exists(profile() / "dir" / "b.txt"));
    EXPECT_EQ("i", kvtest::ReadFile(profile() / "dir" / "sub.txt" / "inner"));
    // XCopy copies the source folder itself into the target, so dir's content arrives under
    // to/dir.
    EXPECT_EQ(1, CFileManip::XCopy(P("dir"), P("to"), 1));
    EXPECT_EQ("i", kvtest::ReadFile(profile() / "to" / "dir" / "sub.txt" / "inner"));
    // A pattern matching nothing counts as failure.
    EXPECT_EQ(0, CFileManip::Del(P("dir/missing.txt"), 1));
}

TEST_F(FileManipTest, PlainCallsOnFoldersAndAttributes) {
    // MkDir on a folder that already exists returns 0.
    EXPECT_EQ(1, CFileManip::MkDir(P("made")));
    EXPECT_EQ(0, CFileManip::MkDir(P("made")));
    Put(profile() / "made" / "f", "f");
    // RmDir refuses a folder that still holds a file.
    EXPECT_EQ(0, CFileManip::RmDir(P("made")));
    EXPECT_EQ(1, CFileManip::SetAttribute(P("made/f"), platform::FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CFileManip::GetAttribute(P("made/f")) & platform::FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(1, CFileManip::SetAttribute(P("made/f"), platform::FILE_ATTRIBUTE_NORMAL));
    // After clearing read-only the file reports exactly FILE_ATTRIBUTE_NORMAL, with no other bit.
    EXPECT_EQ(platform::FILE_ATTRIBUTE_NORMAL, CFileManip::GetAttribute(P("made/f")));
    EXPECT_TRUE(CFileManip::GetAttribute(P("made")) & platform::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(platform::INVALID_FILE_ATTRIBUTES, CFileManip::GetAttribute(P("none")));
    fs::remove(profile() / "made" / "f");
    // With its file gone the folder can be removed.
    EXPECT_EQ(1, CFileManip::RmDir(P("made")));
}

TEST_F(FileManipTest, DelTreeRemovesDeepTreesAndLinksButNothingTheyName) {
    Put(outside() / "target.txt", "survives");
    Put(outside() / "dir" / "keep.txt", "keep");
    fs::create_directories(profile() / "tree");
    // A tree 1500 levels deep that also refers to the outside target.txt.
    sweeptest::MakeDeepTree(profile() / "tree", 1500, outside() / "target.txt");
    fs::create_symlink(outside() / "dir", profile() / "tree" / "dirlink");
    fs::create_symlink(outside() / "dir", profile() / "justalink");

    EXPECT_EQ(1, CFileManip::DelTree(P("tree"), 1));
    // With 0 as the second argument a link given directly is removed as a link, and its target
    // folder stays.
    EXPECT_EQ(1, CFileManip::DelTree(P("justalink"), 0));

    // symlink_status is used so a link left behind would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(profile() / "tree")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(profile() / "justalink")));
    EXPECT_EQ("survives", kvtest::ReadFile(outside() / "target.txt"));
    EXPECT_EQ("keep", kvtest::ReadFile(outside() / "dir" / "keep.txt"));
}

TEST_F(FileManipTest, DelTreeRefusesPathsOutsideTheRootOrTooLong) {
    Put(outside() / "dir" / "keep.txt", "keep");
    // A folder outside the root is refused.
    EXPECT_EQ(0, CFileManip::DelTree((outside() / "dir").string(), 1));
    // The ".." steps climb out of the profile, so the path names the outside folder and is
    // refused.
    EXPECT_EQ(0, CFileManip::DelTree(P("a/../../../") + outside().string(), 1));
    // A 300-character name exceeds the length DelTree accepts.
    const std::string tooLong = P(std::string(300, 'x'));
    EXPECT_EQ(0, CFileManip::DelTree(tooLong, 1));
    EXPECT_EQ(0, CFileManip::DelTree(P("missing"), 1));
    // Through a link to the outside folder, both DelTree and Del refuse, and keep.txt stays.
    fs::create_symlink(outside(), profile() / "out");
    EXPECT_EQ(0, CFileManip::DelTree(P("out/dir"), 1));
    EXPECT_EQ(0, CFileManip::Del(P("out/dir/keep.txt"), 1));
    EXPECT_EQ("keep", kvtest::ReadFile(outside() / "dir" / "keep.txt"));
}

TEST_F(FileManipTest, DelTreeAndMoveStepOutOfTheTreeOnlyWhenStandingInIt) {
    fs::create_directories(profile() / "tree" / "sub");
    fs::create_directories(profile() / "elsewhere");

    // Standing in an unrelated folder, DelTree leaves the current folder alone.
    fs::current_path(profile() / "elsewhere");
    Put(profile() / "other" / "x", "x");
    EXPECT_EQ(1, CFileManip::DelTree(P("other"), 1));
    EXPECT_EQ(fs::path(P("elsewhere")), fs::current_path());

    // Standing two levels inside the tree, DelTree moves to the tree's parent before removing it.
    fs::current_path(profile() / "tree" / "sub");
    EXPECT_EQ(1, CFileManip::DelTree(P("tree"), 1));
    EXPECT_FALSE(fs::exists(profile() / "tree"));
    EXPECT_EQ(profile(), fs::current_path());

    fs::create_directories(profile() / "moving" / "in");
    fs::current_path(profile() / "moving" / "in");
    // Move also steps out of a folder it moves while standing inside it.
    EXPECT_EQ(1, CFileManip::Move(P("moving"), P("moved"), 1));
    EXPECT_TRUE(fs::is_directory(profile() / "moved" / "in"));
    EXPECT_EQ(profile(), fs::current_path());

    // Named from the current folder: still the tree meant, left first.
    fs::create_directories(profile() / "rel" / "sub");
    Put(profile() / "sub" / "keep.txt", "keep");
    fs::current_path(profile() / "rel");
    // "sub" is resolved against the current folder rel, so rel/sub goes and the profile's own sub
    // with keep.txt stays.
    EXPECT_EQ(1, CFileManip::DelTree("sub", 1));
    EXPECT_FALSE(fs::exists(profile() / "rel" / "sub"));
    EXPECT_EQ("keep", kvtest::ReadFile(profile() / "sub" / "keep.txt"));
    fs::current_path(profile() / "rel");
    // "." names the current folder itself, which is removed after stepping to its parent.
    EXPECT_EQ(1, CFileManip::DelTree(".", 1));
    EXPECT_FALSE(fs::exists(profile() / "rel"));
    EXPECT_EQ(profile(), fs::current_path());
}

TEST_F(FileManipTest, CdDotDotStepsUpOneLevel) {
    fs::create_directories(profile() / "a" / "b");
    fs::current_path(profile() / "a" / "b");
    std::string above;
    // CdDotDot changes to the parent and writes its path into the string passed.
    EXPECT_EQ(1, CFileManip::CdDotDot(&above));
    EXPECT_EQ(P("a"), above);
    EXPECT_EQ(fs::path(P("a")), fs::current_path());
    fs::current_path("/");
    // At "/" there is no parent, so it returns 0, and a null output pointer is accepted.
    EXPECT_EQ(0, CFileManip::CdDotDot(nullptr));
}

TEST_F(FileManipTest, CopyFolderStopsAfterMoreThanThreeExistingFiles) {
    struct Case {
        int existing;
        std::string expectedE;
    };
    // With 3 of the 5 names already present in dst, e is still copied. With 4, copying stops
    // before e.
    const Case cases[] = {{3, "e"}, {4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        fs::remove_all(profile() / "src");
        fs::remove_all(profile() / "dst");
        for (const char* name : {"a", "b", "c", "d", "e"}) Put(profile() / "src" / name, name);
        fs::create_directories(profile() / "src" / "folder");
        for (int i = 0; i < c.existing; ++i)
            Put(profile() / "dst" / std::string(1, static_cast<char>('a' + i)), "old");
        // Already-present files keep "old", and the source's subfolder is never copied.
        fs::create_directories(profile() / "dst");

        CFileManip manip;
        EXPECT_EQ(1, manip.CopyFolder(P("src/"), P("dst")));

        EXPECT_EQ(c.expectedE, kvtest::ReadFile(profile() / "dst" / "e"));
        EXPECT_EQ("old", kvtest::ReadFile(profile() / "dst" / "a"));
        EXPECT_FALSE(fs::exists(profile() / "dst" / "folder"));
    }
    // A missing source folder gives 0.
    EXPECT_EQ(0, CFileManip().CopyFolder(P("none/"), P("dst")));
}

// The setup wizard hands DelTree whatever folder the user typed: the root,
// its settings and its program folder are never among what goes, however
// they are spelled, and a refusal leaves even the current folder as it was.
TEST_F(FileManipTest, NeverRemovesTheRootItsRegistryOrProgramFolder) {
    const fs::path r = root();
    Put(r / "registry" / "HKCU.reg", "hive");
    Put(r / "program" / "dbase" / "proxypool.db", "pool");
    Put(profile() / "Favorites" / "site.url", "fav");
    // Standing inside the registry folder shows that a refusal does not even step out of it.
    fs::current_path(r / "registry");
    const sweeptest::Snapshot before = TakeFiles();
    // Spellings that reach the root, its registry or its program folder: trailing and doubled
    // separators, ".." through the profile, a file inside, and the root's parent.
    const std::string tree[] = {
        r.string(),
        r.string() + "/",
        r.string() + "//",
        (r / "profile" / "..").string(),
        (r / "registry").string(),
        (r / "registry").string() + "/",
        (r / "registry" / "HKCU.reg").string(),
        (r / "program").string(),
        (r / "program" / "dbase").string(),
        (r / "profile" / ".." / "program").string(),
        r.parent_path().string(),
    };
    for (const std::string& path : tree) {
        EXPECT_EQ(0, CFileManip::DelTree(path, 1)) << path;
        EXPECT_EQ(0, CFileManip::DelTree(path, 0)) << path;
        EXPECT_EQ(0, CFileManip::Move(path, P("moved"), 1)) << path;
        EXPECT_EQ(0, CFileManip::Ren(path, P("renamed"), 1)) << path;
        EXPECT_EQ(0, CFileManip::RmDir(path)) << path;
        // CCleanIE::EmptyDirectory refuses the same paths.
        EXPECT_EQ(0, CCleanIE().EmptyDirectory(path)) << path;
    }
    // Wildcards inside the registry and directly under the root are refused too.
    EXPECT_EQ(0, CFileManip::Del((r / "registry" / "*.*").string(), 1));
    EXPECT_EQ(0, CFileManip::DelTree((r / "*").string(), 1));
    // The snapshot of all files is unchanged and the current folder is still the registry folder.
    EXPECT_EQ(before, TakeFiles());
    EXPECT_EQ(r / "registry", fs::current_path());
    // What lies beside them still goes.
    EXPECT_EQ(1, CFileManip::DelTree(P("Favorites"), 1));
    EXPECT_FALSE(fs::exists(profile() / "Favorites"));
}

}  // namespace
