/*
 * Runs a real CMainDlg over the test host and drives it as a user and the engine would. The tests
 * send mouse events to controls or raw press and release on the screen, post engine notices to the
 * window's message window, and make switches through the filter-switch object. Checks read the
 * model, the pages that FakePages counts, the host's call log, recorded message boxes and what the
 * X server reports for the window. MainWindowTest shows the window in SetUp with listener port
 * 8082. MainWindowSavingTest uses the real engine and can make temporary-file writes fail.
 */
#include <gtest/gtest.h>


#include <algorithm>

#include "CXServer.h"
#include "ControlLayout.h"
#include "FakePage.h"
#include "GuiTest.h"
#include "MainDlgTest.h"
#include "RealInput.h"
#include "ScreenCheck.h"
#include "WindowManager.h"
#include "controls/CToolTipCtrlEx.h"
#include "panel/automation/CFilterSwitch.h"
#include "panel/main/CMainDlg.h"
#include "panel/main/MainDlgIds.h"
#include "panel/tray/CSystemTray.h"
#include "panel/tray/CTrayModel.h"
#include "relay/engine/EngineMessages.h"
#include "platform/SafeFile.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using coretest::FakePages;
using coretest::PageCounts;
using coretest::TestHost;

// Counts exact log entries, so "SendProxyStatusChange(7)" and "SendProxyStatusChange(6)" are told
// apart.
long Count(const std::vector<std::string>& log, const std::string& step) {
    return std::count(log.begin(), log.end(), step);
}

class MainWindowTest : public coretest::MainDlgTest {
protected:
    void SetUp() override {
        // The port is set before the window is shown, so the window starts from it, and the
        // firewall conflict test can aim at 8082.
        host_.GetSettings().getPrivacySettings()->mListenerPort = 8082;
        ShowMainWindow();
    }

    // x and y are client coordinates of the dialog, matching those CMainDlgModel::ClickAt classes.
    void PressAt(int x, int y) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(dialog_);
        down.m_x = x;
        down.m_y = y;
        dialog_->GetEventHandler()->ProcessEvent(down);
        // A press in the drag area can leave the mouse captured. It is released here so later
        // events reach the controls normally.
        if (dialog_->HasCapture()) dialog_->ReleaseMouse();
    }
    // Posted messages are handled only once the UI loop runs, so tests using Post pump until the
    // effect appears.
    void Post(platform::UINT message) { platform::PostMessage(dialog_->GetMessageWindow(), message, 0, 0); }
};

TEST_F(MainWindowTest, OpensOnTheGeneralTabWithItsTipsAndAnEmptyFrameWithoutPages) {
    EXPECT_EQ(dialog_->GetTitle(), "Kavelin 2.2");
    // The window is opened on tab 0 with no page shown, as no maker is registered here. The page
    // frame therefore stays hidden.
    EXPECT_EQ(dialog_->GetClientSize(), wxSize(561, 430));
    EXPECT_EQ(dialog_->Model().CurrentTab(), 0);
    EXPECT_EQ(dialog_->GetCurrentPage(), nullptr);
    EXPECT_TRUE(platform::IsWindow(dialog_->GetMessageWindow()));
    CToolTipCtrlEx* tips = dialog_->GetTipCtrl();
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(tips->ShowTipAt(dialog_->FindWindow(IDC_APPLY), {5, 5}));
    EXPECT_EQ(tips->CurrentText(),
              "Apply new settings\r\nNote,  You must click apply for your new settings to take effect.");
    ASSERT_TRUE(tips->ShowTipAt(dialog_->FindWindow(IDC_TAB_GENERAL), {5, 5}));
    EXPECT_EQ(tips->CurrentText(), "Configure Kavelin’ operating settings.");
    tips->Pop();
    EXPECT_FALSE(dialog_->FindWindow(IDC_PAGE_FRAME)->IsShown());
    EXPECT_TRUE(dialog_->GetIcon().IsOk()) << "icon 2105";
    EXPECT_EQ(dialog_->GetIcon().GetWidth(), 32);
}

