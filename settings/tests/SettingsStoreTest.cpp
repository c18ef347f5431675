// What a stored settings object promises: what is stored can be read back
// whole, a save that fails says so and leaves the stored settings as they
// were, and a read never mixes two saves of another process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "SettingsFixture.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"

namespace settingstest {
namespace {

using TextOf = std::string& (*)(CSettings&);

// Fixture that reads the raw files under the test root: the text of the HKCU hive, so a test can
// compare stored bytes before and after a save, and the program log, so a test can see which value
// a failed save named.
class SettingsStore : public SettingsTest {
protected:
    std::string Hive() const { return kvtest::ReadFile(root() / "registry/HKCU.reg"); }
    std::string Log() const { return kvtest::ReadFile(root() / "program/Kavelin.log"); }
};

// The panel applies whatever the user typed: a text too long to be read back
// must not cost the user every other change of that apply.
TEST_F(SettingsStore, TextThatCouldNotBeReadBackWholeKeepsItsStoredValueAndTheRestIsStored) {
    // Each case's field gets readable + 1 characters, which the save must reject, and then exactly
    // readable characters, which must read back whole. For example, _USER_IP with 19 means a
    // 20-character text fails and a 19-character one round-trips.
    const struct {
        const char* value;
        std::size_t readable;   // the longest text that reads back
        TextOf field;
        // For the two list cases the expected last entry is the first stored one, so after the
        // failed save the list is expected to lack the rejected entry.
        const char* keeps;      // what the field reads afterwards; null: what was stored
    } cases[] = {
        {"_USER_IP", 19, [](CSettings& s) -> std::string& { return s.getPrivacySettings()->mUserIP; }, nullptr},
        {"_LISTENER_IP", 19, [](CSettings& s) -> std::string& { return s.getPrivacySettings()->mListenerIP; },
         nullptr},
        {"_STARTING_IP", 19, [](CSettings& s) -> std::string& { return s.getGeneralSettings()->mStartingIP; },
         nullptr},
        {"_FIRE_WALL_IP", 19, [](CSettings& s) -> std::string& { return s.getGeneralSettings()->mFireWallIP; },
         nullptr},
        {"_AUTO_KAZAA_SERVER_ADDRESS", 19,
         [](CSettings& s) -> std::string& { return s.getSysConfig()->mAutoKazaaServerAddress; }, nullptr},
        {"_AUTO_KAZAA_SERVER_USR_NAME", 19,
         [](CSettings& s) -> std::string& { return s.getSysConfig()->mAutoKazaaServerUserName; }, nullptr},
        {"_AUTO_KAZAA_SERVER_USR_PWD", 49,
         [](CSettings& s) -> std::string& { return s.getSysConfig()->mAutoKazaaServerPassword; }, nullptr},
        {"_URL_SOURCE", 255, [](CSettings& s) -> std::string& { return s.getHunterSettings()->mURL; }, nullptr},
        {"_LOCAL_URL", 255, [](CSettings& s) -> std::string& { return s.getHunterSettings()->mLocalURL; }, nullptr},
        {"_KAVELIN_URL", 255, [](CSettings& s) -> std::string& { return s.getHunterSettings()->mKavelinURL; },
         nullptr},
        {"_BLOCK_STR_TITLE", 258,
         [](CSettings& s) -> std::string& { return s.getFiltrationSettings()->mInFiltration.mBlockTitle; }, nullptr},
        // The last entry of a list: the list keeps its other entries.
        {"ServerStopList", 499,
         [](CSettings& s) -> std::string& { return s.getFiltrationSettings()->mOutFiltration.mServerStopList.back(); },
         "a.example"},
        {"CustomServerList", 499,
         [](CSettings& s) -> std::string& {
             return s.getFiltrationSettings()->mInFiltration.mBanners.mCustomServerList.back();
         },
         "c.example"},
    };
    // Gives the lists two entries and two texts non-default values, so that keeping the stored
    // value can be told apart from falling back to a default.
    CSettings stored;
    stored.getFiltrationSettings()->mOutFiltration.mServerStopList = {"a.example", "b.example"};
    stored.getFiltrationSettings()->mInFiltration.mBanners.mCustomServerList = {"c.example", "d.example"};
    stored.getGeneralSettings()->setFireWallIP("fw.example");
    stored.getHunterSettings()->SetLocalURL("/srv/list.html");
    ASSERT_TRUE(stored.SetRegistry());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A copy of the stored object, so the long text and the port are the only differences from
        // what is stored.
        CSettings typed = stored;
        typed.getGeneralSettings()->setStartingPort(9000);   // a change beside the long text
        const std::string tooLong(c.readable + 1, 'x');
        c.field(typed) = tooLong;
        // The save must report failure even though, as checked below, it still stores the port
        // beside the long text.
        EXPECT_FALSE(typed.SetRegistry());
        EXPECT_EQ(c.field(typed), tooLong) << "the object lost what was typed";
        EXPECT_NE(Log().find(c.value), std::string::npos) << Log();
        CSettings afterLong;
        ASSERT_TRUE(afterLong.QueryRegistry());
        EXPECT_EQ(afterLong.getGeneralSettings()->getStartingPort(), 9000u) << "the change beside it was lost";
        EXPECT_EQ(c.field(afterLong), c.keeps ? std::string(c.keeps) : c.field(stored));

        // Exactly the readable length is the longest accepted text and must come back unchanged.
        c.field(typed) = std::string(c.readable, 'x');
        ASSERT_TRUE(typed.SetRegistry());
        CSettings read;
        ASSERT_TRUE(read.QueryRegistry());
        EXPECT_EQ(c.field(read), std::string(c.readable, 'x'));
        // Stores the original object again, so the next case starts from the same stored values.
        ASSERT_TRUE(stored.SetRegistry());
    }
}

// A failed save must leave the hive byte-for-byte as it was and report false, and a later read
// must still see the earlier value.
TEST_F(SettingsStore, SaveThatFailsSaysSoAndKeepsTheStoredSettings) {
    CSettings stored;
    stored.getPrivacySettings()->mListenerPort = 9001;
    ASSERT_TRUE(stored.SetRegistry());
    const std::string before = Hive();

    CSettings changed = stored;
    changed.getPrivacySettings()->mListenerPort = 9002;
    // Makes temporary-file creation fail; the hive comparison below expects no partial write to
    // reach the stored file.
    platform::safefile_test::FailTemporaryFiles(true);   // a full disk
    const bool saved = changed.SetRegistry();
    platform::safefile_test::FailTemporaryFiles(false);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Hive(), before);
    CSettings read;
    ASSERT_TRUE(read.QueryRegistry());
    EXPECT_EQ(read.getPrivacySettings()->mListenerPort, 9001u);

