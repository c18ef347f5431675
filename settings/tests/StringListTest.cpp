// String lists in the registry and the default list files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsFixture.h"
#include "platform/Root.h"
#include "settings/CRegHelper.h"
#include "support/ScopedLocale.h"

namespace settingstest {
namespace {

using platform::ERROR_SUCCESS;
using List = std::vector<std::string>;

// Fixture for the registry cases: after SettingsTest's own setup it creates Software\ListTest
// under the current user as parent_, and every case below stores its Hosts subkey or its values
// under that key.
class StringList : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // ASSERT here ends the test at once when the parent key cannot be made, since no case
        // below can run without it.
        ASSERT_EQ(parent_.Create(platform::HKEY_CURRENT_USER, "Software\\ListTest"), ERROR_SUCCESS);
    }
    platform::RegKey parent_;
};

// Each case writes list.txt and expects ReadListFile to split it at LF or CRLF, trim spaces and
// tabs, drop blank lines and lower the letters; for example "  Ads.EXAMPLE \t\r\n\tB.Example  "
// gives ads.example and b.example.
TEST_F(StringList, ListFilesReadAsOneLowerCaseEntryPerLine) {
    struct Case {
        const char* name;
        std::string text;
        List entries;
    };
    const Case cases[] = {
        {"plain", "a.example\nb.example\n", {"a.example", "b.example"}},
        {"no final newline", "a.example\nb.example", {"a.example", "b.example"}},
        {"crlf", "a.example\r\nb.example\r\n", {"a.example", "b.example"}},
        {"crlf without final newline", "a.example\r\nb.example", {"a.example", "b.example"}},
        {"blank lines", "\n\na.example\n\n\r\n  \nb.example\n\n", {"a.example", "b.example"}},
        {"upper case and blanks", "  Ads.EXAMPLE \t\r\n\tB.Example  ", {"ads.example", "b.example"}},
        {"single line", "only.example", {"only.example"}},
        {"empty", "", {}},
        {"only blanks", " \r\n\r\n\t", {}},
    };
    for (const Case& c : cases) {
        // All cases share one loop, so the trace names the case behind a failure.
        SCOPED_TRACE(c.name);
        // The file is written into folder_ but ReadListFile gets only the bare name, so these
        // cases rely on bare names being found there.
        kvtest::WriteFile(folder_.path() / "list.txt", c.text);
        EXPECT_EQ(CRegHelper::ReadListFile("list.txt"), c.entries);
    }
    // A file that is not there reads as an empty list, not as an error.
    EXPECT_TRUE(CRegHelper::ReadListFile("missing.txt").empty());
}

// A first run under the user's locale (the panel's and wizard's) stores the
// same entries as under the C locale: only ASCII letters are lowered, so a
// Turkish locale neither keeps 'I' nor turns it into a dotless i, and bytes
// of other letters stay as they are.
TEST_F(StringList, ListFilesReadTheSameUnderEveryLocale) {
    // The text mixes CRLF and LF line ends and puts \v and \f around the last entry, which the
    // expected list shows trimmed; the escaped bytes must come back unchanged while the ASCII
    // letters beside them are lowered.
    kvtest::WriteFile(folder_.path() / "ServerStopList.txt", "\xA0IMG.Example.INFO\r\n\xC7ok.TR\xFD\n\vINDEX.example\f");
    const List expected = {"\xA0img.example.info", "\xC7ok.tr\xFD", "index.example"};
    // The reading under the starting locale is the baseline that each user locale must match; if
    // even that fails, the loop is pointless.
    ASSERT_EQ(CRegHelper::ReadListFile("ServerStopList.txt"), expected);
    // The locale is switched only for one pass of this loop, so each pass reads the file and runs
    // a first run under its own locale.
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        // GTEST_SKIP leaves the whole test, so the locales after the first missing one are not
        // tried.
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        EXPECT_EQ(CRegHelper::ReadListFile("ServerStopList.txt"), expected);
        platform::RegKey software;
        ASSERT_EQ(software.Open(platform::HKEY_CURRENT_USER, "SOFTWARE"), ERROR_SUCCESS);
        // With the application's key removed, QueryRegistry finds no stored settings, and the
        // expectation shows the stop list then filled from ServerStopList.txt.
        software.RecurseDeleteKey(CSettings::mRunningApp);
        CSettings firstRun;
        ASSERT_TRUE(firstRun.QueryRegistry());
        EXPECT_EQ(firstRun.getFiltrationSettings()->mOutFiltration.mServerStopList, expected);
    }
}