TEST_F(MainWindowTest, EachTabCommandMakesAFreshPagePlacedInTheFrame) {
    PageCounts counts;
    FakePages pages({IDD_HELP_PAGE, IDD_GENERAL_PAGE}, counts);
    Click(IDC_TAB_HELP);
    CBaseDlg* first = dialog_->GetCurrentPage();
    ASSERT_NE(first, nullptr);
    // The help tab sits at index 1 of the model's tabs.
    EXPECT_EQ(dialog_->GetPage(CMainDlg::kHelp), first);
    EXPECT_EQ(dialog_->Model().CurrentTab(), 1);

    // Clicking the current tab again still destroys the page and makes a new one, so made reaches
    // 2.
    Click(IDC_TAB_HELP);
    EXPECT_EQ(counts.made, 2);
    EXPECT_EQ(counts.destroyed, 1) << "the first page is gone";
    const wxRect frame = dialog_->FindWindow(IDC_PAGE_FRAME)->GetRect();
    const wxRect placed = dialog_->GetCurrentPage()->GetRect();
    // The page fills the frame shifted one pixel down and one narrower.
    EXPECT_EQ(placed, wxRect(frame.x, frame.y + 1, frame.width - 1, frame.height));
    EXPECT_TRUE(dialog_->GetCurrentPage()->IsShown());

    Click(IDC_TAB_GENERAL);
    EXPECT_EQ(counts.destroyed, 2);
    EXPECT_EQ(dialog_->GetPage(CMainDlg::kHelp), nullptr);
    EXPECT_NE(dialog_->GetPage(CMainDlg::kGeneral), nullptr) << "made through the page factory";

    Click(IDC_TAB_ACTIVITY);
    // The activity template has no fake maker registered, so the previous page is destroyed and
    // nothing replaces it.
    EXPECT_EQ(dialog_->GetCurrentPage(), nullptr) << "no maker: the frame stays empty";
    EXPECT_EQ(counts.destroyed, 3);
}

TEST_F(MainWindowTest, EngineNoticesReachTheGeneralPageUntilShutdown) {
    PageCounts counts;
    FakePages pages({IDD_GENERAL_PAGE}, counts);
    Click(IDC_TAB_GENERAL);
    Post(WM_RELAY_SERVER_RUNNING);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return counts.started == 1; }));
    Post(WM_RELAY_SERVER_STOPPED);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return counts.stopped == 1; }));

    // After Shutdown no stopped notice reaches the page. There is nothing to wait for, so a fixed
    // pump stands in.
    host_.Shutdown();
    Post(WM_RELAY_SERVER_STOPPED);
    kvtest::PumpUi(50ms);
    EXPECT_EQ(counts.stopped, 1) << "nothing is updated while the engine shuts down";
}

