// The configurators that rewrite a program's files: prefs.js line handling,
// unknown paths, and the backups of the INI configurators.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ConfigFixture.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "settings/CMircConfig.h"
#include "settings/CNetscapeConfig.h"
#include "settings/COperaConfig.h"
#include "settings/CWSFTPConfig.h"

namespace {
using namespace cfgtest;

const std::string kHttpBlock =
    "user_pref(\"network.proxy.type\", 1);\r\n"
    "user_pref(\"network.proxy.no_proxies_on\", \"127.0.0.1\");\r\n"
    "user_pref(\"network.proxy.http\", \"127.0.0.1\");\r\n"
    "user_pref(\"network.proxy.http_port\", 9050);\r\n";

class FileConfiguratorsTest : public ConfigTest {};

TEST_F(FileConfiguratorsTest, PrefsLinesOfAnyLengthAndEndKeepTheirBytes) {
    Install("Netscape (7.0)", "C:\\WINDOWS\\NSUninst.exe");
    const std::string longPref = "user_pref(\"long\", \"" + std::string(5000, 'x') + "\");";
    const std::string longProxy = "user_pref(\"network.proxy.autoconfig_url\", \"" + std::string(600, 'y') + "\");";
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"three proxy lines, one block at the first", "a\r\nuser_pref(\"network.proxy.http\", \"x\");\r\nb\r\n"
                                                      "user_pref(\"network.proxy.type\", 1);\nuser_pref(\"network.proxy.ftp\", \"x\");\r\nc\r\n",
         "a\r\n" + kHttpBlock + "b\r\nc\r\n"},
        {"no proxy line: block appended", "a\nb\n", "a\nb\n" + kHttpBlock},
        {"last line without its end", "a\r\nb", "a\r\nb\r\n" + kHttpBlock},
        {"proxy line last, without its end", "a\nuser_pref(\"network.proxy.http\", \"x\");", "a\n" + kHttpBlock},
        {"long lines kept whole", longPref + "\r\n" + longProxy + "\r\n" + longPref,
         longPref + "\r\n" + kHttpBlock + longPref},
        {"empty file", "", kHttpBlock},
    };
    for (const auto& c : cases) {
        kvtest::WriteFile(PrefsFile(), c.before);
        CNetscapeConfig netscape;
        EXPECT_EQ(netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 0) << c.what;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), c.after) << c.what;
    }
}

// The browser reads a proxy preference in other forms as well, and a later
// one overrides the block: it would go past the relay. Mentions in strings
// and comments set nothing and stay. The way back gives each form back.
TEST_F(FileConfiguratorsTest, ProxyPrefsInEveryFormTheBrowserReadsGiveWayToTheBlock) {
    Install("Netscape (7.0)", "C:\\WINDOWS\\NSUninst.exe");
    const std::string mentions =
        "user_pref(\"a\", \"user_pref('network.proxy.type', 0);\");\n"
        "/* user_pref( 'network.proxy.type', 0); */ user_pref(\"b\", 1);\n"
        "# user_pref ('network.proxy.type', 0);\n"
        "user_pref(\"c\", 1); // user_pref( \"network.proxy.type\", 0);\n";
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"single quotes and a blank after the bracket, after the block's place",
         "a\r\nuser_pref(\"network.proxy.http\", \"x\");\r\nuser_pref( 'network.proxy.type', 0);\r\nb\r\n",
         "a\r\n" + kHttpBlock + "b\r\n"},
        {"blank before the bracket, first", "user_pref (\"network.proxy.type\",0);\nb\n", kHttpBlock + "b\n"},
        {"tabs, blanks before the comma and a comment after",
         "a\r\n\tuser_pref(\t'network.proxy.socks_remote_dns' , true); // mine\r\n", "a\r\n" + kHttpBlock},
        {"after another statement on its line", "a\nuser_pref(\"z\", 1); user_pref('network.proxy.type', 0);\n",
         "a\n" + kHttpBlock},
        {"mentions in strings and comments", mentions, mentions + kHttpBlock},
    };
    for (const auto& c : cases) {
        kvtest::WriteFile(PrefsFile(), c.before);
        CNetscapeConfig netscape;
        ASSERT_EQ(netscape.Backup(), 0) << c.what;
        EXPECT_EQ(netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 0) << c.what;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), c.after) << c.what;

        // The browser saves a new preference while it uses the relay.
        const std::string added = "user_pref(\"browser.new\", 2);\r\n";
        kvtest::WriteFile(PrefsFile(), kvtest::ReadFile(PrefsFile()) + added);
        EXPECT_EQ(netscape.Restore(), 0) << c.what;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), c.before + added) << c.what;
    }
}

