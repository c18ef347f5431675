// Every page of the main window, and the dialogs the pages open, as the
// user sees them on the virtual display: the on-screen check on each, and a
// screenshot of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CXServer.h"
#include "ControlLayout.h"
#include "GuiTest.h"
#include "RealInput.h"
#include "ScreenCheck.h"
#include "Screenshot.h"
#include "TestHost.h"
#include "WindowManager.h"
#include "controls/CAnimatedGifStatic.h"
#include "controls/CTransparentStatic.h"
#include "panel/main/CMainDlg.h"
#include "panel/main/MainDlgIds.h"
#include "panel/cleaner/CleanerPageIds.h"
#include "panel/filtration/FiltrationIds.h"
#include "panel/pages/ActivityPageIds.h"
#include "panel/pages/ProxyPageIds.h"
#include "panel/privacy/AdvancedPageIds.h"
#include "support/TempRoot.h"
#include "panel/filtration/CAdServerDlg.h"
#include "panel/filtration/CAddFltrSrvrDlg.h"
#include "panel/pages/CAutoConfigDlg.h"
#include "panel/pages/CProxyAnalyzerAdvancedSettings.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/PageLayout.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace {

using namespace std::chrono_literals;

// The main window's template: 374 x 265 dialog units.
const wxSize kMainTemplate(561, 430);

class PanelOnScreenTest : public kvtest::RootedTest {
protected:
    void SetUp() override {
        main_ = new CMainDlg(&host_);
        host_.shownMainWindow = main_;
        ASSERT_TRUE(main_->Create());
        main_->Show();
        ASSERT_TRUE(kvtest::WaitUntilDrawn(*main_));
    }
    void TearDown() override {
        host_.shownMainWindow = nullptr;
        kvtest::DestroyNow(main_);
    }

    void Tab(int control) {
        wxWindow* tab = main_->FindWindow(control);
        ASSERT_NE(tab, nullptr);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(tab);
        tab->GetEventHandler()->ProcessEvent(up);
        kvtest::PumpUi(100ms);
    }
    // A click zone of the page shown.
    void Zone(int control) {
        wxWindow* zone = main_->GetCurrentPage()->FindWindow(control);
        ASSERT_NE(zone, nullptr) << control;
        wxCommandEvent click(wxEVT_BUTTON, control);
        click.SetEventObject(zone);
        zone->ProcessWindowEvent(click);
        kvtest::PumpUi(100ms);
    }

    static void SeeThrough(const wxWindow* window, kvtest::SLayoutExpect& expect) {
        for (const wxWindow* child : window->GetChildren()) {
            if (dynamic_cast<const CTransparentStatic*>(child)) expect.seeThrough.push_back(child);
            SeeThrough(child, expect);
        }
    }

    // Fields the user types into or picks from show white while they take
    // input and the skin while they are disabled: a disabled field on
    // white looked usable. Read on the screen, beside the field's right edge.
    void CheckFieldColours(const wxWindow& window, const std::string& name) {
        for (const wxWindow* child : window.GetChildren()) {
            CheckFieldColours(*child, name);
            const auto* edit = dynamic_cast<const wxTextCtrl*>(child);
            if (!(edit && edit->IsEditable()) && !dynamic_cast<const wxListBox*>(child)) continue;
            if (!child->IsShownOnScreen()) continue;
            const wxRect at = kvtest::OnScreen(*child);
            const kvtest::SRgbImage seen =
                kvtest::CXServer().Capture({at.x + at.width - 6, at.y + at.height / 2, 1, 1});
            ASSERT_EQ(3u, seen.rgb.size());
            const bool white = seen.rgb[0] == 255 && seen.rgb[1] == 255 && seen.rgb[2] == 255;
            EXPECT_EQ(child->IsEnabled(), white) << name << ": field " << child->GetId()
                                                 << (child->IsEnabled() ? " takes input" : " is disabled");
            ++(child->IsEnabled() ? enabledFields_ : disabledFields_);
        }
    }