// A preset chosen and applied, then a filtration or privacy switch from the
// toolbar or the automation object: the settings no longer are the preset's,
// so the level the pages show and the engine keeps becomes Custom, as when
// the same box changes on its page.
TEST_F(MainWindowTest, SwitchFromOutsideAfterAnAppliedPresetMakesTheLevelCustom) {
    struct Row {
        const char* name;
        bool (CFilterSwitch::*operation)();
    };
    const Row switches[] = {
        {"StartOutFilter", &CFilterSwitch::StartOutFilter}, {"StopOutFilter", &CFilterSwitch::StopOutFilter},
        {"StartInFilter", &CFilterSwitch::StartInFilter},   {"StopInFilter", &CFilterSwitch::StopInFilter},
        {"StartPrivacy", &CFilterSwitch::StartPrivacy},     {"StopPrivacy", &CFilterSwitch::StopPrivacy},
    };
    // The levels 1 to 3 pair with the preset that sets them. Every one of the six switches is
    // tried after every preset, making 18 rows.
    const std::pair<platform::DWORD, void (CSettings::*)()> presets[] = {
        {1, &CSettings::SetToMaximumProtection},
        {2, &CSettings::SetToMediumProtection},
        {3, &CSettings::SetToMinimumProtection},
    };
    host_.engine().live = true;
    for (const auto& [level, preset] : presets) {
        for (const Row& row : switches) {
            SCOPED_TRACE(std::string(row.name) + " at level " + std::to_string(level));
            CSettings& working = host_.GetSettings();
            // Each row applies its preset afresh, so each switch starts from an applied preset and
            // not from the previous row's Custom.
            working.getGeneralSettings()->setProtectionLevel(level);
            (working.*preset)();
            // The preset's level is recorded as the change kind, so this Apply keeps the level.
            // The ASSERT confirms it before the switch.
            dialog_->SetModified(true, static_cast<int>(level));
            dialog_->Apply();
            ASSERT_EQ(host_.engine().settings.getGeneralSettings()->getProtectionLevel(), level);

            (host_.GetFilterSwitch().*row.operation)();

            EXPECT_FALSE(dialog_->IsModified());
            // 4 is the level the test expects once the switch makes the settings Custom, in the
            // working copy and in the engine's copy.
            EXPECT_EQ(working.getGeneralSettings()->getProtectionLevel(), 4u);
            EXPECT_EQ(host_.engine().settings.getGeneralSettings()->getProtectionLevel(), 4u)
                << "the engine keeps and writes the custom level";
        }
    }
}

TEST_F(MainWindowTest, SwitchFromOutsideAfterAnAppliedPresetSelectsCustomOnTheOpenGeneralPage) {
    PageCounts counts;
    FakePages pages({IDD_GENERAL_PAGE}, counts);
    Click(IDC_TAB_GENERAL);
    host_.engine().live = true;
    host_.GetSettings().getGeneralSettings()->setProtectionLevel(2);
    host_.GetSettings().SetToMediumProtection();
    dialog_->SetModified(true, 2);
    dialog_->Apply();
    ASSERT_EQ(counts.custom, 0);

    host_.GetFilterSwitch().StopInFilter();

    // The open General page is told once to select Custom, through the FakePage count.
    EXPECT_EQ(counts.custom, 1);
}

// A switch from outside while a page holds a value that Apply refuses: the
// user is told, and the engine (and what it stores) gets the switch alone,
// never the refused value.
TEST_F(MainWindowTest, SwitchFromOutsideNeverHandsOverWhatApplyRefuses) {
    kvtest::MessageBoxRecorder boxes;
    host_.engine().live = true;
    // The engine's copy starts with a valid port and shielding on. Only the switch may change it,
    // and port 0 in the working copy is the value Apply refuses.
    host_.engine().settings.getPrivacySettings()->mListenerPort = 41001;
    host_.engine().settings.getPrivacySettings()->mEnableIPShielding = 1;
    host_.GetSettings().getPrivacySettings()->mListenerPort = 0;

    host_.GetFilterSwitch().StopPrivacy();

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(dialog_->IsModified());
    const CSettings& engine = host_.engine().settings;
    // The refused port never reaches the engine. The privacy switch still takes effect.
    EXPECT_EQ(engine.getPrivacySettings()->mListenerPort, 41001u);
    EXPECT_EQ(engine.getPrivacySettings()->mEnableIPShielding, 0u);
    EXPECT_EQ(Count(host_.log(), "ApplySettings"), 1) << "the switch's own change only";
    EXPECT_EQ(Count(host_.log(), "HandleSettingsChange"), 0);
    EXPECT_EQ(Count(host_.log(), "SendProxyStatusChange(10)"), 1) << "the toolbars show privacy off";
}

