/*
 * Tests the autostart entry writer and remover against desktop-file-validate and against a local
 * reading of the Exec line. Each test runs in the rooted fixture, with the autostart folder under
 * configHome, and KAVELIN_ROOT is set for each case. The entry's file name follows the given name,
 * as "Kavelin Ver 2.0" gives "Kavelin-Ver-2.0.desktop". Validate checks the written file, and
 * WordsOf splits its Exec value back into words so each result can be compared with an expected
 * word list.
 */
#include "platform/Autostart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempRoot.h"

namespace {

namespace fs = std::filesystem;

class AutostartTest : public kvtest::RootedTest {
protected:
    // Only configHome is made here; the autostart folder below it is left for the writer to
    // create, except where a test makes it itself.
    void SetUp() override { fs::create_directories(configHome()); }
    fs::path Entry(const std::string& file) const { return configHome() / "autostart" / file; }
};

// The exit status of desktop-file-validate on the entry, run without a
// shell so that the entry's path may hold any character; -1 when it
// cannot run.
int Validate(const fs::path& entry) {
    std::string program = "/usr/bin/desktop-file-validate";
    std::string file = entry.string();
    char* const argv[] = {program.data(), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The validator's output goes to /dev/null, so only its exit status decides.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // -1 also when the validator was ended by a signal, which fails the comparison with 0.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The words of the Exec line as the desktop reads them back: string
// escapes first, then the quoting of each word, then "%%".
std::vector<std::string> WordsOf(const std::string& entryText) {
    const auto at = entryText.find("\nExec=");
    if (at == std::string::npos) return {"<none>"};
    // 6 is the length of "\nExec=".
    const auto begin = at + 6;
    // When Exec is the last line and has no newline, find gives npos and substr takes the rest of
    // the text.
    const std::string value = entryText.substr(begin, entryText.find('\n', begin) - begin);
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Only a doubled backslash becomes one; every other character is kept as it is for the
        // word pass.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') ++i;
        unescaped += value[i];
    }
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < unescaped.size()) {
        if (unescaped[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (unescaped[i] == '"') {
            // Inside quotes a backslash or a percent sign takes the next character as it is, so a
            // quoted 100%% gives 100%. Outside quotes a word runs unchanged to the next space.
            for (++i; i < unescaped.size() && unescaped[i] != '"'; ++i) {
                if (unescaped[i] == '\\' || unescaped[i] == '%') ++i;
                word += unescaped[i];
            }
            // An unclosed quote gives a marker list that matches no expected words.
            if (i == unescaped.size()) return {"<unclosed quote>"};
            ++i;
        } else {
            for (; i < unescaped.size() && unescaped[i] != ' '; ++i) word += unescaped[i];
        }
        words.push_back(word);
    }
    return words;
}

// The desktop starts the entry with an environment of its own: the entry
// names the root it was written from, however odd its name.
TEST_F(AutostartTest, AnyProgramPathIsOneValidWordOfTheEntryOnTheWritersRoot) {
    // Paths with spaces, non-ASCII text, shell characters, quotes, backslashes and percent signs
    // must each come back as exactly one word.
    const std::string programs[] = {
        "/usr/bin/KVSweep",
        "/opt/Kavelin Ver 2.0/KVDesk",
        "/opt/Kav\u00e9lin \u20ac \U0001F600/KVDesk",
        "/tmp/odd $HOME `x` \"q\" \\b 100% ;|&<>*?#()~'/KVSweep",
    };
    // The second root holds %u, a field code the desktop would expand if the writer did not escape
    // it.
    const fs::path roots[] = {root(), root() / "odd $HOME `x` \"q\" \\b %u 100% ;|&<>*?#()~'"};
    for (const fs::path& writer : roots) {
        ::setenv("KAVELIN_ROOT", writer.c_str(), 1);
        for (const std::string& program : programs) {
            ASSERT_TRUE(platform::WriteAutostartEntry("Kavelin Ver 2.0", program)) << program;
            const fs::path entry = Entry("Kavelin-Ver-2.0.desktop");
            EXPECT_EQ(platform::AutostartEntryFile("Kavelin Ver 2.0"), entry);
            // The entry runs env with KAVELIN_ROOT set to the writer's root, followed by the
            // program.
            const std::vector<std::string> expected = {"env", "KAVELIN_ROOT=" + writer.string(), program};
            EXPECT_EQ(expected, WordsOf(kvtest::ReadFile(entry)));
            EXPECT_EQ(0, Validate(entry)) << program << "\n" << kvtest::ReadFile(entry);
        }
    }
    EXPECT_TRUE(platform::RemoveAutostartEntry("Kavelin Ver 2.0"));
    EXPECT_FALSE(fs::exists(Entry("Kavelin-Ver-2.0.desktop")));
    // Removing twice succeeds both times: an entry that is already gone counts as removed.
    EXPECT_TRUE(platform::RemoveAutostartEntry("Kavelin Ver 2.0"));
}

TEST_F(AutostartTest, RefusesWhatCannotBeOneAndLeavesOtherFilesAlone) {
    // A relative program path is refused.
    EXPECT_FALSE(platform::WriteAutostartEntry("KVSweep", "relative/KVSweep"));
    // Only one line of UTF-8 text is a key the desktop reads.
    for (const std::string program : {"/line\nbreak/KVSweep", "/lat\xE9n/KVSweep", "/over\xC0\xAFlong/KVSweep",
                                      "/cut\xE2\x82/KVSweep", "/surrogate\xED\xA0\x80/KVSweep"})
        EXPECT_FALSE(platform::WriteAutostartEntry("KVSweep", program)) << program;
    ::setenv("KAVELIN_ROOT", (root() / "lat\xE9n").c_str(), 1);
    // A root that is not valid UTF-8 is refused as well, and no entry file is left behind.
    EXPECT_FALSE(platform::WriteAutostartEntry("KVSweep", "/usr/bin/KVSweep"));
    EXPECT_FALSE(fs::exists(Entry("KVSweep.desktop")));
    ::setenv("KAVELIN_ROOT", root().c_str(), 1);
    // Entry("") is the autostart folder itself.
    fs::create_directories(Entry(""));
    kvtest::WriteFile(root() / "target.desktop", "not ours");
    fs::create_symlink(root() / "target.desktop", Entry("KVSweep.desktop"));
    // A link in the entry's place makes the write fail, and the file it names keeps its text.
    EXPECT_FALSE(platform::WriteAutostartEntry("KVSweep", "/usr/bin/KVSweep"));
    EXPECT_EQ("not ours", kvtest::ReadFile(root() / "target.desktop"));
    // Removing takes the link away, never what it names.
    EXPECT_TRUE(platform::RemoveAutostartEntry("KVSweep"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Entry("KVSweep.desktop"))));
    EXPECT_EQ("not ours", kvtest::ReadFile(root() / "target.desktop"));
    kvtest::WriteFile(Entry("Other.desktop"), "other");
    // Writing this program's entry leaves another entry in the same folder untouched.
    ASSERT_TRUE(platform::WriteAutostartEntry("KVSweep", "/usr/bin/KVSweep"));
    EXPECT_EQ("other", kvtest::ReadFile(Entry("Other.desktop")));
}

}  // namespace
