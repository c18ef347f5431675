// The configurator manager: every chosen program pointed at the relay in the
// form each listener type needs, unchosen ones left alone, and every user's
// own configuration back after stop, however many starts came before.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string_view>
#include <vector>

#include "ConfigFixture.h"
#include "GoldenConfig.h"
#include "platform/SafeFile.h"
#include "platform/ShFolder.h"
#include "settings/CPrefsKeeper.h"

namespace {
using namespace cfgtest;
using platform::HKEY_CURRENT_USER;

// These are the settings for one start: a listener type, the relay port kPort, a starting IP, and
// the chosen programs from sys. The Kazaa name and password are set after sys is copied in,
// because the copy would overwrite anything set earlier.
CSettings RelaySettings(int listenerType, const CSysConfig& sys) {
    CSettings s;
    s.getPrivacySettings()->mListenerType = static_cast<DWORD>(listenerType);
    s.getPrivacySettings()->mListenerPort = kPort;
    s.getGeneralSettings()->setStartingIP("10.1.2.3");
    *s.getSysConfig() = sys;
    s.getSysConfig()->setAutoKazaaServerUserName("kuser");
    s.getSysConfig()->setAutoKazaaServerPassword("kpass");
    return s;
}

// The fixture seeds every program's own configuration and keeps a dump of each. A test can then
// check that a stop gave each program back exactly what it had.
class PrefsKeeperTest : public ConfigTest {
protected:
    // Tests that make a fresh kvtest::TempRoot also call this method, which reseeds and replaces
    // seeded_.
    void SetUp() override {
        SeedUserPrograms();
        for (const Program p : AllPrograms()) seeded_[p] = Dump(p);
    }
    // The when argument names the moment being checked, for the failure message.
    void ExpectUserConfiguration(const char* when) {
        for (const Program p : AllPrograms()) EXPECT_EQ(Dump(p), seeded_[p]) << Name(p) << ", " << when;
    }
    // This holds one seeded dump per program, compared byte for byte.
    std::map<Program, std::string> seeded_;
};

// The parameter is the listener type given to RelaySettings. Golden takes the same number to pick
// each program's expected dump.
class PrefsKeeperTypeTest : public PrefsKeeperTest, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(ListenerTypes, PrefsKeeperTypeTest, testing::Values(2, 4, 5, 6));

// With every program chosen, each program's dump after the start must equal its golden dump for
// the listener type.
TEST_P(PrefsKeeperTypeTest, PointsEveryChosenProgramAtTheRelay) {
    CPrefsKeeper keeper;
    CSettings s = RelaySettings(GetParam(), Only(AllPrograms()));
    keeper.SetAutoConfigSettings(s);
    for (const Program p : AllPrograms()) EXPECT_EQ(Dump(p), Golden(p, GetParam())) << Name(p);
}

// Each program in turn is the only one chosen, in its own fresh root. The keeper is destroyed
// before the checks, so its destructor's effects are checked as well. The chosen program must
// match its golden dump, and every other program must match its seed.
TEST_P(PrefsKeeperTypeTest, LeavesUnchosenProgramsByteIdentical) {
    for (const Program chosen : AllPrograms()) {
        kvtest::TempRoot fresh;
        SetUp();
        {
            CPrefsKeeper keeper;
            CSettings s = RelaySettings(GetParam(), Only({chosen}));
            keeper.SetAutoConfigSettings(s);
        }
        for (const Program p : AllPrograms()) {
            const std::string expected = p == chosen ? Golden(p, GetParam()) : seeded_[p];
            EXPECT_EQ(Dump(p), expected) << Name(p) << " with only " << Name(chosen) << " chosen";
        }
    }
}

// The stop returns 0 here, and every program is back to its seeded configuration.
TEST_P(PrefsKeeperTypeTest, RestoreGivesEveryProgramItsOwnConfiguration) {
    CPrefsKeeper keeper;
    CSettings s = RelaySettings(GetParam(), Only(AllPrograms()));
    keeper.SetAutoConfigSettings(s);
    EXPECT_EQ(keeper.RestoreConfiguration(s.getSysConfig()), 0);
    ExpectUserConfiguration("after one start");
}

// Two starts in a row must not back up the relay's settings over the user's. The test first starts
// one keeper twice, then lets one keeper end without a stop, followed by a second keeper that
// starts and stops.
TEST_P(PrefsKeeperTypeTest, KeepsUserSettingsAfterTwoStarts) {
    CSettings s = RelaySettings(GetParam(), Only(AllPrograms()));
    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);
    keeper.SetAutoConfigSettings(s);
    keeper.RestoreConfiguration(s.getSysConfig());
    ExpectUserConfiguration("two starts, one manager");

