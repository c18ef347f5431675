// The registry's files: their ".reg" text, sharing them between processes,
// reloading, and the test hooks.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RegistryFixture.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"

namespace {
using namespace platform;
using kvtest::RegistryTest;
using namespace std::chrono_literals;

// The first line of every hive file, followed by a blank line. Tests put it in front of any hive
// text they write or expect.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00\n\n";

// A child process running body; its exit status is body's result.
pid_t StartChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit ends the child without running the exit handlers or stdio flushes it inherited from
    // the test process.
    if (pid == 0) ::_exit(body());
    return pid;
}

// True when the child ended with status 0 within the time limit; a child
// still running then is killed.
bool ChildSucceeded(pid_t pid, std::chrono::seconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // Polls every 2 ms with WNOHANG, so a child that hangs can be killed at the deadline instead
    // of blocking the test forever.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    // A child ended by a signal, or exiting with a status other than 0, counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RegistryTest, WritesRegeditTextForEveryKind) {
    // A value at the root itself goes under the bare "[HKEY_CURRENT_USER]" section.
    ASSERT_EQ(ERROR_SUCCESS, RegKey::Root(kUser).SetDWORDValue("AtRoot", 1));
    RegKey key = Key("Software\\Kavelin Ver 2.0\\General");
    // 8060 is 0x1f7c, so the file holds dword:00001f7c.
    ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue("_STARTING_PORT", 8060));
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("_STARTING_IP", "127.0.0.1"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("", "default"));
    // REG_EXPAND_SZ is written as hex(2) bytes of the text plus its terminating zero: the 8
    // characters of "%WINDIR%" become 9 bytes.
    ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("Path", "%WINDIR%", REG_EXPAND_SZ));
    std::vector<BYTE> blob;
    for (BYTE b = 0; b < 30; ++b) blob.push_back(b);
    // 30 bytes make the hex line wrap. The first line holds 22 bytes (00 to 15) and ends with a
    // backslash, and the other 8 follow on a line indented by two spaces.
    ASSERT_EQ(ERROR_SUCCESS, key.SetBinaryValue("Blob", blob.data(), static_cast<DWORD>(blob.size())));
    // SetValue stores exactly the 3 bytes it is given, so hex(7):61,00,00.
    ASSERT_EQ(ERROR_SUCCESS, key.SetValue("Multi", REG_MULTI_SZ, "a\0\0", 3));
    // REG_SZ data of 2 bytes without a terminator cannot be written as quoted text, so it appears
    // as hex(1):61,62.
    ASSERT_EQ(ERROR_SUCCESS, key.SetValue("Raw", REG_SZ, "ab", 2));
    // A REG_DWORD of 2 bytes instead of 4 is kept as raw hex(4) bytes, not turned into a dword.
    ASSERT_EQ(ERROR_SUCCESS, key.SetValue("Word", REG_DWORD, "ab", 2));
    // Called only to create the key. An empty key still gets its own section, and every parent
    // gets one too, each parent before its children.
    Key("Software\\Empty");

    const std::string expected = std::string(kHeader) +
        "[HKEY_CURRENT_USER]\n"
        "\"AtRoot\"=dword:00000001\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software]\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Kavelin Ver 2.0]\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Kavelin Ver 2.0\\General]\n"
        "\"_STARTING_PORT\"=dword:00001f7c\n"
        "\"_STARTING_IP\"=\"127.0.0.1\"\n"
        "@=\"default\"\n"
        "\"Path\"=hex(2):25,57,49,4e,44,49,52,25,00\n"
        "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
        "  16,17,18,19,1a,1b,1c,1d\n"
        "\"Multi\"=hex(7):61,00,00\n"
        "\"Raw\"=hex(1):61,62\n"
        "\"Word\"=hex(4):61,62\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Empty]\n"
        "\n";
    // The file and DumpHive must give the very same text.
    EXPECT_EQ(expected, kvtest::ReadFile(HiveFile()));
    EXPECT_EQ(expected, registry_test::DumpHive(kUser));
}