    // The check on the main window as it shows now, and its screenshot. The
    // page a tab or zone opened is on the screen only once the window has
    // been drawn since: a fixed pump read the last page's pixels on a loaded
    // machine.
    void Check(const std::string& name) {
        ASSERT_TRUE(kvtest::WaitUntilDrawn(*main_)) << name;
        CheckFieldColours(*main_, name);
        kvtest::SLayoutExpect expect{.minClientSize = kMainTemplate};
        for (const int picture : {IDC_PROXY_HEADER, IDC_ACTIVITY_HEADER, IDC_FLTR_STRIP, cleanerpage::IDC_CLEANER_STRIP}) {
            if (const wxWindow* found = main_->GetCurrentPage()->FindWindow(picture)) expect.backdrops.push_back(found);
        }
        // Click zones and hand-drawn frames paint nothing but their text.
        SeeThrough(main_, expect);
        EXPECT_TRUE(kvtest::IsLaidOutOnScreen(*main_, expect)) << name;
        kvtest::SaveScreenshot(*main_, name);
    }

    // A dialog run modally as its page runs it: once it is on screen, the
    // check and a screenshot, then its end.
    void CheckModal(CBaseModalDlg& dialog, const std::string& name, wxSize templateSize) {
        int looks = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // A window manager places and sizes the dialog a moment after it
            // appears, later on a busy machine: it is waited for, boundedly.
            ++looks;
            const bool placed = kvtest::CheckLayoutOnScreen(dialog, {.minClientSize = templateSize}).empty() &&
                                CentredOnMainWindow(dialog);
            if (looks < 15 || (!placed && looks < 250)) {
                // The next look is timed from the end of this one. A look
                // slower than a repeating timer's period kept the timer due,
                // and the toolkit, which lays windows out and paints them
                // only when nothing more urgent is due, never laid the
                // dialog out.
                timer.StartOnce(20);
                return;
            }
            EXPECT_TRUE(kvtest::IsLaidOutOnScreen(dialog, {.minClientSize = templateSize})) << name;
            ExpectCentredOnMainWindow(dialog, name);
            CheckFieldColours(dialog, name);
            kvtest::SaveScreenshot(dialog, name);
            dialog.EndModal(0);
        });
        timer.StartOnce(20);
        dialog.ShowModal();
    }

    // A dialog stands over the middle of the main window, where the user
    // works, as the X server shows both; a window manager may otherwise put
    // it in a corner of the screen. The insides are compared: a window
    // manager's title bar moves a centred frame's inside down by half its
    // height.
    static constexpr int kHalfTitleBar = 12;
    bool CentredOnMainWindow(const wxTopLevelWindow& dialog) {
        kvtest::CXServer server;
        const kvtest::SScreenRect main = server.Window(kvtest::XWindowOf(*main_)).onRoot;
        const kvtest::SScreenRect shown = server.Window(kvtest::XWindowOf(dialog)).onRoot;
        return std::abs((main.x + main.width / 2) - (shown.x + shown.width / 2)) <= 2 &&
               std::abs((main.y + main.height / 2) - (shown.y + shown.height / 2)) <= kHalfTitleBar;
    }
    void ExpectCentredOnMainWindow(const wxTopLevelWindow& dialog, const std::string& name) {
        kvtest::CXServer server;
        const kvtest::SScreenRect main = server.Window(kvtest::XWindowOf(*main_)).onRoot;
        const kvtest::SScreenRect shown = server.Window(kvtest::XWindowOf(dialog)).onRoot;
        EXPECT_NEAR(main.x + main.width / 2, shown.x + shown.width / 2, 2)
            << name << " at " << shown.ToString() << " over " << main.ToString();
        EXPECT_NEAR(main.y + main.height / 2, shown.y + shown.height / 2, kHalfTitleBar)
            << name << " at " << shown.ToString() << " over " << main.ToString();
    }

    // Runs a dialog modally as its page does and, once the X server shows
    // it, presses Escape on it as the user would; the dialog's answer, or
    // kStillOpen when it was still open a while later.
    static constexpr int kStillOpen = 77;
    int EscapeFrom(CBaseModalDlg& dialog) {
        int ticks = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            if (ticks == 15) {
                // The dialog gets the keyboard from the pointer, on a spot of
                // its own body.
                const wxRect at = kvtest::OnScreen(dialog);
                kvtest::ClickOnScreen(at.GetPosition() + wxPoint(at.width / 2, 4));
            } else if (ticks == 25) {
                kvtest::PressKeyOnScreen(0xff1b);
            } else if (ticks == 100) {
                timer.Stop();
                dialog.EndModal(kStillOpen);
            }
        });
        timer.Start(20);
        return dialog.ShowModal();
    }

    // Each dialog a page opens, run as its page runs it, through CheckModal.
    void CheckEveryDialog(const std::string& prefix);

    coretest::TestHost host_;
    CMainDlg* main_ = nullptr;
    int enabledFields_ = 0;
    int disabledFields_ = 0;
};

