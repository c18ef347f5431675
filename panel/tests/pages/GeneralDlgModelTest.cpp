/*
 * Drives CGeneralDlgModel against a FakePageHost and checks three things: the view state the model
 * exposes through GetState, the working CSettings it edits, and the (modified, kind) pairs it
 * reports to the host. Tests fill the controls from stored values, then feed edits, preset
 * buttons, the custom button, port checks and start/stop presses. Some cases read the engine's
 * static settings under CBaseServer::mSettingsCS, either to see that filling pushes the firewall
 * flag there or that presets leave the engine untouched. Message boxes are caught by
 * MessageBoxRecorder and cleaner actions by RecordingCleanerActions, so their text and order can
 * be compared.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "FakePageHost.h"
#include "panel/pages/CGeneralDlgModel.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/tests/support/RecordingCleanerActions.h"
#include "relay/engine/CBaseServer.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using pagetest::FakePageHost;

using RecordingCleaner = paneltest::RecordingCleanerActions;

// Members are built in declaration order, so host_ exists before model_ is built on it; Privacy
// and General return references into the host's working copy, used both to set up and to check.
class GeneralDlgModelTest : public kvtest::RootedTest {
protected:
    CPrivacySettings& Privacy() { return *host_.settings.getPrivacySettings(); }
    CGnrlSettings& General() { return *host_.settings.getGeneralSettings(); }

    FakePageHost host_;
    CGeneralDlgModel model_{host_};
};

struct ServerTypeCase {
    platform::DWORD stored;
    int index;  // -1: no selection
    const char* tip;
};

// Each stored listener type maps to a list index and a tip; type 3 is not in the list, so it
// selects -1 with an empty tip. Every model in the loop shares host_, so modified collects over
// all five Init calls and must still be empty at the end.
TEST_F(GeneralDlgModelTest, ServerTypeListFollowsTheListenerTypeAndUnknownTypesSelectNothing) {
    const ServerTypeCase cases[] = {
        {6, 0, "Supports any protocol."},
        {2, 1, "This protocol is not supported by MIRC or KAZAA."},
        {4, 2, "This protocol is not supported by Internet Explorer, OPERA or KAZAA."},
        {5, 3, "This protocol is not supported by Internet Explorer or OPERA."},
        {3, -1, ""},
    };
    for (const ServerTypeCase& c : cases) {
        SCOPED_TRACE(c.stored);
        CGeneralDlgModel model(host_);
        Privacy().mListenerType = c.stored;
        model.Init();
        EXPECT_EQ(model.GetState().serverType, c.index);
        EXPECT_EQ(model.GetState().serverTypeTip, c.tip);
    }
    EXPECT_TRUE(host_.modified.empty()) << "filling marks nothing modified";
}

TEST_F(GeneralDlgModelTest, FillingShowsTheWorkingCopyAndTellsTheEngineAboutTheFirewall) {
    // Types 2 to 5 map to indexes 0 to 3; type 9 is unknown and falls back to index 0.
    const std::pair<platform::DWORD, int> firewallTypes[] = {{2, 0}, {3, 1}, {4, 2}, {5, 3}, {9, 0}};
    for (auto [type, index] : firewallTypes) {
        General().setFireWallType(type);
        model_.FillControls();
        EXPECT_EQ(model_.GetState().firewallType, index) << type;
    }
    Privacy().mListenerPort = 8123;
    General().setBehindFireWall(true);
    General().setFireWallIP("10.1.2.3");
    General().setFireWallPort(3128);
    General().setIsBallonShow(1);
    General().setProtectionLevel(3);
    host_.settings.getSysConfig()->setLaunchAtStartup(true);
    // After filling, the state mirrors each stored value: the port as text, the firewall flag
    // enabling its controls, tray and autostart as booleans, and protection level 3 selecting the
    // minimum button.
    model_.FillControls();
    const auto& s = model_.GetState();
    EXPECT_EQ(s.serverPort, "8123");
    EXPECT_TRUE(s.firewall);
    EXPECT_TRUE(s.firewallControlsEnabled);
    EXPECT_EQ(s.firewallIP, "10.1.2.3");
    EXPECT_EQ(s.firewallPort, "3128");
    EXPECT_TRUE(s.trayNotifications);
    EXPECT_TRUE(s.autostart);
    EXPECT_EQ(s.levelButton, IDC_LEVEL_MINIMUM);
    {
        // Filling also copies the behind-firewall flag into the engine's static chain settings,
        // read here under the same lock the engine's settings are guarded by.
        std::lock_guard lock(CBaseServer::mSettingsCS);
        EXPECT_TRUE(CBaseServer::mChainSettings.IsBehindFireWall());
    }
    General().setBehindFireWall(false);
    // Level 7 matches no level button, so levelButton falls back to 0; turning the firewall off
    // disables its controls.
    General().setProtectionLevel(7);
    model_.FillControls();
    EXPECT_FALSE(model_.GetState().firewallControlsEnabled);
    EXPECT_EQ(model_.GetState().levelButton, 0);
    std::lock_guard lock(CBaseServer::mSettingsCS);
    EXPECT_FALSE(CBaseServer::mChainSettings.IsBehindFireWall());
}

TEST_F(GeneralDlgModelTest, EditsWriteTheWorkingCopyAndMarkItModified) {
    model_.Init();
    // Port text is read as its leading number: "9000x" gives 9000, and text with no leading digits
    // gives 0.
    model_.OnServerPortChanged("9000x");
    EXPECT_EQ(Privacy().mListenerPort, 9000u);
    model_.OnServerPortChanged("abc");
    EXPECT_EQ(Privacy().mListenerPort, 0u) << "non-numbers give 0";
    // Index 3 stores listener type 5, as in the first test's table; index 4 is past the four
    // entries and leaves the stored type alone.
    model_.OnServerTypeChanged(3);
    EXPECT_EQ(Privacy().mListenerType, 5u);
    model_.OnServerTypeChanged(4);
    EXPECT_EQ(Privacy().mListenerType, 5u) << "an index past the list changes nothing";
    model_.OnFirewallClicked(true);
    EXPECT_TRUE(General().getBehindFireWall());
    EXPECT_TRUE(model_.GetState().firewallControlsEnabled);
    model_.OnFirewallIPChanged("192.168.0.9");
    EXPECT_STREQ(General().getFireWallIP(), "192.168.0.9");
    model_.OnFirewallPortChanged("1080");
    EXPECT_EQ(General().getFireWallPort(), 1080u);
    model_.OnFirewallTypeChanged(1);
    EXPECT_EQ(General().getFireWallType(), 3u);
    model_.OnAutostartClicked(true);
    EXPECT_TRUE(host_.settings.getSysConfig()->getLaunchAtStartup());
    // The nine edits above each report (true, 5), the out-of-range type change included, while
    // Init reported nothing.
    ASSERT_EQ(host_.modified.size(), 9u);
    for (auto [modified, kind] : host_.modified) {
        EXPECT_TRUE(modified);
        EXPECT_EQ(kind, 5);
    }
    // The tray box reports kind 0, unlike the kind 5 of the other edits on this page.
    model_.OnTrayClicked(true);
    EXPECT_EQ(General().getIsBallonShow(), 1u);
    EXPECT_EQ(host_.modified.back(), std::make_pair(true, 0)) << "tray notices are an ordinary change";
}

TEST_F(GeneralDlgModelTest, SwitchingTheFirewallOnStoresTheTypeTheListShows) {
    // A type never stored (0) or stored out of the list shows as HTTP.
    const std::pair<platform::DWORD, platform::DWORD> storedAndShown[] = {{0, 2}, {9, 2}, {2, 2}, {4, 4}, {5, 5}};
    for (auto [stored, shown] : storedAndShown) {
        SCOPED_TRACE(stored);
        // Each round first turns the firewall off and refills, so switching it on stores the type
        // at the shown index: e.g. stored 9 shows index 0, and the click then stores 2.
        General().setBehindFireWall(false);
        General().setFireWallType(stored);
        model_.FillControls();
        model_.OnFirewallClicked(true);
        EXPECT_EQ(General().getFireWallType(), shown);
    }
}

TEST_F(GeneralDlgModelTest, PresetsReplaceTheirFieldsInTheWorkingCopyOnly) {
    // Pairs a button handler with the CSettings method that sets the same protection fields, the
    // level it stores and reports as the modified kind, and the button it selects.
    struct Preset {
        void (CGeneralDlgModel::*press)(ICleanerActions&);
        void (CSettings::*apply)();
        int kind;
        int button;
    };
    const Preset presets[] = {
        {&CGeneralDlgModel::OnMaximum, &CSettings::SetToMaximumProtection, 1, IDC_LEVEL_MAXIMUM},
        {&CGeneralDlgModel::OnDefault, &CSettings::SetToMediumProtection, 2, IDC_LEVEL_DEFAULT},
        {&CGeneralDlgModel::OnMinimum, &CSettings::SetToMinimumProtection, 3, IDC_LEVEL_MINIMUM},
    };
    // Snapshot of the engine's settings, compared after all three presets to show they changed
    // only the host's working copy.
    const CSettings engineBefore = CBaseServer::GetSettings();
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.kind);
        // Both fields are reset each round so the expected copy, taken from the same start,
        // predicts exactly what the preset changes.
        host_.settings.getPrivacySettings()->mEnableIPShielding = 7;
        host_.settings.getGeneralSettings()->setIsBallonShow(0);
        // The expected copy gets the level and then the preset's CSettings method, building the
        // result without the model.
        CSettings expected = host_.settings;
        expected.getGeneralSettings()->setProtectionLevel(static_cast<platform::DWORD>(p.kind));
        (expected.*p.apply)();
        RecordingCleaner cleaner;
        (model_.*p.press)(cleaner);
        EXPECT_EQ(host_.modified.back(), std::make_pair(true, p.kind));
        EXPECT_EQ(Privacy().mEnableIPShielding, expected.getPrivacySettings()->mEnableIPShielding);
        EXPECT_EQ(General().getIsBallonShow(), expected.getGeneralSettings()->getIsBallonShow());
        EXPECT_EQ(General().getProtectionLevel(), static_cast<platform::DWORD>(p.kind));
        EXPECT_EQ(model_.GetState().levelButton, p.button);
        EXPECT_EQ(model_.GetState().trayNotifications, expected.getGeneralSettings()->getIsBallonShow() != 0);
    }
    const CSettings engineAfter = CBaseServer::GetSettings();
    EXPECT_EQ(engineAfter.getPrivacySettings()->mEnableIPShielding,
              engineBefore.getPrivacySettings()->mEnableIPShielding);
    EXPECT_EQ(engineAfter.getGeneralSettings()->getProtectionLevel(),
              engineBefore.getGeneralSettings()->getProtectionLevel());
}

// A preset that clears an auto-clean flag stops that cleaning the way the
// cleaner page's box does: the browser-close hooks are disarmed and the
// cleaner's log-on entry is removed. Left alone, the entry the wizard's
// "Clean at Windows startup" made went on cleaning at every log-on while
// the cleaner page showed the cleaning off.
TEST_F(GeneralDlgModelTest, PresetsThatClearAnAutoCleanFlagStopThatCleaning) {
    struct Case {
        const char* name;
        void (CGeneralDlgModel::*press)(ICleanerActions&);
        platform::DWORD browserExit;
        platform::DWORD windowsStart;
        std::vector<std::string> actions;
    };
    // Maximum clears only the log-on flag: with browser exit on it records nothing, with the
    // log-on flag on it removes the log-on entry. Default and minimum clear both, disarming the
    // hooks before removing the entry. A stored 2 or 3 counts as on, like 1.
    const Case cases[] = {
        {"MaximumClearsWindowsStart", &CGeneralDlgModel::OnMaximum, 0, 1, {"KVSweep -u"}},
        {"MaximumKeepsBrowserExitOn", &CGeneralDlgModel::OnMaximum, 1, 0, {}},
        {"DefaultClearsBoth", &CGeneralDlgModel::OnDefault, 1, 1, {"disarm", "KVSweep -u"}},
        {"MinimumClearsBoth", &CGeneralDlgModel::OnMinimum, 1, 1, {"disarm", "KVSweep -u"}},
        {"NothingWasOn", &CGeneralDlgModel::OnDefault, 0, 0, {}},
        {"AnyNonZeroCountsAsOn", &CGeneralDlgModel::OnMinimum, 2, 3, {"disarm", "KVSweep -u"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case keeps the cleanup flags and the modified log from carrying over
        // between rounds.
        FakePageHost host;
        CGeneralDlgModel model(host);
        CCleanupAdvanced& when = host.settings.getCleanupSettings()->mCleanupAdvanced;
        when.mBrowserExit = c.browserExit;
        when.mWindowsStart = c.windowsStart;
        model.Init();
        RecordingCleaner cleaner;
        (model.*c.press)(cleaner);
        EXPECT_EQ(cleaner.log, c.actions);
        EXPECT_EQ(when.mWindowsStart, 0u) << "every preset clears it";
    }
}

TEST_F(GeneralDlgModelTest, CustomKeepsEverySettingButTheLevel) {
    Privacy().mListenerPort = 8111;
    General().setProtectionLevel(1);
    model_.Init();
    // Custom stores level 4 and selects the custom button but, unlike the presets, leaves every
    // other field as it was.
    model_.OnCustom();
    EXPECT_EQ(General().getProtectionLevel(), 4u);
    EXPECT_EQ(Privacy().mListenerPort, 8111u);
    EXPECT_EQ(model_.GetState().levelButton, IDC_LEVEL_CUSTOM);
    EXPECT_EQ(host_.modified.back(), std::make_pair(true, 4));
}

// typed is the port text in the box when focus leaves; messages is the number of conflict boxes
// expected.
struct PortCheckCase {
    const char* name;
    bool behindFirewall;
    const char* firewallIP;
    platform::DWORD firewallPort;
    bool customProxy;
    const char* userIP;
    platform::DWORD userPort;
    const char* typed;
    int messages;
};

TEST_F(GeneralDlgModelTest, PortCheckResetsAPortTheFirewallOrCustomProxyUsesOnLoopback) {
    const PortCheckCase cases[] = {
        {"FirewallOnLoopback", true, "127.0.0.1", 8082, false, "127.0.0.1", 80, "8082", 1},
        {"FirewallElsewhere", true, "10.0.0.1", 8082, false, "127.0.0.1", 80, "8082", 0},
        {"NotBehindFirewall", false, "127.0.0.1", 8082, false, "127.0.0.1", 80, "8082", 0},
        {"ExactTextOnly", true, "127.0.0.1", 8082, false, "127.0.0.1", 80, "08082", 0},
        {"CustomProxyOnLoopback", false, "", 0, true, "127.0.0.1", 8082, "8082", 1},
        {"CustomProxyElsewhere", false, "", 0, true, "127.0.0.2", 8082, "8082", 0},
        {"BothConflict", true, "127.0.0.1", 8082, true, "127.0.0.1", 8082, "8082", 2},
    };
    for (const PortCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::MessageBoxRecorder boxes;
        FakePageHost host;
        CGeneralDlgModel model(host);
        CGnrlSettings& general = *host.settings.getGeneralSettings();
        CPrivacySettings& privacy = *host.settings.getPrivacySettings();
        general.setBehindFireWall(c.behindFirewall);
        general.setFireWallIP(c.firewallIP);
        general.setFireWallPort(c.firewallPort);
        privacy.mEnableIPShielding = c.customProxy ? 1 : 0;
        privacy.mEnableProxyChain = 0;
        privacy.mProxyBestChoice = 0;
        privacy.mUserIP = c.userIP;
        privacy.mUserPort = c.userPort;
        model.Init();
        model.OnServerPortChanged(c.typed);
        model.OnServerPortKillFocus();
        ASSERT_EQ(static_cast<int>(boxes.boxes().size()), c.messages);
        for (const auto& box : boxes.boxes()) {
            EXPECT_EQ(box.text, "This port is already used, please change the port number");
            EXPECT_EQ(box.caption, "Kavelin Professional Edition");
        }
        // A conflict resets both the shown text and the stored port to 0; without one the text
        // stays as typed.
        if (c.messages > 0) {
            EXPECT_EQ(model.GetState().serverPort, "0");
            EXPECT_EQ(privacy.mListenerPort, 0u);
        } else {
            EXPECT_EQ(model.GetState().serverPort, c.typed);
        }
    }
}

// OnStartStop stores the typed port, then starts only if the host reports the engine stopped and
// the port text is not empty; otherwise it stops. The button stays disabled until ShowServerState
// brings the engine's notice.
TEST_F(GeneralDlgModelTest, StartStopStartsOnlyAStoppedEngineWithAPortText) {
    model_.Init();
    EXPECT_EQ(model_.GetState().startStopTip, "Start server.");
    EXPECT_EQ(model_.GetState().startStopImage, IDR_START);
    model_.OnServerPortChanged("8090");
    // Cleared so that only the change OnStartStop itself reports is compared below.
    host_.modified.clear();
    model_.OnStartStop();
    EXPECT_EQ(host_.starts, 1);
    EXPECT_EQ(Privacy().mListenerPort, 8090u);
    EXPECT_FALSE(model_.GetState().startStopEnabled) << "the engine notice enables it again";
    EXPECT_EQ(model_.GetState().startStopTip, "Stop Server.");
    EXPECT_EQ(host_.modified, (std::vector<std::pair<bool, int>>{{true, 0}}));

    // The running notice re-enables the button, locks the server controls and swaps in the stop
    // images.
    model_.ShowServerState(true);
    EXPECT_TRUE(model_.GetState().startStopEnabled);
    EXPECT_FALSE(model_.GetState().serverControlsEnabled);
    EXPECT_EQ(model_.GetState().startStopImage, IDR_STOP);
    EXPECT_EQ(model_.GetState().startStopPushedImage, IDR_STOP_PUSHED);
    host_.running = true;
    model_.OnStartStop();
    EXPECT_EQ(host_.stops, 1);
    EXPECT_EQ(model_.GetState().startStopTip, "Start server.");

    host_.running = false;
    // With an empty port the model calls StopServer even though the host reports the engine
    // stopped.
    model_.OnServerPortChanged("");
    model_.OnStartStop();
    EXPECT_EQ(host_.starts, 1) << "an empty port stops instead of starting";
    EXPECT_EQ(host_.stops, 2);
}

}  // namespace