TEST_F(RegistryTest, EscapedNamesAndTextsSurviveTheFile) {
    const struct {
        const char* key;
        const char* value;
        const char* text;
        const char* line;   // as the file must hold it
    } cases[] = {
        {"Quote\"Key", "say \"hi\"", "\"quoted\"", "\"say \\\"hi\\\"\"=\"\\\"quoted\\\"\""},
        {"Back slash", "back\\slash", "C:\\dir\\", "\"back\\\\slash\"=\"C:\\\\dir\\\\\""},
        {"a=b", "a=b", "x=y", "\"a=b\"=\"x=y\""},
        {"x]y", "[x]y", "]", "\"[x]y\"=\"]\""},
        {"[br]", "semi;colon", "; not a comment", "\"semi;colon\"=\"; not a comment\""},
        {"Lines", "two lines", "one\ntwo", "\"two lines\"=hex(1):6f,6e,65,0a,74,77,6f,00"},
        {"Return", "cr", "a\r", "\"cr\"=hex(1):61,0d,00"},
        {"Utf8 \xc3\xa9", "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac", "\"\xc3\xa9t\xc3\xa9\"=\"\xe2\x82\xac\""},
    };
    for (const auto& c : cases) {
        RegKey key = Key(std::string("Software\\") + c.key);
        ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue(c.value, c.text)) << c.value;
    }
    const std::string file = kvtest::ReadFile(HiveFile());
    // Each line is matched whole, with a line break on both sides.
    for (const auto& c : cases) EXPECT_NE(std::string::npos, file.find(std::string("\n") + c.line + "\n")) << c.line;
    // A ']' inside a key name stays unescaped in the section header, which ends at the last ']'.
    EXPECT_NE(std::string::npos, file.find("\n[HKEY_CURRENT_USER\\Software\\x]y]\n"));

    // Every value is read back inside FromCopiedFiles. Each key holds exactly one value, so
    // EnumValue(0) must give its name unchanged.
    FromCopiedFiles([&] {
        for (const auto& c : cases) {
            RegKey key;
            ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, std::string("Software\\") + c.key)) << c.key;
            std::string text;
            ASSERT_EQ(ERROR_SUCCESS, key.QueryStringValue(c.value, text)) << c.value;
            EXPECT_EQ(c.text, text);
            std::string name;
            ASSERT_EQ(ERROR_SUCCESS, key.EnumValue(0, name));
            EXPECT_EQ(c.value, name);
        }
    });
    RegKey key = Key("Software");
    // A value name with a line break is refused, while text data with one goes to hex.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, key.SetDWORDValue("line\nbreak", 1));
}

TEST_F(RegistryTest, LoadsRegeditTextAndReplacesTheHive) {
    RegKey old = Key("Software\\Old");
    // The text has a UTF-8 mark, CR LF line ends, a comment line, hex continued over three lines,
    // an empty hex(0) value, and a key whose parents are not listed.
    const std::string text =
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; exported\r\n"
        "[HKEY_CURRENT_USER\\Software\\Kavelin Ver 2.0\\Privacy]\r\n"
        "\"_LISTENER_PORT\"=dword:0000200a\r\n"
        "@=\"def\"\r\n"
        "\"Wrapped\"=hex:01,02,\\\r\n"
        "  03,\\\r\n"
        "  04\r\n"
        "\"Later\"=hex(0):\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Kavelin Ver 2.0\\Privacy\\Deep\\Er]\r\n";
    // LoadHiveText replaces the whole hive, including keys that are not in the text.
    ASSERT_TRUE(registry_test::LoadHiveText(kUser, text));

    // The handle opened before the load now refers to a removed key, so writing through it gives
    // ERROR_KEY_DELETED.
    EXPECT_EQ(ERROR_KEY_DELETED, old.SetDWORDValue("x", 1));
    RegKey key;
    // Opened with a lower-case path: key names compare without case.
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "software\\kavelin ver 2.0\\privacy"));
    DWORD port = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("_LISTENER_PORT", port));
    // 0x200a is 8202.
    EXPECT_EQ(8202u, port);
    std::string def;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryStringValue("", def));
    EXPECT_EQ("def", def);
    std::vector<BYTE> wrapped;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryBinaryValue("Wrapped", wrapped));
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3, 4}), wrapped);
    DWORD type = 99;
    DWORD size = 99;
    // hex(0) with no bytes gives type REG_NONE and size 0. Both were set to 99 first, so the query
    // must overwrite them.
    EXPECT_EQ(ERROR_SUCCESS, key.QueryValue("Later", &type, nullptr, &size));
    EXPECT_EQ(REG_NONE, type);
    EXPECT_EQ(0u, size);
    // "Deep\\Er" exists, and "Deep", which the text never names, was made along the way.
    EXPECT_EQ(ERROR_SUCCESS, key.Open(key, "Deep\\Er"));
    // Once written back, the wrapped value is a single line with LF endings.
    EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile()).find("\"Wrapped\"=hex:01,02,03,04\n"));
}