TEST_F(PanelOnScreenTest, EveryPageShowsAllOfItself) {
    Tab(IDC_TAB_GENERAL);
    Check("general");
    Tab(IDC_TAB_ADVANCED);
    Check("advanced-privacy");
    Zone(IDC_ZONE_FILTRATION);
    Check("advanced-filtration-incoming");
    Zone(IDC_FLTR_ZONE_OUT);
    Check("advanced-filtration-outgoing");
    Zone(IDC_ZONE_CLEANING);
    Check("advanced-cleaner-system");
    Zone(cleanerpage::IDC_ZONE_BROWSER);
    Check("advanced-cleaner-browser");
    Tab(IDC_TAB_PROXY);
    Check("proxy-hunter");
    Zone(IDC_ZONE_POOL);
    Check("proxy-list");
    Zone(IDC_ZONE_ANALYZER);
    Check("proxy-analyzer");
    Tab(IDC_TAB_ACTIVITY);
    Check("activity-programs");
    Zone(IDC_ZONE_CHAINS);
    Check("activity-chains");
    Zone(IDC_ZONE_FILTER);
    Check("activity-filtration");
    Tab(IDC_TAB_HELP);
    Check("help");
    // The pages open with fields of both kinds (the firewall's, the user
    // proxy's, the page title's): the colour check saw both.
    EXPECT_GT(enabledFields_, 0);
    EXPECT_GT(disabledFields_, 0);
}