// While Apply's message box is open its loop takes further switches from
// outside (a script's burst); each is refused as well, and the one open box
// already says why: no box piles on it.
TEST_F(MainWindowTest, SwitchesWhileApplysBoxIsOpenOpenNoFurtherBox) {
    host_.engine().live = true;
    host_.GetSettings().getPrivacySettings()->mListenerPort = 0;
    int shown = 0;
    int open = 0;
    int mostOpen = 0;
    // The handler stands in for the message box and counts how many are open at once.
    // SetMessageBoxHandler returns the earlier handler, which is put back at the end.
    platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&](platform::HWND, const std::string&, const std::string&, platform::UINT) {
            ++shown;
            mostOpen = std::max(mostOpen, ++open);
            if (shown == 1) {
                // Fifty switches arrive while the first box is open. The last one (i = 49) is
                // StopOutFilter, so outgoing filtration ends off.
                for (int i = 0; i < 50; ++i) {
                    if (i % 2 == 0) host_.GetFilterSwitch().StartOutFilter();
                    else host_.GetFilterSwitch().StopOutFilter();
                }
            }
            --open;
            return platform::IDOK;
        });

    host_.GetFilterSwitch().StartInFilter();

    EXPECT_EQ(shown, 1);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(host_.engine().settings.getFiltrationSettings()->mOutFiltration.IsEnable(), 0)
        << "every switch took effect";
    EXPECT_TRUE(dialog_->IsModified());

    // After the box closed, a new refusal shows a second box.
    host_.GetFilterSwitch().StopInFilter();
    EXPECT_EQ(shown, 2) << "once the box is closed, a refusal is told again";
    platform::SetMessageBoxHandler(std::move(previous));
}

// The engine posts a balloon notice for every connection it relays; the
// tray shows the newest text, once for all the notices that were waiting,
// and later notices show again.
TEST_F(MainWindowTest, ManyBalloonNoticesShowTheNewestTextOnce) {
    std::vector<std::string> shown;
    CSystemTray& tray = host_.GetTray();
    // The tray cannot show balloons without an icon, so the test is skipped.
    if (!tray.IsEnabled()) GTEST_SKIP() << "the toolkit took no icon on this display";
    tray.SetBalloonPresenter([&shown](const TrayBalloon& balloon) { shown.push_back(balloon.text); });
    // All 1000 notices are queued before the text is set. The text that shows is therefore read
    // when the notices are handled, not when they are posted.
    for (int i = 0; i < 1000; ++i) Post(WM_RELAY_BALLOON);
    host_.engine().ballonText = "Connected directly.";
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !shown.empty(); }));
    kvtest::PumpUi(50ms);
    // The thousand waiting notices show at most twice, and the last showing carries the newest
    // text.
    EXPECT_LE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "Connected directly.");

    host_.engine().ballonText = "Failed to connect.";
    Post(WM_RELAY_BALLOON);
    const std::size_t before = shown.size();
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return shown.size() > before; }));
    EXPECT_EQ(shown.back(), "Failed to connect.");
}

TEST_F(MainWindowTest, ApplyAfterAnOrdinaryChangeSetsCustomAndHandsTheCopyOver) {
    // Level 2 with kind 0 must become 4. The three flags set here fix which status notices follow
    // the hand-over.
    host_.GetSettings().getGeneralSettings()->setProtectionLevel(2);
    host_.GetSettings().getFiltrationSettings()->mInFiltration.setEnable(true);
    host_.GetSettings().getFiltrationSettings()->mOutFiltration.SetEnable(0);
    host_.GetSettings().getPrivacySettings()->mEnableIPShielding = 0;
    dialog_->SetModified(true, 0);
    Click(IDC_APPLY);
    EXPECT_FALSE(dialog_->IsModified());
    EXPECT_EQ(host_.GetSettings().getGeneralSettings()->getProtectionLevel(), 4u);
    const std::vector<std::string> expected = {"ApplySettings", "HandleSettingsChange", "SendProxyStatusChange(7)",
                                               "SendProxyStatusChange(6)", "SendProxyStatusChange(10)"};
    // The whole log is compared, so the order of the hand-over, the change handling and the three
    // status notices is fixed.
    EXPECT_EQ(host_.log(), expected);
    EXPECT_EQ(host_.engine().settings.getGeneralSettings()->getProtectionLevel(), 4u)
        << "the engine gets the copy with the custom level";
}