TEST_F(RegistryTest, RefusesMalformedHiveTextAndKeepsTheHive) {
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 7));
    const std::string before = registry_test::DumpHive(kUser);
    const std::string head(kHeader);
    const std::string key = "[HKEY_CURRENT_USER\\A]\n";
    // Each text breaks one rule: the header is missing, another root is named, a bracket is not
    // closed, a key is deleted, a value comes before any key, a dword has too many or bad digits,
    // a hex byte is bad or has three digits, a hex type is bad, a string is not closed or has text
    // after it, a value is deleted, the '=' is missing, a continuation has no line after it, or a
    // line is malformed.
    const std::string bad[] = {
        key,
        head + "[HKEY_LOCAL_MACHINE\\A]\n",
        head + "[HKEY_CURRENT_USER\\A\n",
        head + "[-HKEY_CURRENT_USER\\A]\n",
        head + "\"before any key\"=dword:00000001\n",
        head + key + "\"x\"=dword:123456789\n",
        head + key + "\"x\"=dword:zz\n",
        head + key + "\"x\"=hex:1g\n",
        head + key + "\"x\"=hex:100\n",
        head + key + "\"x\"=hex(1x):00\n",
        head + key + "\"x\"=\"open\n",
        head + key + "\"x\"=\"text\"junk\n",
        head + key + "\"x\"=-\n",
        head + key + "\"x\"dword:00000001\n",
        head + key + "\"x\"=hex:01,\\\n",
        head + key + ";security=hex:zz\n",
        head + key + "garbage\n",
    };
    // Each of them is refused as a whole.
    for (const std::string& text : bad) EXPECT_FALSE(registry_test::LoadHiveText(kUser, text)) << text;
    // The hive stays as it was, byte for byte, after all the refusals.
    EXPECT_EQ(before, registry_test::DumpHive(kUser));
}

// Unlike LoadHiveText, reading a hive file drops only the line it cannot read; the values around
// it still load.
TEST_F(RegistryTest, DamagedLineInAHiveFileLosesOnlyThatLine) {
    kvtest::WriteFile(HiveFile(), std::string(kHeader) +
                                      "[HKEY_CURRENT_USER\\Software\\S]\n"
                                      "\"first\"=dword:00000001\n"
                                      "\"damaged\"=dword:xyz\n"
                                      "\"second\"=\"two\"\n");
    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\S"));
    DWORD number = 0;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("first", number));
    std::string text;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryStringValue("second", text));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.QueryDWORDValue("damaged", number));
}

// The files of the registry folder other than the hives and their locks.
std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // A copy is recognised by ".damaged-" in its name.
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) copies.push_back(entry.path());
    }
    return copies;
}

TEST_F(RegistryTest, DamagedHiveIsKeptAsideOnceAndTheRestGoesOn) {
    const std::string damaged = std::string(kHeader) +
                                "[HKEY_CURRENT_USER\\Software\\Good]\n"
                                "\"first\"=dword:00000001\n"
                                "\"damaged\"=dword:xyz\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Broken key\n"
                                "\"lost\"=\"below a key line that cannot be read\"\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Later]\n"
                                "\"second\"=\"two\"\n";
    kvtest::WriteFile(HiveFile(), damaged);
    // stderr is captured so the test can check that the notice is printed once.
    testing::internal::CaptureStderr();
    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Good"));
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Later"));
    std::string text;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryStringValue("second", text));
    // A second process reading the same hive keeps no second copy.
    const pid_t reader = StartChild([] {
        RegKey mine;
        return mine.Open(HKEY_CURRENT_USER, "Software\\Later") == ERROR_SUCCESS ? 0 : 1;
    });
    EXPECT_TRUE(ChildSucceeded(reader));
    // This save rewrites the hive with only what could be read, so the copy set aside is the only
    // place left holding the original text.
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Good").SetDWORDValue("third", 3));
    const std::string said = testing::internal::GetCapturedStderr();

    const auto copies = DamagedCopies(root() / "registry");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(damaged, kvtest::ReadFile(copies[0]));
    const std::string notice = "has 3 lines that cannot be read (the first is line 5); it is kept unchanged as " +
                               copies[0].string();
    EXPECT_NE(std::string::npos, said.find(notice)) << said;
    // find and rfind agree only when the notice appears exactly once, counting both this process
    // and the child.
    EXPECT_EQ(said.find("cannot be read"), said.rfind("cannot be read")) << "said more than once: " << said;
    // The same notice also goes to the program log.
    EXPECT_NE(std::string::npos, kvtest::ReadFile(root() / "program/Kavelin.log").find(notice));
    EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile()).find("\"third\"=dword:00000003"));
    // The bad dword is gone from the saved hive.
    EXPECT_EQ(std::string::npos, kvtest::ReadFile(HiveFile()).find("xyz"));
}