// Tab walks every control that takes keys. The picture tabs, Apply, Close
// and the click zones are buttons: the keyboard reaches them (without them
// a keyboard user could neither apply nor leave the General page), while
// the pictures that only show something are passed by. From the zones Tab
// goes on into the sub-page of a container page; the container's frame
// once kept it. On the cleaner page Tab went from the zones to the boxes
// at the bottom and only then up into the sub-page beside the zones.
TEST_F(PanelOnScreenTest, TabWalksEveryControlThatTakesKeys) {
    struct Page {
        std::function<void()> open;
        std::vector<int> reached;  // looked up in the window, then in the page shown
        std::vector<std::pair<int, int>> next = {};  // Tab from the first goes to the second
    };
    const std::vector<int> mainButtons = {IDC_TAB_GENERAL, IDC_TAB_ADVANCED, IDC_TAB_PROXY, IDC_TAB_ACTIVITY,
                                          IDC_TAB_HELP,    IDC_APPLY,        IDC_CLOSE};
    const auto with = [&](std::vector<int> ids) {
        ids.insert(ids.begin(), mainButtons.begin(), mainButtons.end());
        return ids;
    };
    const Page pages[] = {
        {[&] { Tab(IDC_TAB_GENERAL); }, with({IDC_START_STOP, IDC_AUTO_CONFIG})},
        {[&] { Tab(IDC_TAB_ADVANCED); },
         with({IDC_ZONE_PRIVACY, IDC_ZONE_FILTRATION, IDC_ZONE_CLEANING, IDC_IP_SHIELDING})},
        {[&] { Zone(IDC_ZONE_FILTRATION); }, with({IDC_FLTR_ZONE_IN, IDC_FLTR_ZONE_OUT, IDC_IN_ENABLE})},
        {[&] { Zone(IDC_ZONE_CLEANING); },
         with({cleanerpage::IDC_ZONE_SYSTEM, cleanerpage::IDC_ZONE_BROWSER, cleanerpage::IDC_RUN_HISTORY,
               cleanerpage::IDC_BROWSER_EXIT, cleanerpage::IDC_CLEAN_NOW}),
         {{cleanerpage::IDC_ZONE_BROWSER, cleanerpage::IDC_RUN_HISTORY},
          {cleanerpage::IDC_WINDOWS_START, cleanerpage::IDC_CLEAN_NOW}}},
        {[&] { Tab(IDC_TAB_PROXY); }, with({IDC_ZONE_POOL, IDC_ZONE_HUNTER, IDC_ZONE_ANALYZER, IDC_HUNTER_SETTINGS})},
        {[&] { Tab(IDC_TAB_ACTIVITY); }, with({IDC_ZONE_PROGRAMS, IDC_ZONE_CHAINS, IDC_ZONE_FILTER, IDC_PROG_LIST})},
    };
    for (const Page& page : pages) {
        page.open();
        std::vector<const wxWindow*> wanted;
        for (const int id : page.reached) {
            const wxWindow* found = main_->FindWindow(id);
            ASSERT_NE(found, nullptr) << id;
            wanted.push_back(found);
        }
        // The window gets the keyboard from the pointer.
        kvtest::ClickOnScreen(kvtest::OnScreen(*main_).GetPosition() + wxPoint(300, 30));
        kvtest::PumpUi(100ms);
        std::vector<const wxWindow*> focused;
        for (int i = 0; i < 60; ++i) {
            kvtest::PressKeyOnScreen(0xff09);
            kvtest::PumpUi(30ms);
            const wxWindow* focus = wxWindow::FindFocus();
            if (!focus) continue;
            focused.push_back(focus);
            const auto* picture = dynamic_cast<const CAnimatedGifStatic*>(focus);
            EXPECT_TRUE(!picture || picture->IsTabStop()) << "picture " << focus->GetId() << " has the keyboard";
            const auto* zone = dynamic_cast<const CTransparentStatic*>(focus);
            EXPECT_TRUE(!zone || zone->IsTabStop()) << "static " << focus->GetId() << " has the keyboard";
        }
        ASSERT_FALSE(focused.empty());
        for (const wxWindow* window : wanted) {
            EXPECT_NE(std::find(focused.begin(), focused.end(), window), focused.end())
                << "page " << main_->GetCurrentPage()->GetId() << ": Tab never reached " << window->GetId();
        }
        for (const auto& [from, to] : page.next) {
            const auto at = std::find(focused.begin(), focused.end(), main_->FindWindow(from));
            ASSERT_TRUE(at != focused.end() && at + 1 != focused.end()) << from;
            EXPECT_EQ(main_->FindWindow(to), *(at + 1)) << "Tab from " << from << " went to " << (*(at + 1))->GetId();
        }
    }
}