    {
        CPrefsKeeper firstRun;
        firstRun.SetAutoConfigSettings(s);
    }
    CPrefsKeeper secondRun;
    secondRun.SetAutoConfigSettings(s);
    secondRun.RestoreConfiguration(s.getSysConfig());
    ExpectUserConfiguration("a run that never restored, then a second run");
}

// A later start that chooses only MSN does not drop the other programs from the restore: the stop
// still gives all of them back. Likewise, a stop naming no program restores everything the earlier
// start pointed at the relay.
TEST_P(PrefsKeeperTypeTest, RestoresProgramsUnchosenByApplyBeforeStop) {
    CSettings s = RelaySettings(GetParam(), Only(AllPrograms()));
    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);

    CSettings applied = RelaySettings(GetParam(), Only({Program::MSN}));
    keeper.SetAutoConfigSettings(applied);
    keeper.RestoreConfiguration(applied.getSysConfig());
    ExpectUserConfiguration("apply unchose all but MSN");

    keeper.SetAutoConfigSettings(s);
    CSysConfig none = Only({});
    keeper.RestoreConfiguration(&none);
    ExpectUserConfiguration("stop with nothing chosen");
}

// After one start and stop, the user edits mIRC's file. The next start backs up that edited file,
// so the following stop returns the edit, not the first backup.
TEST_F(PrefsKeeperTest, RestoreAfterUserChangedAProgramTakesNewBackup) {
    CSettings s = RelaySettings(2, Only(AllPrograms()));
    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);
    keeper.RestoreConfiguration(s.getSysConfig());

    kvtest::WriteFile(MircFile(), "[socks]\r\nenabled=no\r\nport=7777\r\n");
    const std::string changed = Dump(Program::Mirc);
    keeper.SetAutoConfigSettings(s);
    keeper.RestoreConfiguration(s.getSysConfig());
    EXPECT_EQ(Dump(Program::Mirc), changed);
}