TEST_F(RegistryTest, ReadsHivesSavedInUtf16AndUtf8) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Export]\r\n"
                             "\"Number\"=dword:0000002a\r\n"
                             "\"Text\"=\"caf\xc3\xa9 \xf0\x9f\x98\x80\"\r\n";
    // UTF-8 to UTF-16 code units.
    std::vector<std::uint16_t> units;
    // Turns the known-valid UTF-8 text into UTF-16 code units. Nothing is checked, since the input
    // is written out above.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = b;
        std::size_t n = 1;
        // The lead byte gives the length: from 0xF0 four bytes with 3 payload bits, from 0xE0
        // three bytes with 4 bits, from 0xC0 two bytes with 5 bits. Each continuation byte adds 6
        // bits.
        if (b >= 0xF0) { cp = b & 0x07; n = 4; }
        else if (b >= 0xE0) { cp = b & 0x0F; n = 3; }
        else if (b >= 0xC0) { cp = b & 0x1F; n = 2; }
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        // A code point above 0xFFFF becomes a surrogate pair. For example, 0x10000 gives 0xD800
        // followed by 0xDC00.
        if (cp >= 0x10000) {
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    const auto utf16 = [&units](bool bigEndian, bool mark) {
        std::string out;
        // The mark is FE FF for big-endian and FF FE for little-endian.
        if (mark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const std::uint16_t u : units) {
            const char hi = static_cast<char>(u >> 8);
            const char lo = static_cast<char>(u & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-16 little-endian with its mark (as registry editors export)", utf16(false, true)},
        {"UTF-16 big-endian with its mark", utf16(true, true)},
        {"UTF-16 little-endian without a mark", utf16(false, false)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text},
        {"UTF-8", text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::WriteFile(HiveFile(), c.bytes);
        RegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Export"));
        DWORD number = 0;
        EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("Number", number));
        EXPECT_EQ(42u, number);
        std::string value;
        EXPECT_EQ(ERROR_SUCCESS, key.QueryStringValue("Text", value));
        EXPECT_EQ("caf\xc3\xa9 \xf0\x9f\x98\x80", value);
        // Saved again in UTF-8, with nothing lost.
        ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue("Saved", 1));
        EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile()).find("\"Text\"=\"caf\xc3\xa9 \xf0\x9f\x98\x80\""));
        // No case leaves a damaged copy, so each encoding is read cleanly.
        EXPECT_TRUE(DamagedCopies(root() / "registry").empty());
    }

    // A unit that is no character damages its line only.
    std::string lone = utf16(false, true);
    // Appends, in little-endian, the unit 0xD800 alone, followed by CR LF, as the file's last
    // line.
    lone += std::string("\x00\xD8", 2) + std::string("\r\0\n\0", 4);
    testing::internal::CaptureStderr();
    kvtest::WriteFile(HiveFile(), lone);
    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Export"));
    // The notice is thrown away; only the count of copies matters here.
    testing::internal::GetCapturedStderr();
    // Exactly one copy, since none of the encodings above left any.
    EXPECT_EQ(1u, DamagedCopies(root() / "registry").size());
}

TEST_F(RegistryTest, ReadingARootWithoutARegistryMakesNothing) {
    RegKey key;
    // No hive file exists yet, so both opens fail.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(kUser, "Software"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(HKEY_LOCAL_MACHINE, "Software"));
    // Opening did not create any file or folder under the root.
    EXPECT_TRUE(std::filesystem::is_empty(root()));
}

TEST_F(RegistryTest, BatchThatCannotBeSavedSaysSoAndKeepsTheFile) {
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 1));
    const std::string before = kvtest::ReadFile(HiveFile());
    LONG committed = ERROR_SUCCESS;
    {
        // Changes made while the batch lives are not written to the hive file until Commit.
        RegistryBatch batch;
        ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 2));
        // Making temporary files fail stands for a full disk.
        safefile_test::FailTemporaryFiles(true);   // a full disk
        committed = batch.Commit();
        safefile_test::FailTemporaryFiles(false);
    }
    EXPECT_NE(ERROR_SUCCESS, committed);
    // After the failed commit, the file is as it was and the batch's change is dropped: v reads 1
    // again, not 2.
    EXPECT_EQ(before, kvtest::ReadFile(HiveFile()));
    DWORD v = 0;
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").QueryDWORDValue("v", v));
    EXPECT_EQ(1u, v);

    RegistryBatch fine;
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 3));
    EXPECT_EQ(ERROR_SUCCESS, fine.Commit());
    // A second Commit of the same batch gives ERROR_INVALID_HANDLE.
    EXPECT_EQ(ERROR_INVALID_HANDLE, fine.Commit());
}

// The store reads no hive file above its size limit: a change that would
// make the file bigger is refused, and the hive stays readable with what it
// held before.
TEST_F(RegistryTest, ChangeThatWouldMakeTheHiveTooBigToReadIsRefused) {
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 1));
    const std::string before = kvtest::ReadFile(HiveFile());
    // 70u << 20 is 73,400,320 bytes, more than one hive may hold.
    const std::string huge(70u << 20, 'x');
    EXPECT_NE(ERROR_SUCCESS, Key("Software\\Kept").SetStringValue("huge", huge));
    LONG committed = ERROR_SUCCESS;
    {
        RegistryBatch batch;
        // Eight values of 9 MiB, 72 MiB together. The results of these calls are not checked, only
        // the commit's.
        for (int i = 0; i < 8; ++i)
            Key("Software\\Kept").SetStringValue("part" + std::to_string(i), std::string(9u << 20, 'y'));
        committed = batch.Commit();
    }
    EXPECT_NE(ERROR_SUCCESS, committed);
    const std::string after = kvtest::ReadFile(HiveFile());
    // Compared with == so that a failure prints the size and not megabytes of text.
    EXPECT_TRUE(before == after) << "the hive file grew to " << after.size() << " bytes";
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, Key("Software\\Kept").QueryDWORDValue("v", v));
    EXPECT_EQ(1u, v);
    std::string value;
    EXPECT_NE(ERROR_SUCCESS, Key("Software\\Kept").QueryStringValue("huge", value));
    // None of the refused values can be read afterwards.
    EXPECT_NE(ERROR_SUCCESS, Key("Software\\Kept").QueryStringValue("part0", value));
}