// Enter or Space on a picture tab or a click zone that has the keyboard
// opens its page, as a click does.
TEST_F(PanelOnScreenTest, EnterOrSpaceOnATabOrZoneOpensItsPage) {
    Tab(IDC_TAB_GENERAL);
    kvtest::ClickOnScreen(kvtest::OnScreen(*main_).GetPosition() + wxPoint(300, 30));
    kvtest::PumpUi(100ms);
    const auto focusBy = [&](const wxWindow* target) {
        for (int i = 0; i < 60 && wxWindow::FindFocus() != target; ++i) {
            kvtest::PressKeyOnScreen(0xff09);
            kvtest::PumpUi(30ms);
        }
        return wxWindow::FindFocus() == target;
    };
    ASSERT_TRUE(focusBy(main_->FindWindow(IDC_TAB_ADVANCED)));
    kvtest::PressKeyOnScreen(0xff0d);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return main_->GetCurrentPage()->GetId() == IDD_ADVANCED; }, 2s));
    ASSERT_TRUE(focusBy(main_->FindWindow(IDC_ZONE_FILTRATION)));
    kvtest::PressKeyOnScreen(0x20);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return main_->FindWindow(IDC_IN_ENABLE) != nullptr; }, 2s))
        << "Space on the filtration zone";
}

// Escape is the cancel of every dialog a page opens, as in any dialog:
// it did nothing, so a keyboard user could not leave one without the mouse.
TEST_F(PanelOnScreenTest, EscapeCancelsEveryDialogAPageOpens) {
    {
        CAutoConfigDlg dialog(&host_);
        ASSERT_TRUE(dialog.Create(IDD_AUTO_CONFIG, main_, {}, wxDefaultSize, wxBORDER_NONE));
        EXPECT_EQ(wxID_CANCEL, EscapeFrom(dialog)) << "integration";
    }
    {
        CProxyAnalyzerAdvancedSettings dialog(&host_);
        ASSERT_TRUE(dialog.Create(IDD_HUNTER_SETTINGS, main_, {}, wxDefaultSize, wxBORDER_NONE));
        EXPECT_NE(kStillOpen, EscapeFrom(dialog)) << "hunter settings";
    }
    {
        CAdServerDlg dialog(&host_);
        ASSERT_TRUE(dialog.Create(nullptr));
        EXPECT_NE(kStillOpen, EscapeFrom(dialog)) << "ad servers";
    }
    {
        CAddFltrSrvrDlg dialog(&host_);
        dialog.SetServerName("ads.example.com");
        ASSERT_TRUE(dialog.Create(main_));
        EXPECT_NE(kStillOpen, EscapeFrom(dialog)) << "add server";
        EXPECT_NE(wxID_OK, dialog.GetReturnCode());
    }
    // The main window's cancel ends the panel: Escape leaves it alone.
    kvtest::ClickOnScreen(kvtest::OnScreen(*main_).GetPosition() + wxPoint(300, 30));
    kvtest::PumpUi(100ms);
    kvtest::PressKeyOnScreen(0xff1b);
    kvtest::PumpUi(300ms);
    EXPECT_EQ(std::count(host_.log().begin(), host_.log().end(), "SetShuttingDown(true)"), 0);
    EXPECT_TRUE(kvtest::CXServer().Window(kvtest::XWindowOf(*main_)).viewable);
}