TEST_F(MainWindowTest, ApplyLetsTheOpenGeneralPageSelectCustom) {
    PageCounts counts;
    FakePages pages({IDD_GENERAL_PAGE}, counts);
    Click(IDC_TAB_GENERAL);
    host_.GetSettings().getGeneralSettings()->setProtectionLevel(2);
    dialog_->SetModified(true, 0);
    dialog_->Apply();
    EXPECT_EQ(counts.custom, 1);
    // The level stays 2 here: with the General page open, Apply asks the page to select Custom,
    // and this fake page only counts the call.
    EXPECT_EQ(host_.GetSettings().getGeneralSettings()->getProtectionLevel(), 2u);

    // Kind 3 is a preset, so this Apply does not ask for Custom again.
    dialog_->SetModified(true, 3);
    dialog_->Apply();
    EXPECT_EQ(counts.custom, 1) << "a preset keeps its level";
}

TEST_F(MainWindowTest, ApplyConflictShowsItsMessageAndAppliesNothing) {
    kvtest::MessageBoxRecorder boxes;
    host_.GetSettings().getGeneralSettings()->setBehindFireWall(true);
    host_.GetSettings().getGeneralSettings()->setFireWallIP("127.0.0.1");
    host_.GetSettings().getGeneralSettings()->setFireWallPort(8082);
    dialog_->SetModified(true, 0);
    Click(IDC_APPLY);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "This port is already used, please change the port number");
    EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin Professional Edition");
    EXPECT_TRUE(dialog_->IsModified());
    EXPECT_EQ(Count(host_.log(), "ApplySettings"), 0);
}

// Apply with the real engine on a disk that takes no file: the settings go
// into use, the user is told they are not saved, and Apply stays lit; a
// press once the disk takes files again stores them.
class MainWindowSavingTest : public coretest::MainDlgTest {
protected:
    MainWindowSavingTest() : MainDlgTest(true) {}
    void SetUp() override {
        // The settings are loaded from storage first, so the file read below is the baseline the
        // refused save must leave untouched.
        host_.GetSettings().QueryRegistry();
        ShowMainWindow();
    }
    void TearDown() override {
        // The failure switch is cleared before the base tear-down, so it does not outlive this
        // test even when an assertion ends the test early.
        platform::safefile_test::FailTemporaryFiles(false);
        MainDlgTest::TearDown();
    }
};

TEST_F(MainWindowSavingTest, ApplyThatCannotBeSavedSaysSoAndStaysLitUntilSaved) {
    kvtest::MessageBoxRecorder boxes;
    const std::string before = kvtest::ReadFile(root() / "registry/HKCU.reg");
    host_.GetSettings().getPrivacySettings()->mListenerPort = 31517;
    // Kind 5 lights Apply without any preset or Custom level coming into play.
    dialog_->SetModified(true, 5);
    platform::safefile_test::FailTemporaryFiles(true);
    Click(IDC_APPLY);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("not all of them could be saved"), std::string::npos) << boxes.boxes()[0].text;
    EXPECT_TRUE(dialog_->IsModified());
    EXPECT_EQ(host_.engine().EngineSettings().getPrivacySettings()->mListenerPort, 31517u) << "in use all the same";
    // The engine already runs with the new port while the stored file is byte-for-byte what it
    // was.
    EXPECT_EQ(kvtest::ReadFile(root() / "registry/HKCU.reg"), before);

    platform::safefile_test::FailTemporaryFiles(false);
    Click(IDC_APPLY);
    // The second Apply succeeds without showing a box, clears the flag, and a fresh read from
    // storage finds the port.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(dialog_->IsModified());
    CSettings stored;
    ASSERT_TRUE(stored.QueryRegistry());
    EXPECT_EQ(stored.getPrivacySettings()->mListenerPort, 31517u);
}