TEST_F(RegistryTest, BatchReadsOneSaveWhileAnotherProcessWrites) {
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Seen").SetDWORDValue("v", 1));
    int go[2];
    ASSERT_EQ(0, ::pipe(go));
    // The child waits on the pipe, so it writes only after the batch has read v once.
    const pid_t child = StartChild([&go] {
        ::close(go[1]);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) return 1;
        RegKey other;
        if (other.Open(HKEY_CURRENT_USER, "Software\\Seen") != ERROR_SUCCESS) return 2;
        return other.SetDWORDValue("v", 2) == ERROR_SUCCESS ? 0 : 3;
    });
    ::close(go[0]);
    {
        const RegistryBatch batch;
        RegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Seen"));
        DWORD first = 0;
        ASSERT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("v", first));
        ASSERT_EQ(1, ::write(go[1], "g", 1));
        std::this_thread::sleep_for(200ms);   // room for the other write, were it not held off
        DWORD second = 0;
        ASSERT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("v", second));
        EXPECT_EQ(first, second) << "one read of the batch saw another save";
    }
    ::close(go[1]);
    EXPECT_TRUE(ChildSucceeded(child));
    DWORD after = 0;
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Seen").QueryDWORDValue("v", after));
    // Once the batch ends, the child's write lands, so v is 2.
    EXPECT_EQ(2u, after);
}

TEST_F(RegistryTest, SeesChangesOtherWritersMadeToTheFile) {
    RegKey key = Key("Software\\Shared");
    for (DWORD round = 0; round < 3; ++round) {
        // The parent writes even values and the child writes odd ones, so each read shows who
        // wrote last.
        ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue("v", 2 * round));
        struct stat ours {};
        ASSERT_EQ(0, ::stat(HiveFile().c_str(), &ours));
        const pid_t child = StartChild([round] {
            RegKey mine;
            if (mine.Open(HKEY_CURRENT_USER, "Software\\Shared") != ERROR_SUCCESS) return 1;
            return mine.SetDWORDValue("v", 2 * round + 1) == ERROR_SUCCESS ? 0 : 2;
        });
        ASSERT_TRUE(ChildSucceeded(child));
        // The other write had the same size; make it look as if it also fell
        // within the same mtime tick.
        const struct timespec times[2] = {ours.st_atim, ours.st_mtim};
        // Gives the child's file the parent's own access and change times back. With size and time
        // both unchanged, the read must still find the child's value.
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, HiveFile().c_str(), times, 0));
        DWORD v = 0;
        ASSERT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("v", v));
        EXPECT_EQ(2 * round + 1, v);
    }
    // A program that rewrites the file in place.
    kvtest::WriteFile(HiveFile(), std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Shared]\n\"w\"=\"new\"\n");
    std::string text;
    EXPECT_EQ(ERROR_SUCCESS, key.QueryStringValue("w", text));
    EXPECT_EQ("new", text);
    DWORD v = 0;
    // "v" is gone because the rewritten file no longer holds it.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.QueryDWORDValue("v", v));
}

TEST_F(RegistryTest, TwoProcessesWritingDifferentValuesToTheSameHiveLoseNeitherWrite) {
    constexpr int kPerWriter = 200;
    Key("Software\\Race");
    int go[2];
    ASSERT_EQ(0, ::pipe(go));
    std::vector<pid_t> children;
    for (const char* prefix : {"first", "second"}) {
        // Both children block on the same pipe. The two bytes written at once let them start
        // together.
        children.push_back(StartChild([&go, prefix] {
            ::close(go[1]);
            char byte = 0;
            if (::read(go[0], &byte, 1) != 1) return 1;
            RegKey key;
            if (key.Open(HKEY_CURRENT_USER, "Software\\Race") != ERROR_SUCCESS) return 2;
            for (int i = 0; i < kPerWriter; ++i) {
                if (key.SetDWORDValue(std::string(prefix) + std::to_string(i), i) != ERROR_SUCCESS) return 3;
            }
            return 0;
        }));
    }
    ::close(go[0]);
    ASSERT_EQ(2, ::write(go[1], "gg", 2));
    ::close(go[1]);
    for (const pid_t child : children) EXPECT_TRUE(ChildSucceeded(child));

    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Race"));
    DWORD values = 0;
    ASSERT_EQ(ERROR_SUCCESS, key.QueryInfoKey(nullptr, &values));
    // 400 values in all: neither writer lost any of the other's.
    EXPECT_EQ(2u * kPerWriter, values);
    for (const char* prefix : {"first", "second"}) {
        for (int i = 0; i < kPerWriter; ++i) {
            DWORD v = 0;
            ASSERT_EQ(ERROR_SUCCESS, key.QueryDWORDValue(std::string(prefix) + std::to_string(i), v));
            EXPECT_EQ(static_cast<DWORD>(i), v);
        }
    }
}