// Enter is the OK of every dialog a page opens, as in any dialog, from a
// field, list or box that has the keyboard: it did nothing, so a keyboard
// user could not confirm the hunter's settings or the integration choices.
TEST_F(PanelOnScreenTest, EnterPressesTheOkOfEveryDialogAPageOpens) {
    struct Case {
        std::string name;
        std::function<std::unique_ptr<CBaseModalDlg>()> make;
        int focus;
        int ok;
    };
    const std::vector<Case> cases = {
        {"integration",
         [&] {
             auto dialog = std::make_unique<CAutoConfigDlg>(&host_);
             EXPECT_TRUE(dialog->Create(IDD_AUTO_CONFIG, main_, {}, wxDefaultSize, wxBORDER_NONE));
             return dialog;
         },
         IDC_AUTO_IE, IDC_AUTO_OK},
        {"hunter settings",
         [&] {
             auto dialog = std::make_unique<CProxyAnalyzerAdvancedSettings>(&host_);
             EXPECT_TRUE(dialog->Create(IDD_HUNTER_SETTINGS, main_, {}, wxDefaultSize, wxBORDER_NONE));
             return dialog;
         },
         IDC_HS_DEFAULT, IDC_HS_OK},
        {"ad servers",
         [&] {
             auto dialog = std::make_unique<CAdServerDlg>(&host_);
             EXPECT_TRUE(dialog->Create(nullptr));
             return dialog;
         },
         IDC_AD_ALLOWED, IDC_AD_OK},
        {"add server",
         [&] {
             auto dialog = std::make_unique<CAddFltrSrvrDlg>(&host_);
             dialog->SetServerName("ads.example.com");
             EXPECT_TRUE(dialog->Create(main_));
             return dialog;
         },
         IDC_SRVR_NAME, IDC_SRVR_OK},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<CBaseModalDlg> dialog = c.make();
        ASSERT_TRUE(dialog);
        wxWindow* focus = dialog->FindWindow(c.focus);
        ASSERT_NE(focus, nullptr) << c.name;
        wxWindow* ok = dialog->FindWindow(c.ok);
        ASSERT_NE(ok, nullptr) << c.name;
        // Seen first, on the button itself, whoever handles the press.
        int okPresses = 0;
        ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
            ++okPresses;
            event.Skip();
        });
        int ticks = 0;
        bool focused = false;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            if (ticks == 15) {
                const wxRect at = kvtest::OnScreen(*dialog);
                kvtest::ClickOnScreen(at.GetPosition() + wxPoint(at.width / 2, 4));
            } else if (ticks == 20) {
                focus->SetFocus();
            } else if (ticks == 25) {
                focused = focus->HasFocus();
                kvtest::PressKeyOnScreen(0xff0d);
            } else if (ticks == 100) {
                timer.Stop();
                dialog->EndModal(kStillOpen);
            }
        });
        timer.Start(20);
        const int result = dialog->ShowModal();
        timer.Stop();
        EXPECT_TRUE(focused) << c.name << ": control " << c.focus << " took the keyboard";
        EXPECT_EQ(1, okPresses) << c.name;
        EXPECT_NE(kStillOpen, result) << c.name;
    }
}

void PanelOnScreenTest::CheckEveryDialog(const std::string& prefix) {
    {
        CAutoConfigDlg dialog(&host_);
        ASSERT_TRUE(dialog.Create(IDD_AUTO_CONFIG, main_, {}, wxDefaultSize, wxBORDER_NONE));
        CheckModal(dialog, prefix + "integration", DuSize(304, 265));
    }
    {
        CProxyAnalyzerAdvancedSettings dialog(&host_);
        ASSERT_TRUE(dialog.Create(IDD_HUNTER_SETTINGS, main_, {}, wxDefaultSize, wxBORDER_NONE));
        CheckModal(dialog, prefix + "hunter-settings", DuSize(230, 200));
    }
    {
        CAdServerDlg dialog(&host_);
        ASSERT_TRUE(dialog.Create(nullptr));
        CheckModal(dialog, prefix + "ad-servers", DuSize(300, 230));
    }
    {
        CAddFltrSrvrDlg dialog(&host_);
        dialog.SetServerName("ads.example.com");
        ASSERT_TRUE(dialog.Create(main_));
        CheckModal(dialog, prefix + "add-server", DuSize(170, 70));
    }
}

TEST_F(PanelOnScreenTest, EveryDialogShowsAllOfItself) { CheckEveryDialog(""); }

// Under a desktop's window manager too: a captioned dialog made at no
// position was put in the screen's top left corner, far from the panel.
TEST_F(PanelOnScreenTest, EveryDialogOpensOverTheMainWindowUnderAWindowManager) {
    const kvtest::WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    CheckEveryDialog("managed-");
}

}  // namespace
