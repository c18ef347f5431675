/*
 * Tests CMainDlgModel, the window-free logic behind the main window, by calling it directly. The
 * tests cover how the change kind recorded by SetModified decides whether Apply turns the level to
 * Custom, tab selection and the picture ids it yields, and the mapping from tab controls to pages.
 * They also cover how a press in the caption strip is classed by its coordinates, and CheckApply.
 * CheckApply inspects a CSettings copy and returns ok, the message to show, whether that message
 * needs the application's box, and the control the refusal concerns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/main/CMainDlgModel.h"
#include "panel/main/MainDlgIds.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/privacy/AdvancedPageIds.h"

namespace {

using Click = CMainDlgModel::Click;

TEST(MainDlgModelTest, ChangeKindStartsUnsetAndIsRecordedOnlyWithAChange) {
    CMainDlgModel model;
    // -1 means no change has been recorded yet. With no change, Apply turns nothing to Custom and
    // shows the plain Apply picture.
    EXPECT_EQ(model.ChangeKind(), -1);
    EXPECT_FALSE(model.ApplySetsCustomLevel());
    EXPECT_EQ(model.ApplyImage(), IDR_APPLY);

    // Kind 5 is the kind that no preset touches. It lights Apply without deciding the level.
    model.SetModified(true, 5);
    EXPECT_TRUE(model.IsModified());
    EXPECT_EQ(model.ApplyImage(), IDR_APPLY_MODIFIED);
    model.SetModified(false, 0);
    EXPECT_EQ(model.ChangeKind(), 5) << "clearing the flag keeps the last kind";
    EXPECT_EQ(model.ApplyImage(), IDR_APPLY);

    // Kind 0 is an ordinary change, so the next Apply turns the level to Custom.
    model.SetModified(true, 0);
    EXPECT_TRUE(model.ApplySetsCustomLevel());
}

// Apply names the level by the changes made since the last Apply: an
// ordinary change makes it Custom, a preset names its level, and a setting
// that no preset touches (kind 5) keeps whichever of those came before it.
TEST(MainDlgModelTest, ChangesSinceTheLastApplyDecideWhetherTheLevelBecomesCustom) {
    struct Row {
        std::vector<int> kinds;
        bool custom;
    };
    // The last kind other than 5 decides the result. For example, {0, 3, 5} gives false: 0 would
    // make Custom, 3 then names a preset level, and 5 keeps that. {2, 0} gives true because the
    // ordinary change comes last.
    const Row rows[] = {
        {{0}, true},       {{5}, false},       {{0, 5}, true},    {{5, 0}, true},    {{2, 5}, false},
        {{2, 0}, true},    {{0, 2}, false},    {{0, 5, 5}, true}, {{0, 3, 5}, false}, {{4, 5}, false},
        {{1, 0, 5}, true},
    };
    for (const Row& row : rows) {
        CMainDlgModel model;
        // Each row starts from a fresh model with preset kind 1 recorded and the flag cleared. A
        // row that opens with 5 therefore has a preset before it.
        model.SetModified(true, 1);
        model.SetModified(false, 0);
        for (const int kind : row.kinds) model.SetModified(true, kind);
        std::string trace;
        // The kinds are joined into one string so a failing row can be told apart in the output.
        for (const int kind : row.kinds) trace += std::to_string(kind) + " ";
        EXPECT_EQ(model.ApplySetsCustomLevel(), row.custom) << trace;
    }
}

TEST(MainDlgModelTest, TabsShowTheirSelectedPictureOnlyWhenCurrent) {
    CMainDlgModel model;
    // No tab is current until the first SelectTab.
    EXPECT_EQ(model.CurrentTab(), -1);
    ASSERT_TRUE(model.SelectTab(0));
    EXPECT_FALSE(model.SelectTab(0)) << "selecting the current tab changes nothing";
    // The picture ids depend only on whether a tab is current. Tab 0 gives 409 while current and
    // 416 once tab 4 has taken over.
    EXPECT_EQ(model.TabImage(0), 409u);
    EXPECT_EQ(model.TabImage(1), 418u);

    ASSERT_TRUE(model.SelectTabFromCommand(4));
    EXPECT_EQ(model.CurrentTab(), 4);
    EXPECT_EQ(model.TabImage(0), 416u);
    EXPECT_EQ(model.TabImage(4), 408u);
    EXPECT_FALSE(model.SelectTabFromCommand(4));
    // Index 5 lies past the five tabs the table below lists, so it is refused like a repeat of the
    // current tab.
    EXPECT_FALSE(model.SelectTabFromCommand(5));
}

TEST(MainDlgModelTest, TabControlsLeadToTheirPages) {
    const std::pair<int, int> controlToPage[] = {{IDC_TAB_GENERAL, 551}, {IDC_TAB_ADVANCED, 135},
                                                 {IDC_TAB_PROXY, 136},   {IDC_TAB_ACTIVITY, 137},
                                                 {IDC_TAB_HELP, 323}};
    const CMainDlgModel model;
    for (const auto& [control, page] : controlToPage) {
        // TabOfControl is static and returns an optional tab index. TabAt on that index gives the
        // entry whose page field is compared.
        const auto tab = CMainDlgModel::TabOfControl(control);
        ASSERT_TRUE(tab) << control;
        EXPECT_EQ(model.TabAt(*tab).page, page) << control;
    }
    // A control that is no tab yields an empty optional.
    EXPECT_FALSE(CMainDlgModel::TabOfControl(IDC_APPLY));
}

TEST(MainDlgModelTest, CaptionStripExitsHidesOrDrags) {
    struct Case {
        int x, y;
        Click click;
    };
    // These cases trace the strip's bounds. Exit needs x at least 540 and y at most 20. Hide needs
    // x from 500 to 535 within the same height. Columns 536 to 539, any y of 21 or more, and any x
    // below 500 drag.
    const Case cases[] = {
        {540, 20, Click::Exit},       {700, 0, Click::Exit},  {539, 20, Click::Drag}, {536, 5, Click::Drag},
        {535, 20, Click::HideToTray}, {500, 0, Click::HideToTray}, {499, 10, Click::Drag},
        {540, 21, Click::Drag},       {520, 21, Click::Drag}, {10, 10, Click::Drag},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMainDlgModel::ClickAt(c.x, c.y), c.click) << c.x << "," << c.y;
    }
}

// A working copy with the listener on 8082 and nothing in the way.
CSettings Listening() {
    CSettings settings;
    // 8082 is the listener port that the conflict cases below aim their firewall and proxy at.
    settings.getPrivacySettings()->mListenerPort = 8082;
    settings.getGeneralSettings()->setBehindFireWall(false);
    return settings;
}

// Shielding on with chaining and best choice off is the combination the cases treat as a custom
// proxy. The user address and port then take part in CheckApply.
void UseCustomProxy(CSettings& settings, const char* address, platform::DWORD port) {
    CPrivacySettings& privacy = *settings.getPrivacySettings();
    privacy.mEnableIPShielding = 1;
    privacy.mEnableProxyChain = 0;
    privacy.mProxyBestChoice = 0;
    privacy.mUserIP = address;
    privacy.mUserPort = port;
}

void UseFirewall(CSettings& settings, const char* address, platform::DWORD port) {
    settings.getGeneralSettings()->setBehindFireWall(true);
    settings.getGeneralSettings()->setFireWallIP(address);
    settings.getGeneralSettings()->setFireWallPort(port);
}

TEST(MainDlgModelTest, ApplyRefusesAddressesThatMeetTheListener) {
    const std::string portInUse = "This port is already used, please change the port number";
    const std::string same =
        "Please check that the IP and port number used for the firewall, custom proxy and server are not the same.";
    struct Case {
        const char* name;
        void (*adjust)(CSettings&);
        bool ok;
        std::string message;
        bool appBox;
    };
    // Only the firewall-equals-proxy case expects the application's own message box. The other
    // refusals come with appBox false.
    const Case cases[] = {
        {"nothing in the way", [](CSettings&) {}, true, "", false},
        {"firewall on the listener, no custom proxy", [](CSettings& s) { UseFirewall(s, "127.0.0.1", 8082); },
         false, portInUse, false},
        {"firewall elsewhere", [](CSettings& s) { UseFirewall(s, "127.0.0.2", 8082); }, true, "", false},
        {"custom proxy on the listener", [](CSettings& s) { UseCustomProxy(s, "127.0.0.1", 8082); }, false, same,
         false},
        {"firewall equals the custom proxy",
         [](CSettings& s) {
             // Both entries use the same address and port, away from the listener, so only their
             // equality with each other can cause the refusal.
             UseCustomProxy(s, "10.0.0.5", 3128);
             UseFirewall(s, "10.0.0.5", 3128);
         },
         false, same, true},
        {"a chain is no custom proxy",
         [](CSettings& s) {
             UseCustomProxy(s, "127.0.0.1", 8082);
             // Turning chaining on stops the user address from counting as a custom proxy. The
             // same address as the listener is then accepted.
             s.getPrivacySettings()->mEnableProxyChain = 1;
         },
         true, "", false},
        {"listener port zero", [](CSettings& s) { s.getPrivacySettings()->mListenerPort = 0; }, false,
         "The server port must be a number from 1 to 65535.", false},
        {"listener port above 65535", [](CSettings& s) { s.getPrivacySettings()->mListenerPort = 70000; }, false,
         "The server port must be a number from 1 to 65535.", false},
    };
    for (const Case& c : cases) {
        // Every case adjusts its own fresh copy, so no change carries over from one case to the
        // next.
        CSettings settings = Listening();
        c.adjust(settings);
        const auto check = CMainDlgModel::CheckApply(settings);
        EXPECT_EQ(check.ok, c.ok) << c.name;
        EXPECT_EQ(check.message, c.message) << c.name;
        EXPECT_EQ(check.appMessageBox, c.appBox) << c.name;
    }
}

// What the General and privacy pages let through their edits (digits and
// dots, any count of them) must be a port or an address before Apply
// stores it: the relay cannot use anything else, and a read would show
// another value.
TEST(MainDlgModelTest, ApplyRefusesPortsAndAddressesThatCannotWork) {
    const char* const listenerPort = "The server port must be a number from 1 to 65535.";
    const char* const firewallPort = "The firewall port must be a number from 1 to 65535.";
    const char* const firewallIp = "The firewall IP address must be four numbers from 0 to 255 separated by dots.";
    const char* const proxyPort = "The proxy port must be a number from 1 to 65535.";
    const char* const proxyIp = "The proxy IP address must be four numbers from 0 to 255 separated by dots.";
    struct Case {
        const char* name;
        void (*adjust)(CSettings&);
        // field holds the control id that a refusal points to, and 0 when Apply goes on.
        const char* message;  // nullptr when Apply goes on
        int field;
    };
    // The firewall port is checked even while the firewall is unused: 70000 is refused while 0 is
    // kept. The address of an unused firewall or proxy is not checked at all, as "999.1" and "1.2"
    // pass.
    const Case cases[] = {
        {"listener port from letters", [](CSettings& s) { s.getPrivacySettings()->mListenerPort = 0; }, listenerPort,
         IDC_SERVER_PORT},
        {"firewall in use", [](CSettings& s) { UseFirewall(s, "10.1.2.3", 3128); }, nullptr, 0},
        {"firewall at the edges", [](CSettings& s) { UseFirewall(s, "0.0.0.255", 65535); }, nullptr, 0},
        {"firewall port past 65535", [](CSettings& s) { UseFirewall(s, "10.1.2.3", 99999); }, firewallPort,
         IDC_FIREWALL_PORT},
        {"firewall port past 2^32 (saturated)", [](CSettings& s) { UseFirewall(s, "10.1.2.3", 2147483647); },
         firewallPort, IDC_FIREWALL_PORT},
        {"firewall port negative", [](CSettings& s) { UseFirewall(s, "10.1.2.3", 0xFFFFFFFFu); }, firewallPort,
         IDC_FIREWALL_PORT},
        {"firewall port empty", [](CSettings& s) { UseFirewall(s, "10.1.2.3", 0); }, firewallPort,
         IDC_FIREWALL_PORT},
        {"unused firewall keeps port 0", [](CSettings& s) { s.getGeneralSettings()->setFireWallPort(0); }, nullptr,
         0},
        {"unused firewall with a port past 65535",
         [](CSettings& s) { s.getGeneralSettings()->setFireWallPort(70000); }, firewallPort, IDC_FIREWALL_PORT},
        {"unused firewall with an odd address",
         [](CSettings& s) { s.getGeneralSettings()->setFireWallIP("999.1"); }, nullptr, 0},
        {"firewall address empty", [](CSettings& s) { UseFirewall(s, "", 3128); }, firewallIp, IDC_FIREWALL_IP},
        {"firewall address past 255", [](CSettings& s) { UseFirewall(s, "999.999.999.999", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address of three numbers", [](CSettings& s) { UseFirewall(s, "10.1.2", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address of five numbers", [](CSettings& s) { UseFirewall(s, "10.1.2.3.4", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address with an empty number", [](CSettings& s) { UseFirewall(s, "10..2.3", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address ending in a dot", [](CSettings& s) { UseFirewall(s, "10.1.2.3.", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address with a leading zero", [](CSettings& s) { UseFirewall(s, "10.01.2.3", 3128); },
         firewallIp, IDC_FIREWALL_IP},
        {"firewall address with four digits", [](CSettings& s) { UseFirewall(s, "1000.1.2.3", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address with a blank", [](CSettings& s) { UseFirewall(s, "10.1.2.3 ", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"firewall address as a name", [](CSettings& s) { UseFirewall(s, "proxy.example", 3128); }, firewallIp,
         IDC_FIREWALL_IP},
        {"custom proxy", [](CSettings& s) { UseCustomProxy(s, "10.9.8.7", 8080); }, nullptr, 0},
        {"custom proxy port 0", [](CSettings& s) { UseCustomProxy(s, "10.9.8.7", 0); }, proxyPort, IDC_USER_PORT},
        {"custom proxy port past 65535", [](CSettings& s) { UseCustomProxy(s, "10.9.8.7", 70000); }, proxyPort,
         IDC_USER_PORT},
        {"unused proxy port past 65535", [](CSettings& s) { s.getPrivacySettings()->mUserPort = 70000; }, proxyPort,
         IDC_USER_PORT},
        {"custom proxy address past 255", [](CSettings& s) { UseCustomProxy(s, "256.1.1.1", 8080); }, proxyIp,
         IDC_USER_IP},
        {"custom proxy address empty", [](CSettings& s) { UseCustomProxy(s, "", 8080); }, proxyIp, IDC_USER_IP},
        {"unused proxy address", [](CSettings& s) { s.getPrivacySettings()->mUserIP = "1.2"; }, nullptr, 0},
    };
    for (const Case& c : cases) {
        CSettings settings = Listening();
        c.adjust(settings);
        // The message is compared as a string, so a null message in the table stands for the empty
        // string CheckApply returns on success.
        const auto check = CMainDlgModel::CheckApply(settings);
        EXPECT_EQ(check.ok, c.message == nullptr) << c.name;
        EXPECT_EQ(check.message, c.message ? c.message : "") << c.name;
        EXPECT_EQ(check.field, c.field) << c.name;
    }
}

}  // namespace