TEST_F(RegistryTest, BatchWritesTheHiveOnceAndKeepsOtherWritersWaiting) {
    Key("Software\\Batch");
    const std::string before = kvtest::ReadFile(HiveFile());
    int go[2];
    int done[2];
    ASSERT_EQ(0, ::pipe(go));
    ASSERT_EQ(0, ::pipe(done));
    // Forked before the batch: a child must not inherit a batch in progress.
    const pid_t child = StartChild([&go, &done] {
        ::close(go[1]);
        ::close(done[0]);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) return 1;
        RegKey other;
        const LONG created = other.Create(HKEY_CURRENT_USER, "Software\\Batch");
        const LONG set = other.SetStringValue("fromChild", "x");
        if (::write(done[1], &byte, 1) != 1) return 1;
        return created == ERROR_SUCCESS && set == ERROR_SUCCESS ? 0 : 1;
    });
    ::close(go[0]);
    ::close(done[1]);
    {
        const platform::RegistryBatch batch;
        RegKey key = Key("Software\\Batch");
        for (int i = 0; i < 20; ++i) ASSERT_EQ(ERROR_SUCCESS, key.SetDWORDValue("v" + std::to_string(i), i));
        DWORD seen = 0;
        EXPECT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("v19", seen));
        EXPECT_EQ(19u, seen);
        // The value written last in the batch can be read back, although the file is unchanged.
        EXPECT_EQ(before, kvtest::ReadFile(HiveFile()));   // nothing written yet

        ASSERT_EQ(1, ::write(go[1], "g", 1));
        pollfd wait{done[0], POLLIN, 0};
        // poll with a 200 ms limit returns 0 when nothing has come on done, meaning the child's
        // Create and Set are still waiting.
        EXPECT_EQ(0, ::poll(&wait, 1, 200)) << "the other writer must wait for the batch";
    }
    EXPECT_TRUE(ChildSucceeded(child));
    ::close(go[1]);
    ::close(done[0]);
    FromCopiedFiles([] {
        RegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, "Software\\Batch"));
        DWORD values = 0;
        ASSERT_EQ(ERROR_SUCCESS, key.QueryInfoKey(nullptr, &values));
        // The batch's 20 values plus "fromChild" make 21.
        EXPECT_EQ(21u, values);
    });
}

TEST_F(RegistryTest, ThreadsOfOneProcessWritingAtOnceLoseNoWrite) {
    constexpr int kPerThread = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            RegKey key;
            // t % 2 puts threads 0 and 2 on key 0 and threads 1 and 3 on key 1, so two threads
            // share each key. The names "t-i" are all different.
            key.Create(HKEY_CURRENT_USER, "Software\\Threads\\" + std::to_string(t % 2));
            for (int i = 0; i < kPerThread; ++i) key.SetDWORDValue(std::to_string(t) + "-" + std::to_string(i), i);
        });
    }
    for (std::thread& thread : threads) thread.join();
    DWORD total = 0;
    for (const char* sub : {"Software\\Threads\\0", "Software\\Threads\\1"}) {
        RegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, sub));
        DWORD values = 0;
        ASSERT_EQ(ERROR_SUCCESS, key.QueryInfoKey(nullptr, &values));
        total += values;
    }
    // 4 threads × 50 values gives 200.
    EXPECT_EQ(4u * kPerThread, total);
}

TEST_F(RegistryTest, DeniedPathsRefuseCreateOpenAndDeleteUntilCleared) {
    Key("Software\\Locked\\Inner");
    // The denial is given in another case than the keys, and it covers the key and everything
    // below it.
    registry_test::DenyPath(kUser, "software\\LOCKED");
    RegKey key;
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.Open(kUser, "Software\\Locked"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.Open(kUser, "Software\\Locked\\Inner"));
    EXPECT_EQ(ERROR_ACCESS_DENIED, key.Create(kUser, "Software\\Locked\\New"));
    // Deleting the whole of "Software" would reach the denied key, so the delete is refused.
    EXPECT_EQ(ERROR_ACCESS_DENIED, Key("Software").RecurseDeleteKey(""));
    EXPECT_EQ(ERROR_ACCESS_DENIED, Key("Software").DeleteSubKey("Locked\\Inner"));
    // "LockedNot" only shares a prefix, and HKLM is another root, so both are allowed.
    EXPECT_EQ(ERROR_SUCCESS, key.Create(kUser, "Software\\LockedNot"));
    EXPECT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, "Software\\Locked"));
    registry_test::ClearDenials();
    EXPECT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Locked\\Inner"));
    // "New" was refused, so it was never made.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(kUser, "Software\\Locked\\New"));
}