TEST_F(MainWindowTest, CaptionStripHidesToTheTrayAndExits) {
    // Column 536 falls between the hide and exit areas, where a press only starts a drag.
    PressAt(536, 10);
    kvtest::PumpUi(20ms);
    EXPECT_TRUE(dialog_->IsShown()) << "between the buttons a press only drags";
    PressAt(520, 10);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !dialog_->IsShown(); }));

    // The shutdown flag is logged at once. The configuration is restored only later, so the test
    // waits up to 2 s for it.
    PressAt(540, 20);
    EXPECT_EQ(Count(host_.log(), "SetShuttingDown(true)"), 1);
    EXPECT_EQ(Count(host_.log(), "RestoreConfiguration"), 0) << "restored 200 ms later";
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return Count(host_.log(), "RestoreConfiguration") == 1; }, 2s));
}

// The window hidden to the tray keeps its place; by the time the user
// brings it back, the screen it was on may be gone (a second monitor
// unplugged) or smaller. It comes back wholly on the screen the display
// has, moved no further than it takes; a place still on it is kept.
TEST_F(MainWindowTest, ShownFromTheTrayComesBackWhollyOnTheScreen) {
    // The X window id exists only once the window is realized. Its state is then read from the X
    // server, not from the toolkit.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::ReadLayout(*dialog_).xWindow != 0; }));
    const std::uint32_t window = kvtest::ReadLayout(*dialog_).xWindow;
    const auto viewable = [&] { return kvtest::CXServer().Window(window).viewable; };
    ASSERT_TRUE(kvtest::PumpUiUntil(viewable));
    const kvtest::SScreenRect screen{0, 0, wxGetDisplaySize().x, wxGetDisplaySize().y};
    const wxSize size = dialog_->GetSize();
    // right and bottom are the farthest origin at which the whole window still fits on the screen.
    const int right = screen.width - size.x;
    const int bottom = screen.height - size.y;
    struct SCase {
        const char* where;
        wxPoint hiddenAt;
        wxPoint shownAt;
    };
    const SCase cases[] = {
        {"on a screen right of and below this one", {screen.width + 300, screen.height + 200}, {right, bottom}},
        {"above and left of the screen", {-size.x - 100, -size.y - 100}, {0, 0}},
        {"across the bottom right corner", {right + 200, bottom + 150}, {right, bottom}},
        {"across the left edge", {-100, 40}, {0, 40}},
        {"wholly on the screen", {30, 40}, {30, 40}},
    };
    for (const SCase& c : cases) {
        // Each round hides the window through the caption strip, moves it while hidden, and brings
        // it back with a double click on the tray icon. For example, a window hidden at (-100, 40)
        // must come back at (0, 40).
        PressAt(520, 10);
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !viewable(); })) << c.where;
        dialog_->Move(c.hiddenAt);
        kvtest::PumpUi(20ms);
        EXPECT_EQ(1, host_.GetTray().OnTrayNotification(IDR_TRAY_RUNNING, CTrayModel::WM_LBUTTONDBLCLK));
        ASSERT_TRUE(kvtest::PumpUiUntil(viewable)) << c.where;
        const kvtest::SScreenRect expected{c.shownAt.x, c.shownAt.y, size.x, size.y};
        // The place is read from the X server, and the window manager may take a moment to settle
        // it, so the test waits up to 2 s.
        EXPECT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::CXServer().Window(window).onRoot.ToString() == expected.ToString(); }, 2s))
            << c.where << ": shown at " << kvtest::CXServer().Window(window).onRoot.ToString() << ", not at "
            << expected.ToString() << " on the screen " << screen.ToString();
    }
}