TEST_F(FileConfiguratorsTest, PrefsUntouchedWhenItsReplacementCannotBeMade) {
    SeedUserPrograms();
    CNetscapeConfig netscape;
    platform::safefile_test::FailTemporaryFiles(true);
    const long result = netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort);
    platform::safefile_test::FailTemporaryFiles(false);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(kvtest::ReadFile(PrefsFile()), kUserPrefs);
    EXPECT_EQ(std::distance(fs::directory_iterator(PrefsFile().parent_path()), fs::directory_iterator()), 1);
}

TEST_F(FileConfiguratorsTest, PrefsFoundWithoutCaseAndNeverMadeUp) {
    CNetscapeConfig missing;
    EXPECT_EQ(missing.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), platform::E_FAIL);

    Install("Netscape (7.1)", "C:\\WINDOWS\\NSUninst.exe");
    CNetscapeConfig noPrefs;
    EXPECT_EQ(noPrefs.IsInstalled(), 1);
    EXPECT_EQ(noPrefs.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 1);
    EXPECT_FALSE(fs::exists(AppData() / "Mozilla"));

    const fs::path prefs = AppData() / "mozilla/PROFILES/Default/ab12.slt/PREFS.JS";
    kvtest::WriteFile(prefs, "a\n");
    CNetscapeConfig netscape;
    EXPECT_EQ(netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 0);
    EXPECT_EQ(kvtest::ReadFile(prefs), "a\n" + kHttpBlock);
}

// A profile keeps other files named prefs.js in sub-folders that sort
// before its own (an extension's default preferences, a copy): the browser
// reads only the profile's own, so that is the one pointed at the relay.
TEST_F(FileConfiguratorsTest, PrefsOfTheProfileItselfNotOfItsSubFolders) {
    Install("Netscape (7.0)", "C:\\WINDOWS\\NSUninst.exe");
    const fs::path profile = PrefsFile().parent_path();
    const char* const others[] = {
        "extensions/{3f2a}/defaults/preferences/prefs.js",
        "backup/PREFS.JS",
        "Chrome/prefs.js",
        "../aaa.slt/old/prefs.js",
    };
    for (const char* other : others) {
        fs::remove_all(AppData() / "Mozilla");
        kvtest::WriteFile(PrefsFile(), "a\r\n");
        kvtest::WriteFile(profile / other, "other\r\n");
        CNetscapeConfig netscape;
        ASSERT_EQ(netscape.Backup(), 0) << other;
        EXPECT_EQ(netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 0) << other;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), "a\r\n" + kHttpBlock) << other;
        EXPECT_EQ(kvtest::ReadFile(profile / other), "other\r\n") << other;
        EXPECT_EQ(netscape.Restore(), 0) << other;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), "a\r\n") << other;
    }
}