TEST_F(RegistryTest, HivesLiveInTheirOwnFilesBelowTheCurrentRoot) {
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Here").SetDWORDValue("v", 1));
    RegKey machine;
    ASSERT_EQ(ERROR_SUCCESS, machine.Create(HKEY_LOCAL_MACHINE, "Software\\M"));
    RegKey classes;
    ASSERT_EQ(ERROR_SUCCESS, classes.Create(HKEY_CLASSES_ROOT, "CLSID"));
    // Each root has its own file: HKLM.reg and HKCR.reg beside the user's hive.
    EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile("HKLM.reg")).find("[HKEY_LOCAL_MACHINE\\Software\\M]"));
    EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile("HKCR.reg")).find("[HKEY_CLASSES_ROOT\\CLSID]"));
    {
        // A nested TempRoot gives a new root, and while it lives the registry uses that root's
        // files.
        kvtest::TempRoot other;
        RegKey key;
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(kUser, "Software\\Here"));
        ASSERT_EQ(ERROR_SUCCESS, key.Create(kUser, "Software\\There"));
    }
    RegKey key;
    EXPECT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Here"));
    // When it goes, the outer root's hive is used again, and "There" was never in it.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(kUser, "Software\\There"));
    // A key of HKCU is not seen under HKLM.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(HKEY_LOCAL_MACHINE, "Software\\Here"));
}

// A writer killed between making its temporary file and renaming it leaves
// the file behind; nothing would ever finish or remove it, and a panel killed
// again and again would fill the folder with copies of the hive.
// A save that cannot reach the disk keeps the file, and the program log
// says so once, not at every change; once a save succeeds again it says
// that too. Both ways a full disk shows: no temporary file can be made, or
// the writes into it stop short (a file size limit in a child process).
TEST_F(RegistryTest, SavesThatCannotReachTheDiskAreToldOnceAndTheRecoveryToo) {
    struct Case {
        const char* name;
        std::function<void()> fullDisk;
        std::function<void()> spaceAgain;
    };
    const Case cases[] = {
        {"no temporary file", [] { safefile_test::FailTemporaryFiles(true); },
         [] { safefile_test::FailTemporaryFiles(false); }},
        {"writes stop short",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // A soft limit of 64 bytes with no hard limit, so the child can raise it again. With
             // SIGXFSZ ignored, a write past the limit fails instead of killing the child.
             const rlimit limit{64, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         [] {
             const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 1));
        const std::string before = kvtest::ReadFile(HiveFile());
        // The child's log file meets the same size limit: a pipe carries
        // its notices whole.
        int notices[2];
        ASSERT_EQ(0, ::pipe(notices));
        const pid_t child = StartChild([&] {
            ::dup2(notices[1], STDERR_FILENO);
            c.fullDisk();
            // Three saves in a row must fail (v = 2, 3 and 4); any success ends the child with 1.
            for (DWORD v = 2; v < 5; ++v) {
                if (Key("Software\\Kept").SetDWORDValue("v", v) == ERROR_SUCCESS) return 1;
            }
            c.spaceAgain();
            // After space is back, v = 7 must save, for an exit status of 0.
            return Key("Software\\Kept").SetDWORDValue("v", 7) == ERROR_SUCCESS ? 0 : 2;
        });
        ::close(notices[1]);
        const bool succeeded = ChildSucceeded(child);
        std::string log;
        char buffer[4096];
        // Reads until end-of-file, which comes once the child has ended, because the parent's copy
        // of the write end is closed.
        for (ssize_t n; (n = ::read(notices[0], buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<std::size_t>(n));
        ::close(notices[0]);
        ASSERT_TRUE(succeeded);
        const std::string failed = "The registry file " + HiveFile().string() + " could not be saved (";
        ASSERT_NE(std::string::npos, log.find(failed)) << log;
        EXPECT_EQ(log.find(failed), log.rfind(failed)) << "said more than once: " << log;
        EXPECT_NE(std::string::npos, log.find("it keeps what it held before, and the change is not stored."));
        EXPECT_NE(std::string::npos, log.find(HiveFile().string() + " is saved again.")) << log;
        EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile()).find("\"v\"=dword:00000007"));
        // The file changed, so the recovery save reached the disk.
        EXPECT_NE(before, kvtest::ReadFile(HiveFile()));
    }
}

// On a disk mounted read-only a batch (a program's start reads its
// settings in one) still reads what is stored, with or without the lock
// files; its change is not stored and that is told, and the file stays as
// it was.
TEST_F(RegistryTest, BatchReadsAHiveOnAReadOnlyDiskAndRefusesItsChangesAloud) {
    for (const bool lockFilesThere : {true, false}) {
        SCOPED_TRACE(lockFilesThere ? "lock files there" : "no lock files");
        ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 6));
        // A save that succeeds: the failure below is told anew.
        ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("round", lockFilesThere ? 1 : 2));
        const std::string before = kvtest::ReadFile(HiveFile());
        if (!lockFilesThere) {
            // Removes the lock files, since on a read-only disk they could not be made again.
            for (const char* name : {"HKCU.reg.lock", "HKLM.reg.lock", "HKCR.reg.lock"})
                std::filesystem::remove(HiveFile().parent_path() / name);
        }
        testing::internal::CaptureStderr();
        safefile_test::ReadOnlyDisk(true);
        LONG opened = ERROR_SUCCESS;
        LONG read = ERROR_SUCCESS;
        LONG committed = ERROR_SUCCESS;
        DWORD v = 0;
        {
            RegistryBatch batch;
            RegKey key;
            opened = key.Open(kUser, "Software\\Kept");
            read = key.QueryDWORDValue("v", v);
            // The result is not checked; what counts is that the commit fails.
            key.SetDWORDValue("v", 7);
            committed = batch.Commit();
        }
        safefile_test::ReadOnlyDisk(false);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ERROR_SUCCESS, opened);
        EXPECT_EQ(ERROR_SUCCESS, read);
        EXPECT_EQ(6u, v);
        EXPECT_NE(ERROR_SUCCESS, committed);
        // The notice gives the system's error text in parentheses.
        EXPECT_NE(std::string::npos, said.find(HiveFile().string() + " could not be saved (Read-only file system)"))
            << said;
        EXPECT_EQ(before, kvtest::ReadFile(HiveFile()));
    }
}