// Under load, a window manager could place the panel after the toolkit had
// taken its place from the first notice; a drag by the caption strip then
// threw the panel to where the toolkit thought it stood.
TEST_F(MainWindowTest, DraggedByItsCaptionFromWhereItIsShownWhenTheToolkitsRecordLags) {
    const kvtest::WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*dialog_));
    const std::uint32_t window = kvtest::ReadLayout(*dialog_).xWindow;
    const auto shownAt = [&] {
        const kvtest::SScreenRect rect = kvtest::CXServer().Window(window).onRoot;
        return wxPoint(rect.x, rect.y);
    };
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::CXServer().Window(window).viewable; }));
    kvtest::PumpUi(100ms);
    // The frame is moved through the X server, so only the server knows the new place at first.
    const wxPoint start = shownAt() + wxPoint(-60, 50);
    kvtest::CXServer().MoveFrame(window, start.x, start.y);
    ASSERT_EQ(shownAt(), start);
    kvtest::PumpUi(50ms);
    ASSERT_NE(dialog_->GetPosition(), start) << "the toolkit's record follows the move";

    // Pressing 300 px right and 10 px down from the corner is in the caption strip's drag area.
    kvtest::PressOnScreen(start + wxPoint(300, 10));
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return dialog_->HasCapture(); }));
    kvtest::MoveOnScreen(start + wxPoint(330, 30));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return shownAt() != start; }, 2s));
    kvtest::ReleaseOnScreen();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !dialog_->HasCapture(); }));
    // The drag moved the pointer by (30, 20), so the window must move by that much from where the
    // X server showed it.
    EXPECT_EQ(shownAt(), start + wxPoint(30, 20));
}

// A user who presses on a picture, changes their mind and lets go
// elsewhere has not clicked it: Close ended the panel, Apply applied, a tab
// switched the page. A press and release on it still clicks.
TEST_F(MainWindowTest, PressOnAPictureReleasedOffItDoesNothing) {
    PageCounts counts;
    FakePages pages({IDD_PROXY_PAGE}, counts);
    host_.GetSettings().getPrivacySettings()->mEnableIPShielding = 0;
    // Apply is lit and shielding is off, so a real click on Apply passes CheckApply and logs a
    // hand-over.
    dialog_->SetModified(true, 0);
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*dialog_));
    for (const int control : {IDC_CLOSE, IDC_APPLY, IDC_TAB_PROXY}) {
        const wxRect at = kvtest::OnScreen(*dialog_->FindWindow(control));
        // The press lands 10 px into the control. The pointer then leaves by the control's width
        // plus 100 before the release.
        const wxPoint from(at.x + 10, at.y + at.height / 2);
        kvtest::PressOnScreen(from);
        kvtest::PumpUi(50ms);
        kvtest::MoveOnScreen(from + wxPoint(at.width, 0));
        kvtest::PumpUi(50ms);
        kvtest::MoveOnScreen(from + wxPoint(at.width + 100, 0));
        kvtest::PumpUi(50ms);
        kvtest::ReleaseOnScreen();
        // The long pump leaves time for any delayed work a click could have started, such as
        // Close's.
        kvtest::PumpUi(300ms);
        EXPECT_EQ(Count(host_.log(), "SetShuttingDown(true)"), 0) << control;
        EXPECT_EQ(Count(host_.log(), "ApplySettings"), 0) << control;
        EXPECT_EQ(dialog_->Model().CurrentTab(), 0) << control;
        EXPECT_EQ(counts.made, 0) << control;
    }
    kvtest::ClickOnScreen(*dialog_->FindWindow(IDC_TAB_PROXY));
    // The proxy tab is index 3 in the model, and its fake page is made once by the real click.
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return dialog_->Model().CurrentTab() == 3 && counts.made == 1; }));
    kvtest::ClickOnScreen(*dialog_->FindWindow(IDC_APPLY));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return Count(host_.log(), "ApplySettings") == 1; }));
    kvtest::ClickOnScreen(*dialog_->FindWindow(IDC_CLOSE));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return Count(host_.log(), "SetShuttingDown(true)") == 1; }));
}

TEST_F(MainWindowTest, EndOfSessionGivesTheBrowserItsSettingsAndKeepsTheEngine) {
    EXPECT_TRUE(dialog_->OnQueryEndSession());
    // The whole log is just the browser hand-over. No shutdown step is logged, so the engine keeps
    // running.
    EXPECT_EQ(host_.log(), (std::vector<std::string>{"SetToIE"}));
}

}  // namespace
