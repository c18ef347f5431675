// The rig's real peers: each relays to the origin byte for byte, and none
// is left running once its rig is gone, whether the test ends normally,
// throws, or the test program dies.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "rig/LoopbackClient.h"
#include "rig/LoopbackRig.h"
#include "rig/PeerProcess.h"
#include "support/TempRoot.h"

namespace {
using namespace std::chrono_literals;
using kvtest::LoopbackRig;
using kvtest::Peer;

// Tests use root() from RootedTest as the folder for peer logs and the groups file, and the helper
// program puts its rig's temporary folder there too.
class LoopbackRigTest : public kvtest::RootedTest {};

// Waits (bounded) until no process of the group is left, reaping the
// members that came to this process as orphans.
bool GroupGone(pid_t group, std::chrono::milliseconds limit = 5s) {
    // Each pass first reaps, without blocking, every exited member that is this process's child,
    // then checks the deadline, so the last check before giving up comes after a reap.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (kvtest::ProcessGroupExists(group)) {
        while (::waitpid(-group, nullptr, WNOHANG) > 0) {
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Seven proxy rows times two files make fourteen fetches; the 1-byte and 300000-byte files test
// both a minimal body and one far larger than a single read, and SCOPED_TRACE names the row and
// file in any failure.
TEST_F(LoopbackRigTest, EveryPeerRelaysARequestToTheOriginByteExact) {
    LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{"one.bin", 1}, {"large.bin", 300000}});
    const std::string tinyproxy = "http://" + rig.StartTinyproxy().Address();
    const std::string dante = rig.StartDante().Address();
    const std::string microsocks = rig.StartMicrosocks().Address();
    const std::string ncat = "http://" + rig.StartNcatHttp().Address();

    struct Row {
        const char* name;
        std::vector<std::string> proxy;
    };
    const std::vector<Row> rows = {
        {"tinyproxy, plain request", {"--proxy", tinyproxy}},
        {"tinyproxy, CONNECT", {"--proxytunnel", "--proxy", tinyproxy}},
        {"dante, SOCKS4", {"--socks4", dante}},
        {"dante, SOCKS5", {"--socks5-hostname", dante}},
        {"microsocks, SOCKS5", {"--socks5-hostname", microsocks}},
        {"ncat, plain request", {"--proxy", ncat}},
        {"ncat, CONNECT", {"--proxytunnel", "--proxy", ncat}},
    };
    for (const Row& row : rows) {
        for (const char* file : {"one.bin", "large.bin"}) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << file);
            std::vector<std::string> args = row.proxy;
            args.push_back(origin.Url(file));
            const kvtest::CurlResult got = rig.Curl(args);
            EXPECT_EQ(got.exitCode, 0) << got.log;
            // The sizes are compared first so a short body shows its length; the body itself goes
            // through EXPECT_TRUE so a mismatch does not print 300000 bytes.
            EXPECT_EQ(got.body.size(), origin.Content(file).size());
            EXPECT_TRUE(got.body == origin.Content(file));
        }
    }
}

TEST_F(LoopbackRigTest, TinyproxyRefusesConnectToPortsOutsideItsList) {
    LoopbackRig rig;
    const kvtest::Origin& origin = rig.StartOrigin({{"page.bin", 10}});
    // Only port 443 is allowed for CONNECT, so a CONNECT to the origin's port must be answered
    // with 403.
    const Peer& restricted = rig.StartTinyproxy({.connectPorts = {443}});
    kvtest::LoopbackClient client;
    ASSERT_TRUE(client.Connect(restricted.port()));
    ASSERT_TRUE(client.SendAll("CONNECT 127.0.0.1:" + std::to_string(origin.port()) + " HTTP/1.1\r\n\r\n"));
    // rfind from position 0 returns 0 only if the whole reply starts with the 403 status line.
    EXPECT_EQ(client.ReadUntilClosed(5s).rfind("HTTP/1.1 403 ", 0), 0u);
}

// The rig lives inside EXPECT_THROW's statement, so its destructor runs while the exception
// unwinds; the group ids are copied out first because the rig is gone afterwards.
TEST_F(LoopbackRigTest, NoPeerOutlivesItsRigEvenWhenTheTestThrows) {
    std::vector<pid_t> groups;
    kvtest::LoopbackClient tunnel;
    kvtest::LoopbackClient socks;
    EXPECT_THROW(
        {
            LoopbackRig rig;
            const kvtest::Origin& origin = rig.StartOrigin({{"page.bin", 10}});
            rig.StartTinyproxy();
            const Peer& dante = rig.StartDante();
            rig.StartMicrosocks();
            const Peer& ncat = rig.StartNcatHttp();
            groups = rig.ProcessGroups();
            // Connections in progress keep the peers' helper processes busy.
            ASSERT_TRUE(tunnel.Connect(ncat.port()));
            ASSERT_TRUE(tunnel.SendAll("CONNECT 127.0.0.1:" + std::to_string(origin.port()) +
                                       " HTTP/1.1\r\n\r\n"));
            std::string reply;
            ASSERT_EQ(tunnel.ReadSome(reply, 5s), kvtest::LoopbackClient::Read::Data);
            ASSERT_TRUE(socks.Connect(dante.port()));
            ASSERT_TRUE(socks.SendAll(std::string("\x05\x01\x00", 3)));
            ASSERT_EQ(socks.ReadSome(reply, 5s), kvtest::LoopbackClient::Read::Data);
            for (const pid_t group : groups) {
                // Every group is confirmed alive just before the throw, so their absence
                // afterwards can only come from the rig's teardown.
                ASSERT_TRUE(kvtest::ProcessGroupExists(group));
            }
            throw std::runtime_error("a test that fails half-way");
        },
        std::runtime_error);
    // One group per started server, the origin included: five here, and three for the helper's
    // origin, dante and ncat.
    ASSERT_EQ(groups.size(), 5u);
    for (const pid_t group : groups) {
        // There is no wait here: the groups must already be gone by the time the rig's destructor
        // has returned.
        EXPECT_FALSE(kvtest::ProcessGroupExists(group)) << group;
    }
}