// The browser reads user.js after prefs.js: its proxy preferences would win
// over the block and take the browser past the relay. They give way to the
// block as well and come back byte for byte; a user.js without them is
// never touched, nor made.
TEST_F(FileConfiguratorsTest, UserJsProxyPrefsGiveWayToTheBlockAndComeBack) {
    Install("Netscape (7.0)", "C:\\WINDOWS\\NSUninst.exe");
    const fs::path profile = PrefsFile().parent_path();
    const std::string prefs = "a\r\nuser_pref(\"network.proxy.type\", 0);\r\n";
    const struct {
        const char* what;
        const char* name;       // nullptr: no user.js
        std::string before;
        std::string pointed;    // user.js while the browser uses the relay
    } cases[] = {
        {"direct connection forced", "user.js", "user_pref(\"network.proxy.type\", 0);\n// mine\n",
         kHttpBlock + "// mine\n"},
        {"own proxy, name in capitals, no last line end", "USER.JS",
         "user_pref(\"x\", 1);\r\nuser_pref('network.proxy.http', 'corp');\r\nuser_pref(\"network.proxy.http_port\", 8080);",
         "user_pref(\"x\", 1);\r\n" + kHttpBlock},
        {"no proxy preference", "user.js", "user_pref(\"x\", 1);\n", "user_pref(\"x\", 1);\n"},
        {"no user.js", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(AppData());
        kvtest::WriteFile(PrefsFile(), prefs);
        // A copy left from an earlier start when user.js set a proxy.
        kvtest::WriteFile(AppData() / "user.js", "user_pref(\"network.proxy.type\", 2);\n");
        if (c.name) kvtest::WriteFile(profile / c.name, c.before);
        CNetscapeConfig netscape;
        ASSERT_EQ(netscape.Backup(), 0) << c.what;
        EXPECT_EQ(netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 0) << c.what;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), "a\r\n" + kHttpBlock) << c.what;
        if (c.name) {
            EXPECT_EQ(kvtest::ReadFile(profile / c.name), c.pointed) << c.what;
        }
        EXPECT_EQ(netscape.Restore(), 0) << c.what;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), prefs) << c.what;
        if (c.name) {
            EXPECT_EQ(kvtest::ReadFile(profile / c.name), c.before) << c.what;
        }
        EXPECT_EQ(fs::exists(profile / "user.js") || fs::exists(profile / "USER.JS"), c.name != nullptr) << c.what;
    }
}

// A user.js whose proxy preferences cannot be given way (read-only, no
// backup of it) keeps them; prefs.js then stays as it was too and the
// program is reported as not pointed at the relay, so nothing is left to
// be restored.
TEST_F(FileConfiguratorsTest, UserJsThatCannotBeRewrittenLeavesBothFiles) {
    Install("Netscape (7.0)", "C:\\WINDOWS\\NSUninst.exe");
    const fs::path userJs = PrefsFile().parent_path() / "user.js";
    const std::string own = "user_pref(\"network.proxy.type\", 0);\n";
    const struct {
        const char* what;
        bool readOnly;
        bool backedUp;
    } cases[] = {{"read-only", true, true}, {"no backup", false, false}};
    for (const auto& c : cases) {
        fs::remove_all(AppData());
        kvtest::WriteFile(PrefsFile(), "a\n");
        kvtest::WriteFile(userJs, own);
        if (c.readOnly) fs::permissions(userJs, fs::perms::owner_read);
        CNetscapeConfig netscape;
        if (c.backedUp) {
            ASSERT_EQ(netscape.Backup(), 0) << c.what;
        }
        EXPECT_EQ(netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), 1) << c.what;
        EXPECT_EQ(kvtest::ReadFile(userJs), own) << c.what;
        EXPECT_EQ(kvtest::ReadFile(PrefsFile()), "a\n") << c.what;
        fs::permissions(userJs, fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(FileConfiguratorsTest, OperaAndMircWriteNothingWithoutTheirPath) {
    COperaConfig opera;
    EXPECT_EQ(opera.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort), platform::E_FAIL);
    EXPECT_EQ(opera.Backup(), platform::E_FAIL);
    EXPECT_EQ(opera.Restore(), platform::E_FAIL);

    CMircConfig mirc;
    EXPECT_EQ(mirc.SetToKV(PROXY_TYPE_HTTP, 1, "", kPort, "127.0.0.1"), 1);
    Install("Mirc", "C:\\Program Files\\IRC\\irc.exe");
    EXPECT_EQ(mirc.IsInstalled(), 0);
    EXPECT_EQ(mirc.SetToKV(PROXY_TYPE_HTTP, 1, "", kPort, "127.0.0.1"), 1);
    Install("Mirc", "D:\\mIRC\\mirc.exe");
    EXPECT_EQ(mirc.SetToKV(PROXY_TYPE_HTTP, 1, "", kPort, "127.0.0.1"), 1);

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(platform::ProfileFolder())) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    EXPECT_TRUE(files.empty()) << files.front();
}