// The programs write their files while the relay runs (mIRC its channels,
// the browsers every preference); the stop gives back their proxy part only.
TEST_F(PrefsKeeperTest, StopKeepsWhatProgramsWroteToTheirFilesMeanwhile) {
    // An edit stands for a change the program makes to its file while the relay runs.
    struct Edit {
        std::string_view from;
        std::string_view to;
    };
    // When fileAtStart is false, the file is removed before the start, so the start creates it.
    struct Case {
        Program program;
        fs::path (*file)();
        bool fileAtStart;
        std::vector<Edit> edits;   // "" from: to is added at the end
    };
    const Case cases[] = {
        {Program::Netscape, PrefsFile, true,
         {{"example.org", "example.net"}, {"", "user_pref(\"browser.new\", 2);\r\n"}}},
        {Program::Opera, OperaFile, true,
         {{"Directory=\r\n", "Directory=C:\\lng\r\n"}, {"7.11", "7.23"}}},
        {Program::Mirc, MircFile, true, {{"user=someone", "user=newnick"}, {"", "\r\n[channels]\r\nn0=#chat\r\n"}}},
        {Program::WSFTP, WsFtpFile, true, {{"[WS_FTP]", "[Recent]\r\nsite=ftp.example.org\r\n[WS_FTP]"}}},
        {Program::Mirc, MircFile, false, {{"", "[mirc]\r\nuser=new\r\n"}}},
        {Program::Opera, OperaFile, false, {{"", "[Install]\r\nNewest Used Version=7.23\r\n"}}},
    };
    // The same edits are applied to the pointed file and to the original. The expected result is
    // therefore the user's configuration plus the program's own changes, without the relay's
    // proxy. A from text that is not found fails the test and leaves the text unchanged.
    const auto apply = [](std::string text, const std::vector<Edit>& edits) {
        for (const Edit& edit : edits) {
            if (edit.from.empty()) {
                text += edit.to;
            } else {
                const std::size_t at = text.find(edit.from);
                EXPECT_NE(at, std::string::npos) << edit.from;
                if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
            }
        }
        return text;
    };
    for (const Case& c : cases) {
        kvtest::TempRoot fresh;
        SeedUserPrograms();
        // With no file at start, the original is empty, so the expected file after the stop is
        // just the appended text, such as "[mirc]\r\nuser=new\r\n".
        const std::string original = c.fileAtStart ? Dump(c.program) : std::string();
        if (!c.fileAtStart) fs::remove(c.file());
        CSettings s = RelaySettings(2, Only({c.program}));
        CPrefsKeeper keeper;
        keeper.SetAutoConfigSettings(s);
        const std::string pointed = Dump(c.program);
        // The start must have changed the file; otherwise the check would not show that the stop
        // removes the proxy part.
        ASSERT_NE(pointed, original) << Name(c.program);
        kvtest::WriteFile(c.file(), apply(pointed, c.edits));
        keeper.RestoreConfiguration(s.getSysConfig());
        EXPECT_EQ(Dump(c.program), apply(original, c.edits))
            << Name(c.program) << (c.fileAtStart ? "" : ", no file at start");
    }
}