// The build puts the shipped lists beside the libraries and programs.
// A panel started at log-on or from a launcher runs in the user's home
// folder: the lists shipped beside the program are read all the same, and a
// list file in the working folder still comes first.
TEST_F(StringList, ListFilesNotInTheWorkingFolderAreTheShippedOnes) {
    listfiles_test::SetShippedFolder({});
    // No blockedAds.txt is in folder_ at this point, so this reads the shipped copy, which must
    // hold entries.
    const List shipped = CRegHelper::ReadListFile("blockedAds.txt");
    EXPECT_FALSE(shipped.empty());
    CSettings firstRun;
    ASSERT_TRUE(firstRun.QueryRegistry());
    // A first run fills the blocked-server list from that same shipped file, and the allowed and
    // stop lists from their own shipped files.
    EXPECT_EQ(firstRun.getFiltrationSettings()->mInFiltration.mBanners.mBlockedServerList, shipped);
    EXPECT_FALSE(firstRun.getFiltrationSettings()->mInFiltration.mBanners.mAllowedServerList.empty());
    EXPECT_FALSE(firstRun.getFiltrationSettings()->mOutFiltration.mServerStopList.empty());

    // A copy in folder_ takes precedence over the shipped file of the same name.
    kvtest::WriteFile(folder_.path() / "blockedAds.txt", "mine.example\n");
    EXPECT_EQ(CRegHelper::ReadListFile("blockedAds.txt"), List{"mine.example"});
    // A name with a folder part is not looked up among the shipped files, so it reads as empty
    // here.
    EXPECT_TRUE(CRegHelper::ReadListFile("sub/blockedAds.txt").empty()) << "only bare names are shipped";
}

// Each shipped list must sit beside the program image and, once copied into folder_, read as a
// non-empty list with no space, tab or line break inside any entry.
TEST_F(StringList, ShippedListFilesLieBesideTheProgramsAndAreReadable) {
    for (const char* name : {"AllowedAds.txt", "blockedAds.txt", "ServerStopList.txt"}) {
        const std::filesystem::path shipped = platform::ProgramImageFolder() / name;
        ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
        // With default options copy_file throws when the target already exists, so each name is
        // copied into folder_ only once.
        std::filesystem::copy_file(shipped, folder_.path() / name);
        const List entries = CRegHelper::ReadListFile(name);
        EXPECT_FALSE(entries.empty()) << name;
        for (const std::string& entry : entries) {
            EXPECT_EQ(entry.find_first_of(" \t\r\n"), std::string::npos) << name << ": " << entry;
        }
    }
}

// The two empty items are not written, so Count is 2 and the stored values are 0000 and 0001, as
// the rewrite of 0001 below assumes.
TEST_F(StringList, SkipsEmptyEntriesOnWriteAndRead) {
    CRegHelper::setStringArrayRegistry(parent_, "Hosts", {"a.example", "", "B.example", ""});
    platform::RegKey key;
    ASSERT_EQ(key.Open(parent_, "Hosts"), ERROR_SUCCESS);
    DWORD count = 0;
    // count starts at 0, so a failed query shows up as a mismatch.
    key.QueryDWORDValue("Count", count);
    EXPECT_EQ(count, 2u);

    // An empty stored value (written by someone else) is skipped as well.
    key.SetDWORDValue("Count", 3);
    // Count now claims three entries and 0002 is empty; the read still gives two.
    key.SetStringValue("0002", "");
    key.SetStringValue("0001", "B.example");
    List list = {"old"};
    // The list held "old" beforehand; the expectation shows it replaced, not appended to.
    EXPECT_TRUE(CRegHelper::getStringArrayRegistry(parent_, "Hosts", list, nullptr));
    EXPECT_EQ(list, (List{"a.example", "B.example"}));
}

// Entries that are not text, or whose text is 500 characters, are dropped while the others keep
// their order; 499 characters is the longest kept.
TEST_F(StringList, UnreadableEntriesAreSkipped) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(parent_, "Hosts"), ERROR_SUCCESS);
    key.SetDWORDValue("Count", 4);
    key.SetStringValue("0000", "first.example");
    key.SetDWORDValue("0001", 7);                      // not a text
    key.SetStringValue("0002", std::string(500, 'x'));  // longer than 499
    key.SetStringValue("0003", std::string(499, 'y'));
    List list;
    EXPECT_TRUE(CRegHelper::getStringArrayRegistry(parent_, "Hosts", list, nullptr));
    EXPECT_EQ(list, (List{"first.example", std::string(499, 'y')}));
}

// Count claims 0xFFFFFFFF entries while only 0000 and 0001 exist; the result must hold just those
// two.
TEST_F(StringList, HugeCountReadsOnlyTheValuesThere) {
    platform::RegKey key;
    ASSERT_EQ(key.Create(parent_, "Hosts"), ERROR_SUCCESS);
    key.SetDWORDValue("Count", 0xFFFFFFFFu);
    key.SetStringValue("0000", "a.example");
    key.SetStringValue("0001", "b.example");
    List list;
    EXPECT_TRUE(CRegHelper::getStringArrayRegistry(parent_, "Hosts", list, nullptr));
    EXPECT_EQ(list, (List{"a.example", "b.example"}));
}

