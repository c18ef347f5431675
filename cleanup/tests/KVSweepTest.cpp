/*
 * Runs the built KVSweep program as a child process and checks what it cleans, what it refuses,
 * and what it writes to the registry, to the desktop's autostart folder and to stderr. RunProgram
 * spawns with a chosen environment and working folder, captures stderr in a per-process file, and
 * gives up after about twenty seconds. The KVSweepTest fixture seeds traces under a per-user root
 * whose location reaches the child through KAVELIN_ROOT. Settings are stored under the program's
 * registry key before each run. Two further tests check CSweepJob directly: how stored flags map
 * to items, and that choices read during concurrent saves come from one save.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cleanup/CTraceSweeper.h"
#include "cleanup/sweep/CSweepJob.h"
#include "platform/InstanceLock.h"
#include "platform/Registry.h"
#include "settings/CCleanupSettings.h"
#include "support/TempRoot.h"

// The process environment, copied by RunProgram into each child's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace platform;
using kvtest::ReadFile;
using kvtest::WriteFile;

const std::string kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kTypedUrls = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

// status also stays -1 when the spawn fails or the child ends by a signal, since only a normal
// exit sets it.
struct Ran {
    int status = -1;  // -1: it did not end in time
    std::string errors;  // what it wrote on stderr
};

// Runs a program with this process's environment (so its KAVELIN_ROOT),
// changed by the assignments in env, in the folder cwd when one is given;
// with env alone when inherit is false.
Ran RunProgram(const std::vector<std::string>& words, const fs::path& errorsFile,
               const std::vector<std::string>& env = {}, const fs::path& cwd = {}, bool inherit = true) {
    // posix_spawn needs mutable char pointers, so the words are copied and pointed into.
    std::vector<std::string> copied = words;
    std::vector<char*> argv;
    for (std::string& word : copied) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Entries from env come first, and an inherited entry is dropped when env sets the same name:
    // with env {"LANG=C"}, the comparison is on "LANG=" and the inherited LANG is left out.
    std::vector<std::string> environment = env;
    for (char** e = environ; inherit && *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& set : env)
            replaced = replaced || entry.substr(0, entry.find('=') + 1) == set.substr(0, set.find('=') + 1);
        if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn_file_actions_addchdir_np is a glibc extension; the child starts in cwd without
    // the parent changing folder.
    if (!cwd.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    // posix_spawn does no PATH search, so words[0] must be a path to the program.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    Ran ran;
    if (spawned != 0) return ran;
    int status = 0;
    // Polls 2000 times at 10 ms, about 20 seconds, without blocking.
    for (int i = 0; i < 2000; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ran.errors = ReadFile(errorsFile);
            return ran;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return ran;
}

// Named by process id so test processes running in parallel do not share the file.
fs::path ErrorsFile() { return fs::temp_directory_path() / ("kvsweep-errors-" + std::to_string(::getpid())); }

Ran RunSweepFully(const std::vector<std::string>& arguments, const std::vector<std::string>& env = {},
                  const fs::path& cwd = {}) {
    // KV_SWEEP_PROGRAM is the path of the built program given at compile time.
    std::vector<std::string> words = {KV_SWEEP_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    Ran ran = RunProgram(words, ErrorsFile(), env, cwd);
    fs::remove(ErrorsFile());
    return ran;
}

// The real program's exit status.
int RunSweep(const std::vector<std::string>& arguments = {}) { return RunSweepFully(arguments).status; }

// A failed exit tells a script's log why, in one line of its own.
void ExpectToldInOneLine(const Ran& ran, const std::string& reason) {
    EXPECT_TRUE(ran.errors.starts_with("KVSweep: ")) << ran.errors;
    EXPECT_NE(std::string::npos, ran.errors.find(reason)) << ran.errors;
    EXPECT_EQ(1, std::count(ran.errors.begin(), ran.errors.end(), '\n')) << ran.errors;
}

bool KeyExists(const std::string& key) {
    RegKey opened;
    return opened.Open(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
}

void SetText(const std::string& key, const std::string& name, const std::string& text) {
    RegKey opened;
    // ASSERT in a void helper ends only this helper, and the calling test goes on.
    ASSERT_EQ(ERROR_SUCCESS, opened.Create(HKEY_CURRENT_USER, key));
    ASSERT_EQ(ERROR_SUCCESS, opened.SetStringValue(name, text));
}

void StoreCleanup(const CCleanupSettings& settings) {
    RegKey root;
    // The program's settings key under HKCU, which the sweeper reads its choices from.
    ASSERT_EQ(ERROR_SUCCESS, root.Create(HKEY_CURRENT_USER, "Software\\Kavelin Ver 2.0"));
    ASSERT_TRUE(settings.SetRegistry(root));
}

class KVSweepTest : public kvtest::RootedTest {
protected:
    // The per-user root the traces and settings go to: the fixture's own
    // one unless a test names a folder inside it.
    fs::path site() const { return site_.empty() ? root() : site_; }
    // Points the child at a folder inside the fixture's root; the setenv reaches children because
    // RunProgram copies environ.
    void UseSite(const fs::path& folder) {
        fs::create_directories(folder);
        site_ = folder;
        ::setenv("KAVELIN_ROOT", folder.c_str(), 1);
    }
    fs::path profile() const { return site() / "profile"; }
    fs::path temp() const { return profile() / "Local Settings" / "temp"; }
    fs::path recent() const { return profile() / "Recent"; }
    fs::path netscapeCookies() const {
        return profile() / "Application Data/Mozilla/profiles/default/k2j4ab.slt/cookies.txt";
    }
    fs::path operaCookies() const { return profile() / "Application Data/Opera/Opera7/profile/cookies4.dat"; }

    // Traces of selected and of unselected items alike.
    void SeedTraces() {
        SetText(kExplorer + "\\RunMRU", "a", "notepad");
        SetText(kExplorer + "\\RecentDocs", "a", "doc");
        SetText(kTypedUrls, "url1", "http://typed/");
        WriteFile(temp() / "scratch.tmp", "tmp");
        WriteFile(recent() / "letter.lnk", "lnk");
        WriteFile(netscapeCookies(), "cookie");
        WriteFile(operaCookies(), "cookie");
    }

    // Run history, temporary files and cookies chosen; the rest not.
    static CCleanupSettings Chosen() {
        CCleanupSettings settings;
        settings.mCleanupSys.mRun = 1;
        settings.mCleanupSys.mTemp = 1;
        settings.mCleanupInternet.mCookies = 1;
        return settings;
    }

    void ExpectChosenCleaned() {
        EXPECT_FALSE(KeyExists(kExplorer + "\\RunMRU"));
        EXPECT_FALSE(fs::exists(temp() / "scratch.tmp"));
        EXPECT_FALSE(fs::exists(netscapeCookies()));
        EXPECT_FALSE(fs::exists(operaCookies()));
        ExpectUnchosenKept();
    }
    // What must survive any run, chosen or not.
    void ExpectUnchosenKept() {
        EXPECT_TRUE(KeyExists(kExplorer + "\\RecentDocs"));
        EXPECT_TRUE(KeyExists(kTypedUrls));
        EXPECT_EQ(ReadFile(recent() / "letter.lnk"), "lnk");
    }
    void ExpectNothingCleaned() {
        EXPECT_TRUE(KeyExists(kExplorer + "\\RunMRU"));
        EXPECT_EQ(ReadFile(temp() / "scratch.tmp"), "tmp");
        EXPECT_EQ(ReadFile(netscapeCookies()), "cookie");
        EXPECT_EQ(ReadFile(operaCookies()), "cookie");
        ExpectUnchosenKept();
    }

private:
    // Empty means the fixture's own root.
    fs::path site_;
};

TEST_F(KVSweepTest, CleansWhatTheStoredSettingsSelectForEveryBrowser) {
    SeedTraces();
    StoreCleanup(Chosen());
    ASSERT_EQ(RunSweep(), 0);
    ExpectChosenCleaned();
}

// A named pipe where the browser keeps a cache index (left by some other
// program) must not hold the cleaner: it would wait for a writer forever,
// holding the lock that every later clean needs.
TEST_F(KVSweepTest, NamedPipesAmongTheTracesNeverStallTheClean) {
    const fs::path indexes[] = {
        profile() / "Local Settings/Temporary Internet Files/Content.IE5/index.dat",
        profile() / "Cookies/index.dat",
        profile() / "Local Settings/History/History.IE5/index.dat",
    };
    for (const fs::path& index : indexes) {
        fs::create_directories(index.parent_path());
        // The pipe sits where index.dat would be; opening it for reading would block with no
        // writer, and RunProgram would then kill the run after its timeout, failing the status
        // check.
        ASSERT_EQ(0, ::mkfifo(index.c_str(), 0600));
        WriteFile(index.parent_path() / "visited.txt", "visited");
    }
    CCleanupSettings settings;
    settings.mCleanupInternet.mTempFiles = 1;
    settings.mCleanupInternet.mCookies = 1;
    settings.mCleanupInternet.mHistory = 1;
    StoreCleanup(settings);
    ASSERT_EQ(RunSweep(), 0);
    for (const fs::path& index : indexes) {
        // symlink_status checks the pipe entry itself without opening it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(index))) << index;
        EXPECT_FALSE(fs::exists(index.parent_path() / "visited.txt")) << index;
    }
}

TEST_F(KVSweepTest, WithoutStoredSettingsCleansNothingAndWritesNoSettings) {
    SeedTraces();
    ASSERT_EQ(RunSweep(), 0);
    ExpectNothingCleaned();
    // A run without stored settings must not create the settings key.
    EXPECT_FALSE(KeyExists("Software\\Kavelin Ver 2.0"));
}

TEST_F(KVSweepTest, SecondCleanerDoesNotCleanWhileTheFirstHoldsTheLock) {
    SeedTraces();
    StoreCleanup(Chosen());
    {
        // This process holds the program's instance lock, so the child cannot take it.
        const InstanceLock first("KVSweep");
        ASSERT_TRUE(first.IsHeld());
        const Ran ran = RunSweepFully({});
        // Exit 1 with a one-line message, and no trace touched.
        EXPECT_EQ(ran.status, 1);
        ExpectToldInOneLine(ran, "nothing was cleaned");
        ExpectNothingCleaned();
    }
    // Once the lock is released at the end of the block, the same run cleans.
    ASSERT_EQ(RunSweep(), 0);
    ExpectChosenCleaned();
}

TEST_F(KVSweepTest, RegistersAndUnregistersCleaningAtStart) {
    ASSERT_EQ(RunSweep({"-r"}), 0);
    RegKey run;
    ASSERT_EQ(ERROR_SUCCESS, run.Open(HKEY_CURRENT_USER, kRunKey));
    std::string command;
    ASSERT_EQ(ERROR_SUCCESS, run.QueryStringValue("KVSweep", command));
    // The Run value names the program itself, compared as files so a different spelling of the
    // path still matches.
    EXPECT_TRUE(fs::equivalent(command, KV_SWEEP_PROGRAM)) << command;

    ASSERT_EQ(RunSweep({"-u"}), 0);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, run.QueryStringValue("KVSweep", command));
    // Unregistering twice still succeeds.
    EXPECT_EQ(RunSweep({"-u"}), 0);
}

TEST_F(KVSweepTest, SwitchesNeitherCleanNorAreMistakenForOthers) {
    SeedTraces();
    StoreCleanup(Chosen());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-r"}, {"-u"}, {"-x"}, {"-r", "-u"}, {"r"}, {""}}) {
        // Only a single "-r" or "-u" is known; a second switch, a bare word or an empty argument
        // is not.
        const bool known = arguments.size() == 1 && (arguments[0] == "-r" || arguments[0] == "-u");
        const Ran ran = RunSweepFully(arguments);
        // Known switches exit 0 with nothing on stderr; any other command line exits 2.
        EXPECT_EQ(ran.status, known ? 0 : 2) << arguments[0];
        // A wrong command line is told in one line of usage.
        if (!known) {
            EXPECT_TRUE(ran.errors.starts_with("usage: KVSweep [-r | -u]")) << ran.errors;
            EXPECT_EQ(1, std::count(ran.errors.begin(), ran.errors.end(), '\n')) << ran.errors;
        } else {
            EXPECT_EQ("", ran.errors);
        }
    }
    // No switch, known or not, cleans anything.
    ExpectNothingCleaned();
}

// Clean at log-on means the desktop starts the cleaner: -r writes its
// autostart entry, a valid desktop entry that starts this program, and -u
// takes it away; the Run value comes and goes with it.
TEST_F(KVSweepTest, StartAtLogOnIsTheDesktopsAutostartEntry) {
    fs::create_directories(configHome());
    const fs::path entry = configHome() / "autostart" / "KVSweep.desktop";
    ASSERT_EQ(RunSweep({"-r"}), 0);
    ASSERT_TRUE(fs::is_regular_file(entry));
    const std::string text = ReadFile(entry);
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nType=Application\n")) << text;
    const auto exec = text.find("\nExec=");
    ASSERT_NE(std::string::npos, exec) << text;
    // line starts at the newline before "Exec=" and ends before the next newline.
    const std::string line = text.substr(exec, text.find('\n', exec + 1) - exec);
    // Assumes the line ends with the quoted program path: searching back from the character before
    // the closing quote finds the opening one, so for a line ending "/a/b" in quotes, program is
    // /a/b.
    const auto quote = line.rfind('"', line.size() - 2);
    const std::string program = line.substr(quote + 1, line.size() - quote - 2);
    EXPECT_TRUE(fs::equivalent(program, KV_SWEEP_PROGRAM)) << program;
    // desktop-file-validate must exit 0 and print nothing, so warnings fail the test too.
    const Ran validated = RunProgram({"/usr/bin/desktop-file-validate", entry.string()}, root() / "validate.txt");
    EXPECT_EQ(0, validated.status) << "desktop-file-validate (desktop-file-utils): " << validated.errors;
    EXPECT_EQ("", validated.errors);

    // Registering again writes the same entry byte for byte.
    ASSERT_EQ(RunSweep({"-r"}), 0);
    EXPECT_EQ(text, ReadFile(entry));
    ASSERT_EQ(RunSweep({"-u"}), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
    RegKey run;
    std::string value;
    ASSERT_EQ(ERROR_SUCCESS, run.Open(HKEY_CURRENT_USER, kRunKey));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, run.QueryStringValue("KVSweep", value));
    EXPECT_EQ(RunSweep({"-u"}), 0);
}

// The desktop starts the entry at log-on with its own environment, which
// names no root: the entry still cleans the root it was registered from,
// whatever characters that root's name holds.
TEST_F(KVSweepTest, AutostartEntryCleansTheRootItWasRegisteredFrom) {
    const fs::path launcher = "/usr/bin/gio";
    ASSERT_TRUE(fs::exists(launcher)) << "gio (libglib2.0-bin) launches the entry as the desktop does";
    fs::create_directories(configHome());
    const fs::path entry = configHome() / "autostart" / "KVSweep.desktop";
    // The third name holds shell characters, backquotes, quotes, backslashes and desktop field
    // codes such as %u and %%, which the entry must carry without expanding.
    const std::string names[] = {"plain", "with space", "odd $HOME %u %% `x` \"q\" \\b 'a' ;&|#"};
    for (const std::string& name : names) {
        UseSite(root() / name);
        SeedTraces();
        StoreCleanup(Chosen());
        ASSERT_EQ(RunSweep({"-r"}), 0) << name;
        // The launcher's environment names no KAVELIN_ROOT, and inherit is false, so the only way
        // to the root is through the entry itself.
        const std::vector<std::string> logOn = {"PATH=/usr/bin:/bin", "LANG=C", "HOME=" + root().string(),
                                                "XDG_CONFIG_HOME=" + configHome().string(),
                                                "XDG_DATA_HOME=" + dataHome().string()};
        const Ran launched = RunProgram({launcher.string(), "launch", entry.string()}, root() / "launch.txt",
                                        logOn, {}, false);
        ASSERT_EQ(0, launched.status) << launched.errors;
        // The launcher does not wait: the cleaner is done when its lock is free
        // again after the first trace has gone.
        for (int i = 0; i < 1000 && fs::exists(temp() / "scratch.tmp"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Constructing the lock here succeeds only after the cleaner has released it; the
        // temporary releases it again at once. Each wait is bounded at about ten seconds.
        for (int i = 0; i < 1000 && !InstanceLock("KVSweep").IsHeld(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ExpectChosenCleaned();
        // The run must create no "kavelin" folder under the data home.
        EXPECT_FALSE(fs::exists(dataHome() / "kavelin")) << name;
    }
}

TEST_F(KVSweepTest, WithoutAConfigurationFolderStartAtLogOnStillWorks) {
    ASSERT_FALSE(fs::exists(configHome()));
    EXPECT_EQ(RunSweep({"-r"}), 0);
    RegKey run;
    std::string command;
    ASSERT_EQ(ERROR_SUCCESS, run.Open(HKEY_CURRENT_USER, kRunKey));
    EXPECT_EQ(ERROR_SUCCESS, run.QueryStringValue("KVSweep", command));
    EXPECT_EQ(RunSweep({"-u"}), 0);
    // After registering and unregistering, the configuration folder is absent again.
    EXPECT_FALSE(fs::exists(configHome()));
}

TEST_F(KVSweepTest, AutostartPlaceThatIsNoFileFailsTheSwitch) {
    const fs::path entry = configHome() / "autostart" / "KVSweep.desktop";
    // A folder with content stands where the desktop entry goes, so it cannot be written or
    // removed.
    fs::create_directories(entry / "inside");
    for (const std::string switched : {"-r", "-u"}) {
        const Ran ran = RunSweepFully({switched});
        // Both switches exit 3 with a one-line message, and the folder stays.
        EXPECT_EQ(ran.status, 3) << switched;
        ExpectToldInOneLine(ran, "could not be changed");
        if (switched == "-r") {
            // A failed switch on leaves no Run value behind that names a
            // start the desktop will not make.
            RegKey run;
            std::string command;
            ASSERT_EQ(ERROR_SUCCESS, run.Open(HKEY_CURRENT_USER, kRunKey));
            EXPECT_EQ(ERROR_FILE_NOT_FOUND, run.QueryStringValue("KVSweep", command)) << command;
        }
    }
    EXPECT_TRUE(fs::is_directory(entry / "inside"));
}

// A root that is no folder would leave every file of the user out of reach
// while the registry's traces went: nothing is done and the exit says so.
TEST_F(KVSweepTest, RootThatIsNoFolderIsToldAndNothingIsDone) {
    const fs::path file = root() / "not-a-folder";
    WriteFile(file, "x");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-r"}, {"-u"}}) {
        // KAVELIN_ROOT names a file; cleaning, -r and -u each exit 4.
        const Ran ran = RunSweepFully(arguments, {"KAVELIN_ROOT=" + file.string()});
        EXPECT_EQ(ran.status, 4);
        EXPECT_NE(std::string::npos, ran.errors.find("nothing was done")) << ran.errors;
    }
    EXPECT_EQ("x", ReadFile(file));
}

// Run after the change that makes the root absolute at start is merged: a
// root named relative to the starting folder cleans the same files as the
// absolute name does.
TEST_F(KVSweepTest, RelativeRootCleansTheFilesOfThatFolder) {
    SeedTraces();
    StoreCleanup(Chosen());
    // KAVELIN_ROOT is the root's last name alone, and the child starts in the root's parent.
    const Ran ran = RunSweepFully({}, {"KAVELIN_ROOT=" + root().filename().string()}, root().parent_path());
    EXPECT_EQ(ran.status, 0) << ran.errors;
    ExpectChosenCleaned();
}

TEST(SweepJobItems, EachStoredFlagSelectsItsItem) {
    struct Case {
        void (*set)(CCleanupSettings&);
        unsigned long item;
    };
    // Each of the 16 flags alone selects exactly its one item; the mAll flags and mBrowserExit
    // alone select none.
    const Case cases[] = {
        {[](CCleanupSettings& s) { s.mCleanupSys.mRun = 1; }, CI_RUN_MRU},
        {[](CCleanupSettings& s) { s.mCleanupSys.mFindComp = 1; }, CI_FIND_COMPUTER},
        {[](CCleanupSettings& s) { s.mCleanupSys.mNetwork = 1; }, CI_NETWORK},
        {[](CCleanupSettings& s) { s.mCleanupSys.mTelnet = 1; }, CI_TELNET},
        {[](CCleanupSettings& s) { s.mCleanupSys.mLogin = 1; }, CI_LAST_LOGON},
        {[](CCleanupSettings& s) { s.mCleanupSys.mFindFile = 1; }, CI_FIND_FILES},
        {[](CCleanupSettings& s) { s.mCleanupSys.mRecycle = 1; }, CI_RECYCLE_BIN},
        {[](CCleanupSettings& s) { s.mCleanupSys.mTemp = 1; }, CI_TEMP_SYS_FILES},
        {[](CCleanupSettings& s) { s.mCleanupSys.mRecent = 1; }, CI_RECENT_FOLDER},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mTempFiles = 1; }, CI_TEMP_INTERNET_FILES},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mCookies = 1; }, CI_COOKIES},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mHistory = 1; }, CI_URL_HISTORY},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mAutoForms = 1; }, CI_AUTO_FORMS},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mAutoPass = 1; }, CI_AUTO_PASS},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mFavourites = 1; }, CI_FAVORITES},
        {[](CCleanupSettings& s) { s.mCleanupInternet.mURLs = 1; }, CI_TYPED_URLS},
        {[](CCleanupSettings& s) {
             s.mCleanupSys.mAll = 1;
             s.mCleanupInternet.mAll = 1;
             s.mCleanupAdvanced.mBrowserExit = 1;
         },
         0},
    };
    for (const Case& c : cases) {
        CCleanupSettings settings;
        c.set(settings);
        // std::hex shows the expected item in hexadecimal on failure.
        EXPECT_EQ(CSweepJob::ItemsOf(settings), c.item) << std::hex << c.item;
    }
}

// A panel applying while the cleaner starts: the cleaner cleans what one save
// of the settings chose, never old choices for some items and new ones for
// others (cookies the user just chose to keep would go).
TEST(SweepJobChoices, ReadWhileAnotherProgramSavesComesFromOneSave) {
    kvtest::TempRoot root;
    // Saves all 16 flags as on or off together, inside one RegistryBatch so the whole save is
    // committed at once; it returns false when the key cannot be created or the commit fails.
    const auto save = [](DWORD on) {
        CCleanupSettings settings;
        for (DWORD* flag : {&settings.mCleanupSys.mRun, &settings.mCleanupSys.mFindComp,
                            &settings.mCleanupSys.mNetwork, &settings.mCleanupSys.mTelnet,
                            &settings.mCleanupSys.mLogin, &settings.mCleanupSys.mFindFile,
                            &settings.mCleanupSys.mRecycle, &settings.mCleanupSys.mTemp,
                            &settings.mCleanupSys.mRecent, &settings.mCleanupInternet.mTempFiles,
                            &settings.mCleanupInternet.mCookies, &settings.mCleanupInternet.mHistory,
                            &settings.mCleanupInternet.mAutoForms, &settings.mCleanupInternet.mAutoPass,
                            &settings.mCleanupInternet.mFavourites, &settings.mCleanupInternet.mURLs}) {
            *flag = on;
        }
        RegistryBatch batch;
        RegKey key;
        if (key.Create(HKEY_CURRENT_USER, "Software\\Kavelin Ver 2.0") != ERROR_SUCCESS) return false;
        settings.SetRegistry(key);
        return batch.Commit() == ERROR_SUCCESS;
    };
    ASSERT_TRUE(save(1));
    // The item set the test takes for all 16 flags on.
    const unsigned long all = 0xFFFF;

    const pid_t saver = ::fork();
    // The forked child alternates all-on and all-off saves for three seconds; _exit keeps it from
    // running the test framework's exit handlers in the copied process.
    if (saver == 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (DWORD on = 0; std::chrono::steady_clock::now() < end; on ^= 1) {
            if (!save(on)) ::_exit(1);
        }
        ::_exit(0);
    }
    int mixed = 0;
    int reads = 0;
    // Reads while the saver still runs, up to 5000 times; waitpid with WNOHANG returns 0 until the
    // child has ended.
    for (int status = 0; reads < 5000 && ::waitpid(saver, &status, WNOHANG) == 0; ++reads) {
        CCleanupSettings settings;
        ASSERT_TRUE(CSweepJob::ReadChoices(settings));
        const unsigned long items = CSweepJob::ItemsOf(settings);
        // A result that is neither none nor all mixes two saves.
        if (items != 0 && items != all) ++mixed;
    }
    ::kill(saver, SIGKILL);
    ::waitpid(saver, nullptr, 0);
    // At least one read must have happened while saves were running.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

}  // namespace