// The lock a running browser holds on its profile. An open-file-description
// lock: it stays while others open and close the file in this process.
class BrowserProfileLock {
public:
    // The constructor opens or creates .parentlock in the profile folder and tries once, without
    // waiting, for a write lock. The zeroed flock has l_len 0, so the lock covers the whole file.
    // held() reports whether the lock was taken.
    explicit BrowserProfileLock(const fs::path& profile)
        : fd_(::open((profile / ".parentlock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0;
    }
    // Closing the descriptor releases the lock.
    ~BrowserProfileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Copying is disabled so the descriptor is closed only once.
    BrowserProfileLock(const BrowserProfileLock&) = delete;
    BrowserProfileLock& operator=(const BrowserProfileLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// A browser open at the stop writes the relay's proxy, which it holds, over
// the file again when it saves or ends. The program stays to be restored:
// the next start takes no backup of the relay's proxy, and the next stop
// with the browser closed gives the user's own back.
TEST_F(PrefsKeeperTest, BrowserOpenAtStopGetsItsOwnProxyAtALaterStop) {
    CSettings s = RelaySettings(2, Only({Program::Netscape}));
    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);
    const std::string pointed = Dump(Program::Netscape);
    ASSERT_NE(pointed, seeded_[Program::Netscape]);
    {
        const BrowserProfileLock browser(PrefsFile().parent_path());
        ASSERT_TRUE(browser.held());
        keeper.RestoreConfiguration(s.getSysConfig());
        EXPECT_EQ(Dump(Program::Netscape), seeded_[Program::Netscape]);
        kvtest::WriteFile(PrefsFile(), pointed);
    }

    keeper.SetAutoConfigSettings(s);
    // The start leaves the file holding the relay's proxy, since it already points there.
    EXPECT_EQ(Dump(Program::Netscape), pointed);
    keeper.RestoreConfiguration(s.getSysConfig());
    ExpectUserConfiguration("after a stop with the browser open, and a start and stop with it closed");
    kvtest::WriteFile(PrefsFile(), "user_pref(\"network.proxy.type\", 0);\n");
    keeper.RestoreConfiguration(s.getSysConfig());
    EXPECT_EQ(Dump(Program::Netscape), "user_pref(\"network.proxy.type\", 0);\n");
}

// A stop with no start has no backups and changes nothing. After a start and a stop, any further
// stop, including one from a copy of the keeper, must leave alone the changes the user made since.
TEST_F(PrefsKeeperTest, RestoreLeavesProgramsNeverPointedAtTheRelayAlone) {
    CSettings s = RelaySettings(2, Only(AllPrograms()));
    {
        CPrefsKeeper keeper;
        keeper.RestoreConfiguration(s.getSysConfig());
        ExpectUserConfiguration("a stop without a start (no backups)");
    }

    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);
    keeper.RestoreConfiguration(s.getSysConfig());
    // The user changes the programs after the stop; the panel's exit stops
    // once more.
    kvtest::WriteFile(MircFile(), "[socks]\r\nenabled=no\r\nport=7777\r\n");
    Values msn = UserValues(Program::MSN);
    msn["HTTPProxy"] = std::string("new.corp.example");
    WriteKey(HKEY_CURRENT_USER, kMsnKey, msn);
    const std::string mirc = Dump(Program::Mirc);
    const std::string msnDump = Dump(Program::MSN);
    keeper.RestoreConfiguration(s.getSysConfig());
    CPrefsKeeper(keeper).RestoreConfiguration(s.getSysConfig());
    EXPECT_EQ(Dump(Program::Mirc), mirc);
    EXPECT_EQ(Dump(Program::MSN), msnDump);
}

// Making or copying a keeper writes nothing. While another keeper's relay settings are in place,
// the registry hive file and every program's dump stay the same. In an empty root, no file or
// folder appears.
TEST_F(PrefsKeeperTest, MakingTheManagerChangesNothing) {
    // Another process's relay is running: every program points at it.
    CPrefsKeeper running;
    CSettings s = RelaySettings(2, Only(AllPrograms()));
    running.SetAutoConfigSettings(s);
    std::map<Program, std::string> pointed;
    for (const Program p : AllPrograms()) pointed[p] = Dump(p);
    const std::string hive = kvtest::ReadFile(root() / "registry/HKCU.reg");

    const CPrefsKeeper made;
    const CPrefsKeeper copied(made);
    EXPECT_EQ(kvtest::ReadFile(root() / "registry/HKCU.reg"), hive);
    for (const Program p : AllPrograms()) EXPECT_EQ(Dump(p), pointed[p]) << Name(p);

    kvtest::TempRoot empty;
    { const CPrefsKeeper inEmptyRoot; }
    // The failure message names the first entry that was made.
    EXPECT_TRUE(fs::is_empty(empty.path())) << "made " << fs::directory_iterator(empty.path())->path();
}

// Files that did not exist before the start are created by it and removed again by the stop.
// seeded_ is re-read after the removal, so the final check compares against the dumps taken with
// those files missing.
TEST_F(PrefsKeeperTest, ClientFilesMissingAtStartAreGoneAgainAfterStop) {
    for (const fs::path& file : {OperaFile(), MircFile(), WsFtpFile()}) fs::remove(file);
    for (const Program p : {Program::Opera, Program::Mirc, Program::WSFTP}) seeded_[p] = Dump(p);
    CSettings s = RelaySettings(2, Only(AllPrograms()));
    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);
    for (const fs::path& file : {OperaFile(), MircFile(), WsFtpFile()}) EXPECT_TRUE(fs::exists(file)) << file;
    keeper.RestoreConfiguration(s.getSysConfig());
    for (const fs::path& file : {OperaFile(), MircFile(), WsFtpFile()}) EXPECT_FALSE(fs::exists(file)) << file;
    ExpectUserConfiguration("files made by the start");
}

// With no backup folder and prefs.js unreadable, the file-based programs are left as the user had
// them. MSN, kept in the registry, is still pointed at the relay. The stop then gives everything
// back.
TEST_F(PrefsKeeperTest, ProgramWhoseBackupCannotBeStoredIsLeftAlone) {
    CSettings s = RelaySettings(2, Only(AllPrograms()));
    platform::shfolder_test::SetLibraryMissing(true);   // no backup folder: no file backups
    platform::safefile_test::DenyReading(PrefsFile());
    CPrefsKeeper keeper;
    keeper.SetAutoConfigSettings(s);
    platform::safefile_test::DenyReading({});
    platform::shfolder_test::SetLibraryMissing(false);
    for (const Program p : {Program::Netscape, Program::Opera, Program::Mirc, Program::WSFTP}) {
        EXPECT_EQ(Dump(p), seeded_[p]) << Name(p);
    }
    EXPECT_EQ(Dump(Program::MSN), Golden(Program::MSN, 2));
    keeper.RestoreConfiguration(s.getSysConfig());
    ExpectUserConfiguration("after stop");
}

// A backup covers chosen programs only. Choosing mIRC copies its file into App Data and creates no
// other file or registry backup. Choosing Yahoo fills its backup key with the user's values,
// except the user ID.
TEST_F(PrefsKeeperTest, BacksUpOnlyChosenPrograms) {
    CPrefsKeeper keeper;
    CSysConfig mirc = Only({Program::Mirc});
    EXPECT_EQ(keeper.BackupConfiguration(&mirc), 0);
    EXPECT_EQ(kvtest::ReadFile(AppData() / "mirc.ini"), kUserMirc);
    EXPECT_FALSE(fs::exists(AppData() / "opera.bak"));
    EXPECT_FALSE(fs::exists(AppData() / "prefs.js"));
    EXPECT_FALSE(fs::exists(AppData() / "firewall.ini"));
    for (const char* key : {"MSN", "Yahoo", "CuteFtp", "Kazaa"}) {
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kBackUpKey) + "\\" + key)) << key;
    }

    CSysConfig yahoo = Only({Program::Yahoo});
    keeper.BackupConfiguration(&yahoo);
    Values expected = UserValues(Program::Yahoo);
    expected.erase("Yahoo! User ID");
    EXPECT_EQ(ReadKey(HKEY_CURRENT_USER, std::string(kBackUpKey) + "\\Yahoo"), expected);
    ExpectUserConfiguration("after backups");
}

