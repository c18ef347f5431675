/*
 * Tests the toolbar's text formatting, its item layout, and toolbar models driven end to end. In
 * the end-to-end tests a real client connects over loopback to a FakeEngine, which sends status
 * and total notices built from raw bytes and reads back the requests that the toolbar's buttons
 * write. The fixture owns the engine, the shared client and every model it makes. It counts the
 * models' change callbacks so that a notice can be awaited instead of slept on. Messages reach a
 * model only while the test pumps them, so every wait goes through PumpUntil or PumpFor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakeEngine.h"
#include "platform/Process.h"
#include "support/MessagePump.h"
#include "support/ScopedLocale.h"
#include "support/TempRoot.h"
#include "toolbar/BandMessages.h"
#include "toolbar/CKVToolBarModel.h"
#include "toolbar/ToolBarIds.h"
#include "toolbar/ToolBarLayout.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace toolbar_ids;
using tbtest::FakeEngine;
using Bytes = std::vector<std::uint8_t>;

// Four two-byte requests, the bytes a fresh connection writes first; they are compared whole after
// an Accept whose queries nothing else has read.
const Bytes kQueries = {0, 10, 0, 11, 0, 12, 0, 3};
// Upper bound for each PumpUntil, so a wait that never comes true fails its assertion instead of
// hanging the run.
constexpr int kPumpLimitMs = 5000;

// A five-byte status notice: tag 13, the status byte, then three zero bytes.
Bytes Status(std::uint8_t value) { return {13, value, 0, 0, 0}; }
// A received-total notice: tag 14, then the total as four little-endian bytes; for example, 5000
// gives 14, 136, 19, 0, 0.
Bytes Received(std::uint32_t total) {
    return {14, std::uint8_t(total), std::uint8_t(total >> 8), std::uint8_t(total >> 16), std::uint8_t(total >> 24)};
}
// Same layout as Received, with the tag changed to 15.
Bytes Sent(std::uint32_t total) {
    Bytes b = Received(total);
    b[0] = 15;
    return b;
}

// Past 32 bits a total reads in gigabytes, then terabytes, not in ever
// longer megabytes.
TEST(ToolBarTextTest, TotalsReadInBytesKilobytesMegabytesAndPast32BitsGigabytes) {
    // Traced through the cases: bytes and kilobytes step up only past 1024, so 1024 reads "1024.0
    // B" and 1025 reads "1.0 KB"; below 2^32 the unit stops at megabytes, so 0xFFFFFFFF reads
    // "4096.0 MB"; 4 * kG is the first value in gigabytes, and terabytes start past 1024 GB.
    constexpr std::uint64_t kG = std::uint64_t{1} << 30;
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0.0 B"},         {1024, "1024.0 B"},        {1025, "1.0 KB"},        {1536, "1.5 KB"},
        {1048576, "1024.0 KB"}, {1048577, "1.0 MB"}, {0xFFFFFFFFu, "4096.0 MB"}, {4 * kG, "4.0 GB"},
        {5 * kG + kG / 2, "5.5 GB"}, {1024 * kG, "1024.0 GB"}, {1536 * kG, "1.5 TB"},
    };
    for (const auto& [total, text] : cases) EXPECT_EQ(CKVToolBarModel::TotalText(total), text) << total;
    // The band lives in the browser, under the user's locale: still a point.
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        for (const auto& [total, text] : cases) EXPECT_EQ(CKVToolBarModel::TotalText(total), text) << total;
    }
}

TEST(ToolBarTextTest, AnimationCountersMapToFramePictures) {
    // Counters 0 to 9 pick pictures 329 to 338, and counter 10 picks 328.
    EXPECT_EQ(CKVToolBarModel::FramePicture(0), 329);
    EXPECT_EQ(CKVToolBarModel::FramePicture(9), 338);
    EXPECT_EQ(CKVToolBarModel::FramePicture(10), 328);
}

TEST(ToolBarLayoutTest, ItemsFollowEachOtherFromTheOrigin) {
    struct Expected {
        int id;
        int x;
        int y;
        int width;
        int height;
    };
    // Origin (10, 0): separators keep 4 px on each side; labels sit 7 px
    // lower and end at y 20, everything else at y 22.
    const std::vector<Expected> expected = {
        {kCmdLogo, 10, 0, 81, 22},          {kEngineStart, 91, 0, 24, 22},   {kSeparator1, 119, 0, 3, 22},
        {kIncomingOn, 126, 0, 85, 22},      {kSeparator2, 215, 0, 3, 22},    {kOutgoingOn, 222, 0, 93, 22},
        {kSeparator3, 319, 0, 3, 22},       {kPrivacyOn, 326, 0, 58, 22},    {kSeparator4, 388, 0, 3, 22},
        {kCmdReceivedIcon, 395, 0, 63, 22}, {kCmdReceivedAnimation, 458, 0, 51, 22},
        {kReceivedLabel, 509, 7, 40, 13},   {kCmdSentIcon, 549, 0, 63, 22},  {kCmdSentAnimation, 612, 0, 51, 22},
        {kSentLabel, 663, 7, 40, 13},
    };
    // The default CKVDeskInfo yields all 15 items, switches included. Each x follows from the item
    // before it: the logo at 10 + 81 = 91 gives the engine button, 91 + 24 + 4 = 119 gives the
    // first separator, and 119 + 3 + 4 = 126 gives the item after it.
    const auto items = ToolBarLayout(10, 0, CKVDeskInfo{});
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, expected[i].id) << i;
        EXPECT_EQ(items[i].x, expected[i].x) << i;
        EXPECT_EQ(items[i].y, expected[i].y) << i;
        EXPECT_EQ(items[i].width, expected[i].width) << i;
        EXPECT_EQ(items[i].height, expected[i].height) << i;
    }
    // The engine button carries a second picture id, and it sends kCmdEngine rather than its own
    // id.
    EXPECT_EQ(items[1].altId, kEngineStop);
    EXPECT_EQ(items[1].command, kCmdEngine);
}

// Labels that need more than 40 x 13 to show "4096.0 MB" grow to the right
// and upwards from their bottom line; what follows a label moves on.
TEST(ToolBarLayoutTest, TotalsLabelsGrowToWhatTheirTextNeeds) {
    // Worked case: a need of 58 x 15 makes the label 58 wide and 15 tall, so its top is 20 - 15 =
    // 5, and every item after it moves right by 58 - 40 = 18.
    const auto fitted = ToolBarLayout(10, 0, CKVDeskInfo{}, ToolBarLabelSize{58, 15});
    const auto spec = ToolBarLayout(10, 0, CKVDeskInfo{});
    ASSERT_EQ(fitted.size(), spec.size());
    const auto at = [](const std::vector<ToolBarItem>& items, int id) {
        return *std::find_if(items.begin(), items.end(), [id](const ToolBarItem& item) { return item.id == id; });
    };
    const ToolBarItem received = at(fitted, kReceivedLabel);
    EXPECT_EQ(received.x, at(spec, kReceivedLabel).x);
    EXPECT_EQ(received.width, 58);
    EXPECT_EQ(received.y, 5);
    EXPECT_EQ(received.y + received.height, 20) << "the bottom line stays";
    EXPECT_EQ(at(fitted, kCmdSentIcon).x, at(spec, kCmdSentIcon).x + 18);
    EXPECT_EQ(at(fitted, kSentLabel).width, 58);
    // Smaller needs keep the table's size.
    const auto small = ToolBarLayout(10, 0, CKVDeskInfo{}, ToolBarLabelSize{20, 9});
    EXPECT_EQ(at(small, kSentLabel).x, at(spec, kSentLabel).x);
    EXPECT_EQ(at(small, kSentLabel).width, 40);
    EXPECT_EQ(at(small, kSentLabel).y, 7);
}

TEST(ToolBarLayoutTest, SwitchesAppearOnlyWhenOffered) {
    CKVDeskInfo info;
    info.mEnableFilterSwitches = false;
    info.mEnablePrivacySwitch = false;
    // Origin (0, 2) without switches leaves 9 items: the logo, the engine button, one separator,
    // then an icon, animation and label for each direction. The received icon sits at 81 + 24 + 4
    // + 3 + 4 = 116 and is 20 tall, and the received label is at 2 + 7 = 9.
    const auto items = ToolBarLayout(0, 2, info);
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[2].id, kSeparator1);
    EXPECT_EQ(items[3].id, kCmdReceivedIcon);
    EXPECT_EQ(items[3].x, 81 + 24 + 11);
    EXPECT_EQ(items[3].height, 20);
    EXPECT_EQ(items[5].y, 9);
}

// A toolbar model on the test thread with the real client talking to a
// fake engine on loopback.
class ToolBarModelTest : public kvtest::RootedTest {
protected:
    // The client looks for a panel of a name of this test's own, so a
    // control panel running elsewhere on the machine changes nothing here.
    ToolBarModelTest() {
        // Points the client at this fixture's FakeEngine through the port variable; the overwrite
        // flag replaces any value already in the environment.
        setenv("KAVELIN_TOOLBAR_PORT", std::to_string(engine_.port()).c_str(), 1);
        client_->SetPanelProgram(root() / "panel", PanelName());
    }
    ~ToolBarModelTest() override {
        // Models go first because each holds a reference to *client_, so the client must outlive
        // them.
        models_.clear();
        client_.reset();
        // Panel copies that a test launched are killed outright, so none outlives the test.
        for (const platform::DWORD id : started_) ::kill(static_cast<pid_t>(id), SIGKILL);
        unsetenv("KAVELIN_TOOLBAR_PORT");
        unsetenv("KVTEST_PANEL_MARKER");
    }

    // Each model attaches to the shared client and bumps changes_ on every change it reports;
    // Notice waits on that count.
    CKVToolBarModel& AddToolBar() {
        models_.push_back(std::make_unique<CKVToolBarModel>(*client_));
        CKVToolBarModel& model = *models_.back();
        model.SetChangeHandler([this] { ++changes_; });
        EXPECT_TRUE(model.Attach());
        return model;
    }

    // A new connection and its queries.
    void AcceptWithQueries() {
        ASSERT_TRUE(engine_.Accept());
        EXPECT_TRUE(tbtest::ReadsStateQueries(engine_));
        // The link-lost of the attempt was posted before the connection.
        kvtest::PumpFor(1);
    }

    // One toolbar, connected, its queries read.
    CKVToolBarModel& Connected() {
        CKVToolBarModel& model = AddToolBar();
        AcceptWithQueries();
        return model;
    }

    // Waits until this notice raises at least one change callback. A notice that changes nothing
    // would fail here after kPumpLimitMs, so the tests send such notices with engine_.Send and a
    // fixed PumpFor instead.
    void Notice(const Bytes& notice) {
        const int before = changes_;
        ASSERT_TRUE(engine_.Send(notice));
        ASSERT_TRUE(kvtest::PumpUntil([&] { return changes_ > before; }, kPumpLimitMs));
        // And what the toolbar posted itself on the way.
        kvtest::PumpFor(5);
    }

    void Click(CKVToolBarModel& model, int command) {
        // The command travels as the message's first parameter; 20 ms of pumping lets the model
        // handle it and write any request to the engine.
        ASSERT_TRUE(platform::PostMessage(model.hwnd(), WM_BAND_BUTTON, command, 0));
        kvtest::PumpFor(20);
    }

    // The pid makes the name unique to this test process.
    static std::string PanelName() { return "kvbar" + std::to_string(::getpid()); }

    // The panel stand-in, under the given name, where the client looks.
    fs::path PanelProgram(const std::string& name = PanelName()) {
        const fs::path folder = root() / "panel";
        fs::create_directories(folder);
        const fs::path program = folder / name;
        // Copies the stub binary under the requested name, replacing any earlier copy. The marker
        // path is passed through the environment, and AProcessOfAnotherNameIsNoRunningPanel waits
        // for that file before it checks for a running panel.
        fs::copy_file(KV_PANEL_STUB, program, fs::copy_options::overwrite_existing);
        setenv("KVTEST_PANEL_MARKER", (root() / "marker").c_str(), 1);
        return program;
    }

    FakeEngine engine_;
    // Shared by all models of a test; as the last two tests check, closing the last model stops it
    // and the next Attach starts it again.
    std::unique_ptr<CToolbarClnt> client_ = std::make_unique<CToolbarClnt>();
    std::vector<std::unique_ptr<CKVToolBarModel>> models_;
    // Ids of launched panel copies, killed in the destructor.
    std::vector<platform::DWORD> started_;
    int changes_ = 0;
};

TEST_F(ToolBarModelTest, NoticesDriveTheShownState) {
    CKVToolBarModel& model = Connected();
    EXPECT_FALSE(model.connected());  // no control panel runs
    struct Step {
        std::uint8_t status;
        bool connected;
        int running, incoming, outgoing, privacy;
    };
    // Each row is a status byte and the state expected after it. For example, 5 sets outgoing, 7
    // adds incoming and 9 adds privacy; 6, 8 and 10 take outgoing, incoming and privacy back off;
    // 1 clears running; and 4 drops the connection and clears everything.
    const std::vector<Step> steps = {
        {0, true, 1, 0, 0, 0},  {5, true, 1, 0, 1, 0},  {7, true, 1, 1, 1, 0},  {9, true, 1, 1, 1, 1},
        {6, true, 1, 1, 0, 1},  {8, true, 1, 0, 0, 1},  {10, true, 1, 0, 0, 0}, {9, true, 1, 0, 0, 1},
        {1, true, 0, 0, 0, 1},  {0, true, 1, 0, 0, 1},  {4, false, 0, 0, 0, 0},
    };
    for (const Step& s : steps) {
        Notice(Status(s.status));
        EXPECT_EQ(model.connected(), s.connected) << int(s.status);
        EXPECT_EQ(model.running(), s.running) << int(s.status);
        EXPECT_EQ(model.incoming(), s.incoming) << int(s.status);
        EXPECT_EQ(model.outgoing(), s.outgoing) << int(s.status);
        EXPECT_EQ(model.privacy(), s.privacy) << int(s.status);
    }
    // Statuses 3 and 11 must raise no change at all, so they are sent raw and checked after a
    // fixed pump.
    const int before = changes_;
    ASSERT_TRUE(engine_.Send(Status(3)));
    ASSERT_TRUE(engine_.Send(Status(11)));
    kvtest::PumpFor(50);
    EXPECT_EQ(changes_, before);
}

TEST_F(ToolBarModelTest, TotalsShowOnlyWhileConnected) {
    CKVToolBarModel& model = Connected();
    EXPECT_EQ(model.ReceivedText(), "");
    ASSERT_TRUE(engine_.Send(Received(5000)));  // the panel check said not connected
    kvtest::PumpFor(50);
    EXPECT_EQ(model.ReceivedText(), "");
    // Once status 0 has marked the link connected, totals show: 1048577 is one byte past 1024 KB
    // and reads "1.0 MB", while 1024 stays in bytes.
    Notice(Status(0));
    Notice(Received(1048577));
    Notice(Sent(1024));
    EXPECT_EQ(model.ReceivedText(), "1.0 MB");
    EXPECT_EQ(model.SentText(), "1024.0 B");
    // After status 4, new totals are dropped and the last shown texts stay.
    Notice(Status(4));
    ASSERT_TRUE(engine_.Send(Received(7)));
    ASSERT_TRUE(engine_.Send(Sent(7)));
    kvtest::PumpFor(50);
    EXPECT_EQ(model.ReceivedText(), "1.0 MB");
    EXPECT_EQ(model.SentText(), "1024.0 B");
}

// After the link is lost the totals stay; the engine of the next link (a
// control panel started again) counts from its own start, so its first
// answer takes them away: blank until its totals come, or zero when it is
// stopped.
TEST_F(ToolBarModelTest, TotalsOfALostLinkGoWhenTheNextLinkAnswers) {
    CKVToolBarModel& model = Connected();
    struct Case {
        std::vector<std::uint8_t> states;
        std::string shown;
    };
    // Both cases run in turn on one model: the first ends on status 0 and leaves the totals blank,
    // and the second ends on status 1, which shows zero totals.
    const std::vector<Case> cases = {{{8, 6, 10, 0}, ""}, {{7, 5, 9, 1}, "0.0 B"}};
    for (const Case& c : cases) {
        Notice(Status(0));
        Notice(Received(5000000));
        Notice(Sent(6000000));
        // 5000000 bytes is about 4.77 MB, shown rounded as "4.8 MB".
        ASSERT_EQ(model.ReceivedText(), "4.8 MB");
        // Closing from the engine's side makes the model report the link as lost, while its totals
        // remain.
        engine_.CloseConnection();
        ASSERT_TRUE(kvtest::PumpUntil([&] { return !model.connected(); }, kPumpLimitMs));
        EXPECT_EQ(model.ReceivedText(), "4.8 MB");
        // The client reconnects on its own; the engine takes the new connection and reads its
        // opening queries.
        AcceptWithQueries();
        for (const std::uint8_t state : c.states) Notice(Status(state));
        EXPECT_TRUE(kvtest::PumpUntil(
            [&] { return model.ReceivedText() == c.shown && model.SentText() == c.shown; }, kPumpLimitMs))
            << model.ReceivedText() << " / " << model.SentText() << " after state " << int(c.states.back());
        EXPECT_TRUE(model.connected());
        // The new link also rewinds both animation counters to picture 329.
        EXPECT_EQ(model.ReceivedFrame(), 329);
        EXPECT_EQ(model.SentFrame(), 329);
    }
    // Totals from the new link show again as they arrive.
    Notice(Received(300));
    EXPECT_EQ(model.ReceivedText(), "300.0 B");
}

TEST_F(ToolBarModelTest, AnimationsStepByTheirOwnCountersAndStopRewindsThem) {
    CKVToolBarModel& model = Connected();
    EXPECT_EQ(model.ReceivedFrame(), 329);
    EXPECT_EQ(model.SentFrame(), 329);
    Notice(Status(0));
    std::vector<int> frames;
    // Eleven received notices step only the received counter: 330 up to 338, then 328, then back
    // to 329.
    for (int i = 0; i < 11; ++i) {
        Notice(Received(100 + i));
        frames.push_back(model.ReceivedFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{330, 331, 332, 333, 334, 335, 336, 337, 338, 328, 329}));
    EXPECT_EQ(model.SentFrame(), 329);
    Notice(Sent(1));
    EXPECT_EQ(model.SentFrame(), 330);
    // Stopped: the totals it posts to itself read zero and show frame 329.
    ASSERT_TRUE(engine_.Send(Status(1)));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return model.SentText() == "0.0 B" && model.ReceivedText() == "0.0 B"; },
                                  kPumpLimitMs));
    EXPECT_EQ(model.ReceivedFrame(), 329);
    EXPECT_EQ(model.SentFrame(), 329);
}

TEST_F(ToolBarModelTest, ButtonsAskForTheOppositeOfWhatIsShown) {
    CKVToolBarModel& model = Connected();
    Click(model, kCmdIncoming);
    Click(model, kCmdOutgoing);
    Click(model, kCmdPrivacy);
    // With nothing shown as on, the three switches send 0, 6, then 0, 4, then 0, 8.
    EXPECT_EQ(engine_.Read(6), (Bytes{0, 6, 0, 4, 0, 8}));
    // Nothing changes until the engine answers.
    EXPECT_EQ(model.incoming(), 0);
    // A repeated click sends the same request again, because the shown state is still unchanged.
    Click(model, kCmdIncoming);
    EXPECT_EQ(engine_.Read(2), (Bytes{0, 6}));
    // Once the statuses show all three switches on and the engine running, the same buttons send
    // the other request of each pair, and the engine button sends 0, 1.
    for (const std::uint8_t status : {0, 7, 5, 9}) Notice(Status(status));
    for (const int command : {kCmdIncoming, kCmdOutgoing, kCmdPrivacy, kCmdEngine}) Click(model, command);
    EXPECT_EQ(engine_.Read(8), (Bytes{0, 7, 0, 5, 0, 9, 0, 1}));
    // Icons, animations, separators and the logo send nothing.
    int logo = 0;
    // Of the four commands clicked next, only kCmdLogo reaches this handler.
    model.SetLogoHandler([&] { ++logo; });
    for (const int command : {kCmdLogo, kCmdReceivedIcon, kCmdSentAnimation, kSeparator2}) Click(model, command);
    EXPECT_EQ(logo, 1);
    EXPECT_TRUE(engine_.Read(1, 100ms).empty());
}

TEST_F(ToolBarModelTest, EngineButtonStartsAMissingPanelAndSendsNothingUntilReconnected) {
    const fs::path program = PanelProgram();
    // Points the client at the stub copy, so that with no panel running the engine button launches
    // this program.
    client_->SetPanelProgram(program.parent_path(), program.filename().string());
    CKVToolBarModel& model = Connected();
    Click(model, kCmdEngine);
    // Finds the launched copy by its executable name, so the destructor can kill it.
    for (const auto& p : platform::ProcessSnapshot()) {
        if (p.exeFile == program.filename().string()) started_.push_back(p.id);
    }
    ASSERT_FALSE(started_.empty());
    // Launching the panel makes the client drop its connection and connect again. The new
    // connection brings only the state queries and no start request.
    EXPECT_TRUE(engine_.SeesClose());
    ASSERT_TRUE(engine_.Accept());
    EXPECT_EQ(engine_.Read(kQueries.size()), kQueries);
    EXPECT_TRUE(engine_.Read(1, 100ms).empty());
    // Now a panel runs: the next click asks it to start the engine.
    Click(model, kCmdEngine);
    EXPECT_EQ(engine_.Read(2), (Bytes{0, 2}));
}

// Only a process of the client's own panel program counts as a running
// control panel.
TEST_F(ToolBarModelTest, AProcessOfAnotherNameIsNoRunningPanel) {
    const fs::path other = PanelProgram("KVDesk");
    // Launches the stub under another name; waiting for its marker file makes sure it runs before
    // the panel check.
    const platform::Process process = platform::StartProcess(other.string(), {}, other.parent_path());
    ASSERT_TRUE(process.IsValid());
    started_.push_back(process.id());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return fs::exists(root() / "marker"); }, kPumpLimitMs));
    EXPECT_FALSE(client_->IsPanelRunning());
    CKVToolBarModel& model = Connected();
    EXPECT_FALSE(model.connected());
    Click(model, kCmdEngine);
    EXPECT_TRUE(engine_.Read(2, 100ms).empty()) << "no start request to a panel that is not there";
}

TEST_F(ToolBarModelTest, TheLastToolBarToCloseStopsTheSharedClient) {
    AddToolBar();
    AcceptWithQueries();
    AddToolBar();
    EXPECT_EQ(engine_.Read(kQueries.size()), kQueries);  // the second window's queries
    EXPECT_EQ(CKVToolBarModel::LiveToolBars(), 2);
    // Closing one of two toolbars leaves the client running and the connection open.
    models_.front().reset();
    EXPECT_TRUE(client_->IsRunning());
    EXPECT_FALSE(engine_.SeesClose(100ms));
    models_.back().reset();
    EXPECT_FALSE(client_->IsRunning());
    EXPECT_TRUE(engine_.SeesClose());
    EXPECT_EQ(CKVToolBarModel::LiveToolBars(), 0);
}

TEST_F(ToolBarModelTest, AStoppedClientIsStartedAgainByTheNextToolBar) {
    AddToolBar();
    AcceptWithQueries();
    // Stopping the client directly closes its connection; a toolbar added afterwards attaches and
    // starts the client again.
    client_->Stop();
    EXPECT_TRUE(engine_.SeesClose());
    AddToolBar();
    AcceptWithQueries();
    EXPECT_TRUE(client_->IsRunning());
}

}  // namespace