TEST_F(LoopbackRigTest, PeersDieWithTheTestProgram) {
    // A copy of this program starts peers, notes their groups and kills
    // itself; the peers must follow it.
    const std::filesystem::path groupsFile = root() / "groups.txt";
    // /proc/self/exe starts this same test binary again; main sees the flag and runs
    // StartPeersAndDie instead of the tests.
    kvtest::PeerProcess helper("/proc/self/exe", {"--start-peers-and-die", groupsFile.string()},
                               root() / "helper.log");
    // 128 + SIGKILL is the shell-style status for a process ended by that signal, so the helper
    // must have died by its own raise and not returned.
    ASSERT_EQ(helper.WaitExit(60s), 128 + SIGKILL) << helper.Log();
    std::ifstream in(groupsFile);
    std::vector<pid_t> groups;
    for (pid_t group; in >> group;) {
        groups.push_back(group);
    }
    ASSERT_EQ(groups.size(), 3u) << helper.Log();
    for (const pid_t group : groups) {
        // Nothing tears these groups down but their own reaction to the helper's death, so each
        // gets a bounded wait instead of an immediate check.
        EXPECT_TRUE(GroupGone(group)) << group;
    }
    // The folder the killed rig could not remove is inside the test's root,
    // not left behind in the shared temporary folder.
    int rigFolders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root())) {
        // Only entries whose names begin with "kvrig-" are counted; exactly one is expected, from
        // the killed helper, whose TMPDIR pointed at root().
        rigFolders += entry.path().filename().string().starts_with("kvrig-") ? 1 : 0;
    }
    EXPECT_EQ(rigFolders, 1);
}

TEST_F(LoopbackRigTest, WaitingForAPeerToListenIsBounded) {
    // Nothing listens on this free port, and neither sleep nor false will open it.
    const std::uint16_t port = kvtest::FreeLoopbackPort();
    kvtest::PeerProcess silent("sleep", {"30"}, root() / "sleep.log");
    // sleep lives 30 s, so the 200 ms limit must be what ends the wait, and the process is still
    // running afterwards.
    EXPECT_FALSE(silent.WaitListening(port, 200ms));
    EXPECT_TRUE(silent.Running());
    silent.Stop();
    // The child's pid is checked as a process group id, so Stop must have ended that whole group.
    EXPECT_FALSE(kvtest::ProcessGroupExists(silent.pid()));

    kvtest::PeerProcess failing("false", {}, root() / "false.log");
    // false exits at once with status 1 and never listens; WaitExit afterwards still reports that
    // status.
    EXPECT_FALSE(failing.WaitListening(port, 30s));
    EXPECT_EQ(failing.WaitExit(1s), 1);
}

TEST_F(LoopbackRigTest, ReportsAPeerThatCannotStart) {
    // A program that cannot be found must surface as a runtime_error from the constructor.
    EXPECT_THROW(kvtest::PeerProcess("kv-no-such-program", {}, root() / "none.log"), std::runtime_error);
}

}  // namespace

// The helper side of PeersDieWithTheTestProgram.
int StartPeersAndDie(const char* groupsFile) {
    // The rig is never destroyed: the program dies with its peers running.
    // Its folder goes with the test's root instead.
    ::setenv("TMPDIR", std::filesystem::path(groupsFile).parent_path().c_str(), 1);
    // SIGKILL below ends the program before this rig is destroyed, so its peers and folder are
    // left for the parent test to check.
    LoopbackRig rig;
    rig.StartOrigin({{"page.bin", 10}});
    rig.StartDante();
    rig.StartNcatHttp();
    std::ofstream out(groupsFile);
    for (const pid_t group : rig.ProcessGroups()) {
        out << group << "\n";
    }
    // Closed explicitly so the group ids reach the file before SIGKILL, which runs no destructors.
    out.close();
    ::raise(SIGKILL);
    // raise(SIGKILL) does not return, so this line only satisfies the return type.
    return 1;
}

int main(int argc, char** argv) {
    // Only exactly these two arguments select the helper; any other command line runs the tests.
    if (argc == 3 && std::string(argv[1]) == "--start-peers-and-die") {
        return StartPeersAndDie(argv[2]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