// Once the keeper's IE part has been pointed at the relay directly, a stop gives IE its own
// options back, even when no program is chosen.
TEST_F(PrefsKeeperTest, RestoreAlwaysGivesTheBrowserItsOwnOptions) {
    CPrefsKeeper keeper;
    keeper.m_IEConfig.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort);
    CSysConfig none = Only({});
    keeper.RestoreConfiguration(&none);
    EXPECT_EQ(Dump(Program::IE), seeded_[Program::IE]);
}

// With listener type 4 and IE chosen, the start gives IE its own options back instead of keeping
// the relay's.
TEST_F(PrefsKeeperTest, SocksListenerGivesTheBrowserItsOwnOptionsBack) {
    CPrefsKeeper keeper;
    keeper.m_IEConfig.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort);
    CSettings s = RelaySettings(4, Only({Program::IE}));
    keeper.SetAutoConfigSettings(s);
    EXPECT_EQ(Dump(Program::IE), seeded_[Program::IE]);
}

// The backup folder is App Data from the shell library. With the library missing, the path is
// empty and backups write no files. The stop then leaves the user's configuration as it is,
// without using the stale opera.bak written meanwhile.
TEST_F(PrefsKeeperTest, BackupFolderIsAppDataUnlessShellLibraryMissing) {
    EXPECT_EQ(CPrefsKeeper::GetBackupFolderPath(), AppData().string());
    EXPECT_NE(CPrefsKeeper::GetFuncPtr_SHGetFolderPathA(), nullptr);

    platform::shfolder_test::SetLibraryMissing(true);
    EXPECT_EQ(CPrefsKeeper::GetFuncPtr_SHGetFolderPathA(), nullptr);
    EXPECT_EQ(CPrefsKeeper::GetBackupFolderPath(), "");
    CPrefsKeeper keeper;
    CSysConfig files = Only({Program::Netscape, Program::Opera, Program::Mirc, Program::WSFTP});
    keeper.BackupConfiguration(&files);
    kvtest::WriteFile(AppData() / "opera.bak", "stale");
    keeper.RestoreConfiguration(&files);
    platform::shfolder_test::SetLibraryMissing(false);

    for (const char* name : {"prefs.js", "mirc.ini", "firewall.ini"}) EXPECT_FALSE(fs::exists(AppData() / name)) << name;
    ExpectUserConfiguration("without a backup folder");
}