// A folder where a hive file belongs is moved aside whole, the program log
// says where, and the registry works again without it.
TEST_F(RegistryTest, FolderInTheHiveFilesPlaceIsMovedAsideAndTheRegistryGoesOn) {
    // A folder stands where the hive file belongs, with a file of the user inside it.
    std::filesystem::create_directories(HiveFile() / "inside");
    kvtest::WriteFile(HiveFile() / "inside/note", "the user's");
    testing::internal::CaptureStderr();
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kept").SetDWORDValue("v", 5));
    const std::string said = testing::internal::GetCapturedStderr();

    const auto copies = DamagedCopies(root() / "registry");
    ASSERT_EQ(1u, copies.size());
    // The folder is moved with its content intact.
    EXPECT_EQ("the user's", kvtest::ReadFile(copies[0] / "inside/note"));
    EXPECT_NE(std::string::npos, said.find("is not a file; it is moved aside as " + copies[0].string())) << said;
    // A new hive file is written in the folder's place.
    EXPECT_NE(std::string::npos, kvtest::ReadFile(HiveFile()).find("\"v\"=dword:00000005"));
    DWORD v = 0;
    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Kept"));
    ASSERT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("v", v));
    EXPECT_EQ(5u, v);
}

TEST_F(RegistryTest, SaveRemovesTemporaryFilesOfWritersKilledBeforeTheirRename) {
    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kavelin Ver 2.0\\General").SetDWORDValue("_STARTING_PORT", 8060));
    const std::filesystem::path folder = HiveFile().parent_path();
    const auto writeFile = [](const std::filesystem::path& path, const std::string& text) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fd, text.data(), text.size()));
        ::close(fd);
    };
    // A cut-off hive, as a writer killed in mid-save leaves in its temporary file.
    const std::string half = std::string(kHeader) + "[HKEY_CURRENT_USER\\Software\\Kav";
    // Two leftover temporary files named after HKCU's hive.
    for (const char* left : {"HKCU.reg.tmp-a1B2c3", "HKCU.reg.tmp-Zz9Yy8"}) writeFile(folder / left, half);
    // Another hive's save may be under way in another process: its lock is
    // not ours.
    writeFile(folder / "HKLM.reg.tmp-q1W2e3", half);

    ASSERT_EQ(ERROR_SUCCESS, Key("Software\\Kavelin Ver 2.0\\General").SetDWORDValue("_STARTING_PORT", 8061));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // Only the live hive, its lock and HKLM's temporary file remain: the HKCU save removed only
    // its own hive's leftovers.
    EXPECT_EQ(names, (std::vector<std::string>{"HKCU.reg", "HKCU.reg.lock", "HKLM.reg.tmp-q1W2e3"}));
    DWORD port = 0;
    RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(kUser, "Software\\Kavelin Ver 2.0\\General"));
    ASSERT_EQ(ERROR_SUCCESS, key.QueryDWORDValue("_STARTING_PORT", port));
    EXPECT_EQ(port, 8061u);
}

}  // namespace