TEST_F(FileConfiguratorsTest, MircFolderDropsOnlyALeadingQuote) {
    Install("Mirc", "C:\\Program Files\\mIRC\\mirc.exe");
    kvtest::WriteFile(MircFile(), "[socks]\r\n");
    CMircConfig mirc;
    EXPECT_EQ(mirc.SetToKV(PROXY_TYPE_SOCKS5, 1, "", kPort, "127.0.0.1"), 0);
    EXPECT_EQ(kvtest::ReadFile(MircFile()), "[socks]\r\nenabled=yes\r\nport=9050\r\nmethod=5\r\ndccs=no\r\nuseip=yes\r\n");
}

TEST_F(FileConfiguratorsTest, WsFtpBackupCoversTheFileItRewrites) {
    SeedUserPrograms();
    const fs::path sites = AppData() / "Ipswitch/WS_FTP/Sites/firewall.ini";
    kvtest::WriteFile(sites, "[sites]\r\n");
    CWSFTPConfig wsftp;
    EXPECT_EQ(wsftp.Backup(), 0);
    EXPECT_EQ(kvtest::ReadFile(AppData() / "firewall.ini"), kUserWsFtp);
    wsftp.SetToKV(1, "", kPort, PROXY_TYPE_SOCKS5);
    EXPECT_EQ(wsftp.Restore(), 0);
    EXPECT_EQ(kvtest::ReadFile(WsFtpFile()), kUserWsFtp);
    EXPECT_EQ(kvtest::ReadFile(sites), "[sites]\r\n");

    platform::RegKey uninstall;
    uninstall.Open(platform::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\WS_FTP Pro");
    uninstall.DeleteValue("UninstallString");
    EXPECT_EQ(wsftp.Backup(), 1);
    fs::remove_all(WsFtpFile().parent_path());
    EXPECT_EQ(wsftp.SetToKV(1, "", kPort, PROXY_TYPE_HTTP), 1);
}

// The INI configurators and prefs.js with each of their files: the way
// they get at it, the way back, and where the file lives.
struct FileProgram {
    Program program;
    std::function<long()> backup, point, restore;
    fs::path file;
    fs::path backupFile;
};

struct FileConfigurators {
    CNetscapeConfig netscape;
    COperaConfig opera;
    CMircConfig mirc;
    CWSFTPConfig wsftp;
    std::vector<FileProgram> All() {
        return {
            {Program::Netscape, [this] { return netscape.Backup(); },
             [this] { return netscape.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort); },
             [this] { return netscape.Restore(); }, PrefsFile(), AppData() / "prefs.js"},
            {Program::Opera, [this] { return opera.Backup(); },
             [this] { return opera.SetToKV(PROXY_TYPE_HTTP, "127.0.0.1", kPort); },
             [this] { return opera.Restore(); }, OperaFile(), AppData() / "opera.bak"},
            {Program::Mirc, [this] { return mirc.Backup(); },
             [this] { return mirc.SetToKV(PROXY_TYPE_HTTP, 1, "", kPort, "127.0.0.1"); },
             [this] { return mirc.Restore(); }, MircFile(), AppData() / "mirc.ini"},
            {Program::WSFTP, [this] { return wsftp.Backup(); },
             [this] { return wsftp.SetToKV(1, "", kPort, PROXY_TYPE_HTTP); },
             [this] { return wsftp.Restore(); }, WsFtpFile(), AppData() / "firewall.ini"},
        };
    }
};

fs::perms Mode(const fs::path& file) { return fs::status(file).permissions() & fs::perms::all; }