// A missing subkey or a Count of 0, stored as a number or as the text "0", makes the read fall
// back to the named file, lowered like any list file; a null or absent file gives an empty list,
// and stored entries keep their case.
TEST_F(StringList, ZeroCountFallsBackToTheDefaultFile) {
    kvtest::WriteFile(folder_.path() / "defaults.txt", "Def.Example\r\nother.example");
    struct Case {
        const char* name;
        void (*prepare)(platform::RegKey&);
        const char* file;
        List entries;
    };
    const Case cases[] = {
        {"no subkey", nullptr, "defaults.txt", {"def.example", "other.example"}},
        {"count 0", [](platform::RegKey& k) { k.SetDWORDValue("Count", 0); }, "defaults.txt",
         {"def.example", "other.example"}},
        {"count 0 as text", [](platform::RegKey& k) { k.SetStringValue("Count", "0"); }, "defaults.txt",
         {"def.example", "other.example"}},
        {"no default file", nullptr, nullptr, {}},
        {"missing default file", nullptr, "absent.txt", {}},
        {"stored entries win", [](platform::RegKey& k) {
             k.SetDWORDValue("Count", 1);
             k.SetStringValue("0000", "Stored.Example");
         }, "defaults.txt", {"Stored.Example"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no Hosts subkey; cases without prepare leave it absent.
        parent_.RecurseDeleteKey("Hosts");
        if (c.prepare) {
            platform::RegKey key;
            ASSERT_EQ(key.Create(parent_, "Hosts"), ERROR_SUCCESS);
            c.prepare(key);
        }
        // Every case expects "old" to be gone, so even an empty result replaces the list.
        List list = {"old"};
        EXPECT_TRUE(CRegHelper::getStringArrayRegistry(parent_, "Hosts", list, c.file));
        EXPECT_EQ(list, c.entries);
    }
}

// DenyPath makes the Hosts subkey unavailable: unlike the empty results above, the read returns
// false and leaves the caller's list as it was.
TEST_F(StringList, ReadFailsAndKeepsTheListWhenTheSubkeyCannotBeHad) {
    platform::registry_test::DenyPath(platform::HKEY_CURRENT_USER, "Software\\ListTest\\Hosts");
    List list = {"kept"};
    EXPECT_FALSE(CRegHelper::getStringArrayRegistry(parent_, "Hosts", list, nullptr));
    EXPECT_EQ(list, List{"kept"});
    // Writing reports success even though nothing could be stored.
    EXPECT_TRUE(CRegHelper::setStringArrayRegistry(parent_, "Hosts", {"a.example"}));
}

// Only text values (REG_SZ, or REG_EXPAND_SZ left unexpanded) that end in a zero and fit the
// buffer with it come back: 19 characters plus the zero fit 20, but 20 do not; every other case
// still returns true with an empty string.
TEST_F(StringList, BoundedStringReadsGiveEmptyForAnythingThatDoesNotFit) {
    struct Case {
        const char* name;
        void (*store)(platform::RegKey&);
        DWORD buffer;
        std::string expected;
    };
    const Case cases[] = {
        {"fits exactly", [](platform::RegKey& k) { k.SetStringValue("v", std::string(19, 'a')); }, 20,
         std::string(19, 'a')},
        {"one byte too long", [](platform::RegKey& k) { k.SetStringValue("v", std::string(20, 'a')); },
         20, ""},
        {"expandable text",
         [](platform::RegKey& k) { k.SetStringValue("v", "%HOME%", platform::REG_EXPAND_SZ); }, 20,
         "%HOME%"},
        {"number", [](platform::RegKey& k) { k.SetDWORDValue("v", 5); }, 20, ""},
        {"missing", [](platform::RegKey&) {}, 20, ""},
        {"no terminating zero",
         [](platform::RegKey& k) { k.SetValue("v", platform::REG_SZ, "abc", 3); }, 20, ""},
        {"empty text", [](platform::RegKey& k) { k.SetStringValue("v", ""); }, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes v from the previous case, so the missing case really finds none.
        parent_.DeleteValue("v");
        c.store(parent_);
        std::string value = "before";
        EXPECT_TRUE(CRegHelper::utl_QueryStringValue(parent_, "v", value, c.buffer));
        EXPECT_EQ(value, c.expected);
    }
    std::string value = "before";
    // A zero-sized buffer is the one case reported as a failure, and the value is emptied all the
    // same.
    EXPECT_FALSE(CRegHelper::utl_QueryStringValue(parent_, "v", value, 0));
    EXPECT_EQ(value, "");
}

}  // namespace
}  // namespace settingstest