// IsProgramInstalled reads an uninstall key's string. When the marker is found, the path ends just
// after its first match, so the mIRC marker gives "\"C:\\Program Files\\mIRC". When the marker is
// absent or null, the path is the whole string. A missing key, no string, or a string of 260
// characters gives 0 and an empty path, while 259 characters fit. The path is written in every
// case, and a null path pointer is accepted.
TEST_F(PrefsKeeperTest, InstalledTestCutsUninstallStringAtMarker) {
    Install("Cut", "\"C:\\Program Files\\mIRC\\mirc.exe\" _uninstall");
    Install("NoString", nullptr);
    Install("Long", std::string(260, 'x').c_str());
    Install("Fits", std::string(259, 'x').c_str());
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const struct {
        const char* key;
        const char* marker;
        int installed;
        const char* path;
    } cases[] = {
        {"Cut", "mIRC", 1, "\"C:\\Program Files\\mIRC"},
        {"Cut", "WS_FTP Pro", 1, "\"C:\\Program Files\\mIRC\\mirc.exe\" _uninstall"},
        {"Cut", nullptr, 1, "\"C:\\Program Files\\mIRC\\mirc.exe\" _uninstall"},
        {"NoString", "x", 0, ""},
        {"Missing", nullptr, 0, ""},
        {"Long", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        std::string path = "before";
        EXPECT_EQ(CPrefsKeeper::IsProgramInstalled((uninstall + c.key).c_str(), c.marker, &path), c.installed) << c.key;
        EXPECT_EQ(path, c.path) << c.key;
    }
    EXPECT_EQ(CPrefsKeeper::IsProgramInstalled((uninstall + "Fits").c_str(), nullptr, nullptr), 1);
}

// The order of results is MSN, Yahoo, CuteFtp, Kazaa, Netscape, Opera, Mirc, WS_FTP, IE, eDonkey.
// In the seeded root, everything except eDonkey is installed; in an empty root, only IE is. Among
// the keys added, only Netscape's key with an uninstall string and WS_FTP Pro's key without one
// count as installed.
TEST_F(PrefsKeeperTest, InstalledTestsFollowUninstallKeysAndProgramKeys) {
    CPrefsKeeper keeper;
    const auto installed = [&keeper] {
        return std::vector<int>{keeper.m_MSNConfig.IsInstalled(),   keeper.m_YahooConfig.IsInstalled(),
                                keeper.m_CuteFtpConfig.IsInstalled(), keeper.m_KAZAAConfig.IsInstalled(),
                                keeper.m_NetscapeConfig.IsInstalled(), keeper.m_OperaConfig.IsInstalled(),
                                keeper.m_MircConfig.IsInstalled(),    keeper.m_WSFTPConfig.IsInstalled(),
                                keeper.IsIEInstalled(),               keeper.IsEDonkeyInstalled()};
    };
    EXPECT_EQ(installed(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));

    kvtest::TempRoot empty;
    EXPECT_EQ(installed(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));

    WriteKey(HKEY_CURRENT_USER, kMsnKey, {{"AlwaysOnTop", DWORD{1}}});
    Install("Yahoo! Messenger", nullptr);
    Install("Netscape (7.0)", "C:\\WINDOWS\\NSUninst.exe");
    Install("Opera", nullptr);
    Install("Mirc", "C:\\Program Files\\IRC\\irc.exe");
    Install("WS_FTP Pro", nullptr);
    EXPECT_EQ(installed(), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 1, 1, 0}));
}

}  // namespace