    // A fresh root without a hive, so the read below must store the first run's defaults and must
    // report false when that store cannot be written.
    kvtest::TempRoot firstRun;
    platform::safefile_test::FailTemporaryFiles(true);
    CSettings fresh;
    const bool firstRead = fresh.QueryRegistry();
    platform::safefile_test::FailTemporaryFiles(false);
    EXPECT_FALSE(firstRead) << "the first run's defaults were not stored";
}

// One save of each kind (1 or 2): every section holds its own marker of the
// save; flags, which read back as 0 or 1, carry save - 1.
void Mark(CSettings& s, DWORD save) {
    // Save 1 stores 0 and save 2 stores 1, which stay within the 0-or-1 range a flag reads back
    // as.
    s.getCleanupSettings()->mCleanupAdvanced.mBrowserExit = save - 1;
    s.getFiltrationSettings()->mOutFiltration.mServerStopList = {"save" + std::to_string(save) + ".example"};
    s.getPrivacySettings()->mListenerPort = 9000 + save;
    s.getGeneralSettings()->setStartingPort(8000 + save);
    s.getSysConfig()->mAutoEDonkey = save - 1;
    s.getHunterSettings()->SetDepth(save);
}

// The save whose markers every section holds; 0 when they differ.
DWORD SaveOf(CSettings& s) {
    // Takes the save number from the listener port and checks every other section against it. For
    // example, port 9002 with a stop list of "save1.example" gives 0, a mixed read.
    const DWORD save = s.getPrivacySettings()->mListenerPort - 9000;
    const bool one = s.getFiltrationSettings()->mOutFiltration.mServerStopList ==
                         std::vector<std::string>{"save" + std::to_string(save) + ".example"} &&
                     s.getCleanupSettings()->mCleanupAdvanced.mBrowserExit == save - 1 &&
                     s.getGeneralSettings()->getStartingPort() == 8000 + save &&
                     s.getSysConfig()->mAutoEDonkey == save - 1 && s.getHunterSettings()->GetDepth() == save;
    return one ? save : 0;
}

TEST_F(SettingsStore, ReadSeesOneSaveOfAnotherProcessWholly) {
    CSettings first;
    Mark(first, 1);
    // Storing save 1 first means any read made before the child's first save still sees one whole
    // save.
    ASSERT_TRUE(first.SetRegistry());
    // The child alternates two whole saves 300 times: even i stores b (save 2), odd i stores a. It
    // ends with _exit and status 1 on a failed save, so the parent can see that in the exit
    // status.
    const pid_t writer = ::fork();
    if (writer == 0) {
        CSettings a;
        CSettings b;
        Mark(a, 1);
        Mark(b, 2);
        for (int i = 0; i < 300; ++i) {
            if (!(i % 2 ? a : b).SetRegistry()) ::_exit(1);
        }
        ::_exit(0);
    }
    int reads = 0;
    int mixed = 0;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG, waitpid returns 0 while the child still runs. Reading stops when the child has
    // been reaped or after 5000 reads.
    while (::waitpid(writer, &status, WNOHANG) == 0 && reads < 5000) {
        // After 60 seconds the child is killed and reaped before the test fails, so no writer
        // outlives the test.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(writer, SIGKILL);
            ::waitpid(writer, &status, 0);
            FAIL() << "the writer did not end";
        }
        CSettings read;
        ASSERT_TRUE(read.QueryRegistry());
        ++reads;
        if (SaveOf(read) == 0) ++mixed;
    }
    // Status only holds the child's exit when the loop ended by reaping it. After 5000 reads the
    // child is still unreaped, so it is waited for here without checking its status.
    if (reads < 5000) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    else ::waitpid(writer, &status, 0);
    // Too few reads would mean reading and saving barely overlapped, so a count of zero mixed
    // reads would prove little.
    EXPECT_GT(reads, 10) << "too few reads while the other process saved";
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

}  // namespace
}  // namespace settingstest