// The backup names the user's proxies: it is the user's alone, whatever the
// file's own mode, which the file keeps through the restore.
TEST_F(FileConfiguratorsTest, BackupIsPrivateAndTheFileKeepsItsMode) {
    SeedUserPrograms();
    FileConfigurators c;
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    for (const fs::perms mode : {owner, owner | fs::perms::group_read | fs::perms::others_read}) {
        for (const FileProgram& p : c.All()) {
            fs::remove(p.backupFile);
            fs::permissions(p.file, mode);
            EXPECT_EQ(p.backup(), 0) << Name(p.program);
            EXPECT_EQ(Mode(p.backupFile), owner) << Name(p.program);
            EXPECT_EQ(p.point(), 0) << Name(p.program);
            EXPECT_EQ(p.restore(), 0) << Name(p.program);
            EXPECT_EQ(Mode(p.file), mode) << Name(p.program);
            EXPECT_EQ(Dump(p.program), kvtest::ReadFile(p.backupFile)) << Name(p.program);
        }
    }
}

TEST_F(FileConfiguratorsTest, FileThatCannotBeReadIsNeverReplaced) {
    SeedUserPrograms();
    FileConfigurators c;
    for (const FileProgram& p : c.All()) {
        const std::string user = Dump(p.program);
        platform::safefile_test::DenyReading(p.file);
        const long backedUp = p.backup();
        const long pointed = p.point();
        platform::safefile_test::DenyReading({});
        EXPECT_NE(backedUp, 0) << Name(p.program);
        EXPECT_NE(pointed, 0) << Name(p.program);
        EXPECT_EQ(Dump(p.program), user) << Name(p.program);
        EXPECT_FALSE(fs::exists(p.backupFile)) << Name(p.program);
    }
}

// A file its user made read-only (a locked prefs.js, say) is not the relay's
// to rewrite, as the Windows profile and file functions refuse it too; its
// backup stays replaceable, so the program can be pointed at the relay once
// it is writable again.
TEST_F(FileConfiguratorsTest, ReadOnlyFileIsNeverRewritten) {
    SeedUserPrograms();
    FileConfigurators c;
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const FileProgram& p : c.All()) {
        const std::string user = Dump(p.program);
        fs::permissions(p.file, readOnly);
        EXPECT_EQ(p.backup(), 0) << Name(p.program);
        EXPECT_NE(p.point(), 0) << Name(p.program);
        EXPECT_EQ(Dump(p.program), user) << Name(p.program);
        EXPECT_EQ(Mode(p.file), readOnly) << Name(p.program);

        fs::permissions(p.file, readOnly | fs::perms::owner_write);
        EXPECT_EQ(p.backup(), 0) << Name(p.program);
        EXPECT_EQ(p.point(), 0) << Name(p.program);
        EXPECT_NE(Dump(p.program), user) << Name(p.program);
        EXPECT_EQ(p.restore(), 0) << Name(p.program);
        EXPECT_EQ(Dump(p.program), user) << Name(p.program);
    }
}

TEST_F(FileConfiguratorsTest, FileMissingAtBackupIsRemovedAtRestore) {
    SeedUserPrograms();
    FileConfigurators c;
    for (const FileProgram& p : c.All()) {
        if (p.program == Program::Netscape) continue;   // prefs.js is found, never made
        kvtest::WriteFile(p.backupFile, "a backup of an earlier start");
        fs::remove(p.file);
        EXPECT_EQ(p.backup(), 0) << Name(p.program);
        EXPECT_EQ(p.point(), 0) << Name(p.program);
        EXPECT_TRUE(fs::exists(p.file)) << Name(p.program);
        EXPECT_EQ(p.restore(), 0) << Name(p.program);
        EXPECT_FALSE(fs::exists(p.file)) << Name(p.program);

        // A later backup of a file that is there again is a copy of it.
        kvtest::WriteFile(p.file, "[own]\r\n");
        EXPECT_EQ(p.backup(), 0) << Name(p.program);
        p.point();
        EXPECT_EQ(p.restore(), 0) << Name(p.program);
        EXPECT_EQ(kvtest::ReadFile(p.file), "[own]\r\n") << Name(p.program);
    }
}

TEST_F(FileConfiguratorsTest, RestoreWithoutBackupChangesNothing) {
    SeedUserPrograms();
    FileConfigurators c;
    for (const FileProgram& p : c.All()) {
        const std::string user = Dump(p.program);
        EXPECT_NE(p.restore(), 0) << Name(p.program);
        EXPECT_EQ(Dump(p.program), user) << Name(p.program);
    }
}

}  // namespace
