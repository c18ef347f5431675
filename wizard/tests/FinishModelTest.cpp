/*
 * Checks that CWizFinishModel::Finish saves the wizard's settings and then starts a cleaner
 * program from a given folder, with an argument chosen from the start-up setting. The fixture
 * writes a shell script in place of the cleaner. The script records its arguments in a file named
 * args under the test root, and WaitForArgs polls for that file. Each test reads the stored values
 * back through a fresh CSettings, so it checks what was saved rather than what was held in memory.
 * The last test makes temporary files fail during one Finish, to show that nothing is stored and
 * no cleaner starts until a later call succeeds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TempRoot.h"
#include "platform/SafeFile.h"
#include "settings/CSettings.h"
#include "wizard/CWizFinishModel.h"

namespace wizard {
namespace {

class FinishModelTest : public kvtest::RootedTest {
protected:
    // A stand-in cleaner that records its arguments beside its folder; it
    // names no path of its own, so the root may hold any character.
    std::filesystem::path FakeCleanerFolder() {
        const auto folder = root() / "bin";
        // The script moves up from its own folder to the root and writes args.tmp before renaming
        // it to args, so args appears only once it is complete and WaitForArgs never reads half a
        // line.
        kvtest::WriteFile(folder / CWizFinishModel::kCleanerProgram,
                          "#!/bin/sh\ncd \"$(dirname \"$0\")/..\" || exit 1\n"
                          "echo \"$@\" > args.tmp\nmv args.tmp args\n");
        // Finish must be able to execute the script, so the owner gets execute as well as read and
        // write permission.
        std::filesystem::permissions(folder / CWizFinishModel::kCleanerProgram, std::filesystem::perms::owner_all);
        return folder;
    }
    std::string WaitForArgs() {
        // The five-second cap ends the wait when the cleaner never runs, so the test fails instead
        // of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(root() / "args") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return kvtest::ReadFile(root() / "args");
    }
};

TEST_F(FinishModelTest, SavesEverySectionThenStartsTheCleanerForTheStartUpChoice) {
    const struct {
        platform::DWORD windowsStart;
        const char* args;
    } cases[] = {{1, "-r\n"}, {0, "-u\n"}, {2, "-r\n"}};
    const auto folder = FakeCleanerFolder();
    for (const auto& c : cases) {
        // Deleting the previous case's args file stops WaitForArgs from returning stale arguments
        // at once.
        std::filesystem::remove(root() / "args");
        CSettings settings;
        settings.getGeneralSettings()->setStartingPort(8082);
        settings.getSysConfig()->setAutoOpera(true);
        settings.getCleanupSettings()->mCleanupAdvanced.mWindowsStart = c.windowsStart;
        EXPECT_TRUE(CWizFinishModel::Finish(settings, folder).cleaner.IsValid());
        EXPECT_EQ(WaitForArgs(), c.args);

        CSettings stored;
        stored.QueryRegistry();
        EXPECT_EQ(stored.getGeneralSettings()->getStartingPort(), 8082u);
        EXPECT_TRUE(stored.getSysConfig()->getAutoOpera());
        // A flag reads back as 0 or 1.
        EXPECT_EQ(stored.getCleanupSettings()->mCleanupAdvanced.mWindowsStart, c.windowsStart != 0 ? 1u : 0u);
    }
}

TEST_F(FinishModelTest, SavesEvenWhenNoCleanerCanBeStarted) {
    CSettings settings;
    settings.getGeneralSettings()->setStartingPort(8090);
    // No cleaner exists in this folder, so none can start, yet the port must still reach the
    // store.
    EXPECT_FALSE(CWizFinishModel::Finish(settings, root() / "nowhere").cleaner.IsValid());
    CSettings stored;
    stored.QueryRegistry();
    EXPECT_EQ(stored.getGeneralSettings()->getStartingPort(), 8090u);
}

// A Finish whose save cannot reach the disk says so and starts no cleaner,
// so that the wizard can stay; pressed again once the disk takes files, it
// stores the choices and starts the cleaner.
TEST_F(FinishModelTest, SaveThatFailsIsToldAndStartsNothingUntilItSucceeds) {
    const auto folder = FakeCleanerFolder();
    CSettings first;
    ASSERT_TRUE(first.QueryRegistry());
    // This snapshot of the stored file is taken before the failing save, so the check below can
    // prove the failed save changed nothing.
    const std::string before = kvtest::ReadFile(root() / "registry/HKCU.reg");
    CSettings settings;
    settings.getGeneralSettings()->setStartingPort(8091);
    platform::safefile_test::FailTemporaryFiles(true);
    const CWizFinishModel::Outcome failed = CWizFinishModel::Finish(settings, folder);
    // Temporary files are restored right after the failing call, so the retry and the reads that
    // follow use working files.
    platform::safefile_test::FailTemporaryFiles(false);
    EXPECT_FALSE(failed.stored);
    EXPECT_FALSE(failed.cleaner.IsValid());
    EXPECT_EQ(kvtest::ReadFile(root() / "registry/HKCU.reg"), before);

    // The same settings object is passed again, as when the user presses Finish a second time.
    const CWizFinishModel::Outcome again = CWizFinishModel::Finish(settings, folder);
    EXPECT_TRUE(again.stored);
    EXPECT_TRUE(again.cleaner.IsValid());
    // No start-up choice was set here, and the expected argument is the same one a zero value
    // gives in the first test.
    EXPECT_EQ(WaitForArgs(), "-u\n");
    CSettings stored;
    stored.QueryRegistry();
    EXPECT_EQ(stored.getGeneralSettings()->getStartingPort(), 8091u);
}

}  // namespace
}  // namespace wizard
