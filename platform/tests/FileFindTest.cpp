/*
 * Tests the wildcard matcher and the folder listing built on it. WildcardMatch is checked against
 * a table of patterns. FindFiles is run over real files written under the test root, for the order
 * of its results, for matching without case under several locales, and for how it reports links.
 * Names reduces a listing to its entry names so that a whole listing can be compared in one
 * EXPECT_EQ.
 */
#include "platform/FileFind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScopedLocale.h"
#include "support/TempRoot.h"

namespace {

namespace fs = std::filesystem;
using platform::FindFiles;
using platform::WildcardMatch;

std::vector<std::string> Names(const std::vector<platform::FindData>& found) {
    std::vector<std::string> names;
    for (const auto& entry : found) names.push_back(entry.name);
    return names;
}

TEST(WildcardMatch, FollowsWindowsRulesWithoutCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Each row is a pattern, a name and the expected answer. "*.*" matches a name with no dot such
    // as "README", while "*.txt" rejects ".". A '?' needs exactly one character, so "?refs.js"
    // fails on "refs.js". The empty pattern matches only the empty name.
    const Case cases[] = {
        {"*.*", "prefs.js", true},     {"*.*", "README", true},     {"*.*", ".", true},
        {"*", "anything.at.all", true}, {"*.js", "PREFS.JS", true}, {"*.js", "prefs.jsx", false},
        {"?refs.js", "prefs.js", true}, {"?refs.js", "refs.js", false}, {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},     {"opera*.ini", "Opera6.INI", true}, {"*.txt", ".", false},
        {"", "", true},                 {"", "x", false},
    };
    // The streamed pattern and name show which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
    }
}

class FileFind : public kvtest::RootedTest {};

TEST_F(FileFind, ListsDotsFirstThenNamesSortedWithoutCase) {
    const fs::path folder = root() / "list";
    for (const char* name : {"beta.txt", "Alpha.txt", "gamma", "ALPHA2.TXT"}) {
        kvtest::WriteFile(folder / name, "x");
    }
    fs::create_directory(folder / "Delta");
    // The dot entries come first. The rest are sorted without case, with folders mixed in by name:
    // "Alpha.txt" comes before "ALPHA2.TXT" because at the sixth character '.' sorts below '2',
    // and "Delta" falls between "beta.txt" and "gamma".
    EXPECT_EQ(Names(FindFiles(folder, "*.*")),
              (std::vector<std::string>{".", "..", "Alpha.txt", "ALPHA2.TXT", "beta.txt", "Delta", "gamma"}));
    // The dot entries fail "*.txt", as the table above shows for ".", so only the three text files
    // remain, still in the same order.
    EXPECT_EQ(Names(FindFiles(folder, "*.txt")),
              (std::vector<std::string>{"Alpha.txt", "ALPHA2.TXT", "beta.txt"}));
    // A folder that does not exist gives an empty listing, not an error.
    EXPECT_TRUE(FindFiles(root() / "absent", "*.*").empty());
}

// The GUI programs run under the user's locale; a Turkish one folds 'I' to
// a dotless i (or leaves it), yet "INDEX.DAT" must still find index.dat and
// the listing keep its order.
TEST_F(FileFind, MatchesAndSortsTheSameUnderEveryLocale) {
    const fs::path folder = root() / "cache";
    for (const char* name : {"index.dat", "Images", "desktop.ini", "jar.js", "iNDEX.bak", "Kilo.TXT"}) {
        kvtest::WriteFile(folder / name, "x");
    }
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*.*", {".", "..", "desktop.ini", "Images", "iNDEX.bak", "index.dat", "jar.js", "Kilo.TXT"}},
        {"INDEX.DAT", {"index.dat"}},
        {"*.INI", {"desktop.ini"}},
        {"I*", {"Images", "iNDEX.bak", "index.dat"}},
        {"*.txt", {"Kilo.TXT"}},
    };
    // Each name in kUserLocales is set for one pass of the loop. A locale the system lacks skips
    // the rest of the test instead of failing it.
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        for (const Case& c : cases) EXPECT_EQ(Names(FindFiles(folder, c.pattern)), c.names) << c.pattern;
        // The same rule is checked on WildcardMatch directly, in each locale.
        EXPECT_TRUE(WildcardMatch("OPERA*.INI", "opera6.ini"));
    }
}

TEST_F(FileFind, ReportsLinksAsLinksNeverAsTheirTarget) {
    const fs::path folder = root() / "links";
    fs::create_directories(folder / "real");
    kvtest::WriteFile(folder / "file.txt", "12345");
    // Only a link to a folder is made. "file.txt" stays a plain file, which gives the last branch
    // below.
    fs::create_directory_symlink(folder / "real", folder / "to-folder");

    for (const auto& entry : FindFiles(folder, "*.*")) {
        SCOPED_TRACE(entry.name);
        // "real" and the dot entries are real folders. "to-folder" must be reported only as a
        // link, not as the folder it points to.
        if (entry.name == "real" || entry.IsDots()) {
            EXPECT_TRUE(entry.IsDirectory());
            EXPECT_FALSE(entry.IsLink());
        } else if (entry.name == "to-folder") {
            EXPECT_TRUE(entry.IsLink());
            EXPECT_FALSE(entry.IsDirectory());
        } else {
            EXPECT_EQ(entry.name, "file.txt");
            EXPECT_FALSE(entry.IsDirectory());
            // The file holds the five bytes "12345", so the listing gives its own size.
            EXPECT_EQ(entry.size, 5u);
        }
    }
}

}  // namespace
