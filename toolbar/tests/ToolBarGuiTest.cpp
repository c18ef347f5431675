/*
 * Drives the toolbar's windows against a fake engine on a loopback port and checks what they show
 * and send. Each test gets a fixture with a FakeEngine, a client and a parent frame. The
 * environment points the toolbar client at the engine's port. A test builds a toolbar or a hosted
 * band, accepts the client's connection, then either sends notices and pumps the UI until the look
 * changes, or presses buttons and reads the request bytes. Hosted-band tests register the band
 * first. The test itself deletes the host; the fixture deletes the frame and pumps the UI before
 * the client goes.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CXServer.h"
#include "ControlLayout.h"
#include "FakeEngine.h"
#include "GuiTest.h"
#include "ScreenCheck.h"
#include "RealInput.h"
#include "Screenshot.h"
#include "support/TempRoot.h"
#include "toolbar/BandIds.h"
#include "toolbar/BandStrip.h"
#include "toolbar/CHoverButton.h"
#include "toolbar/CImageListButton.h"
#include "toolbar/CKVToolBarCtrl.h"
#include "toolbar/CToolBand.h"
#include "toolbar/ToolBarIds.h"
#include "toolbar/host/BandLoader.h"
#include "toolbar/host/CBandHostApp.h"
#include "toolbar/host/CBandHostFrame.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace {

using namespace std::chrono_literals;
using namespace toolbar_ids;
using tbtest::FakeEngine;
using Bytes = std::vector<std::uint8_t>;


// Sends a left down and then a left up straight to the window's own handler, so no pointer or
// screen is involved. The short pump afterwards lets events that the handlers posted run before
// the caller checks anything. A null window ends only this helper with a fatal failure.
void Click(wxWindow* window) {
    ASSERT_NE(window, nullptr);
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    kvtest::PumpUi(20ms);
}

// Stands in for the browser and keeps every call in order. A bar name is stored with " on" or "
// off" after it, so showing a bar "X" records "X on".
class RecordingBrowser : public IBandBrowser {
public:
    void Navigate2(const std::string& url) override { visited.push_back(url); }
    void ShowBrowserBar(const std::string& bar, bool show) override { bars.push_back(bar + (show ? " on" : " off")); }
    std::vector<std::string> visited;
    std::vector<std::string> bars;
};

class ToolBarGuiTest : public kvtest::RootedTest {
protected:
    // The members are built before this body runs, so the engine's port is already known here. The
    // overwrite flag 1 replaces any value an earlier test left in the environment.
    ToolBarGuiTest() { setenv("KAVELIN_TOOLBAR_PORT", std::to_string(engine_.port()).c_str(), 1); }
    // The frame goes at once, with the toolbars in it, before the client.
    ~ToolBarGuiTest() override {
        // Deleting the frame also destroys the toolbars that were created in it. The pump lets
        // queued and deferred work finish while client_ still exists, since members are destroyed
        // only after this body.
        delete frame_;
        kvtest::PumpUi(10ms);
        unsetenv("KAVELIN_TOOLBAR_PORT");
    }

    // First waits for the client to connect, then checks the state queries it sends on connecting.
    // A failed assertion returns only from this helper.
    void AcceptWithQueries() {
        ASSERT_TRUE(engine_.Accept());
        ASSERT_TRUE(tbtest::ReadsStateQueries(engine_));
    }

    // BandHost showing the registered band, its client connected to the
    // test's engine. The test deletes the host.
    struct HostedBand {
        CBandHostFrame* host = nullptr;
        CKVToolBarCtrl* toolbar = nullptr;
    };
    // Registers the band, creates it and hands it to a new host window. It then accepts the
    // connection and reaches the band's window as a CKVToolBarCtrl. Fatal failures return only
    // from here, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE. On failure, hosted may
    // hold a host but no toolbar.
    void HostRegisteredBand(std::shared_ptr<RecordingBrowser> browser, HostedBand& hosted) {
        ASSERT_EQ(DllRegisterServer(), platform::S_OK);
        std::string why;
        std::unique_ptr<CToolBand> band = CreateRegisteredBand(why);
        ASSERT_NE(band, nullptr) << why;
        // Kept because ownership of the band moves into the host on the next lines, and the window
        // is asked for after that.
        CToolBand* raw = band.get();
        hosted.host = new CBandHostFrame(std::move(browser));
        ASSERT_TRUE(hosted.host->HostBand(std::move(band)));
        hosted.host->Show();
        AcceptWithQueries();
        wxWindow* window = nullptr;
        ASSERT_EQ(raw->GetWindow(&window), platform::S_OK);
        hosted.toolbar = dynamic_cast<CKVToolBarCtrl*>(window);
        ASSERT_NE(hosted.toolbar, nullptr);
    }

    // Up to n bytes of requests, with the UI running meanwhile (the buttons'
    // posts reach the toolbar through the GUI thread's queue).
    Bytes ReadWhilePumping(std::size_t n, std::chrono::milliseconds limit) {
        // Each round pumps the UI for 20 ms and then waits up to 20 ms for the bytes still
        // missing. The loop stops at n bytes or at the deadline, so the result can be shorter than
        // n. For example, with n = 2 and 300 ms it runs about seven rounds before giving up.
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            kvtest::PumpUi(20ms);
            const Bytes more = engine_.Read(n - got.size(), 20ms);
            got.insert(got.end(), more.begin(), more.end());
        }
        return got;
    }

    // Notices, then the UI runs until the toolbar shows what pred checks.
    bool Notices(const std::vector<Bytes>& notices, const std::function<bool()>& pred) {
        // All notices go out in order before any pumping. The first failed send returns false
        // without waiting on pred.
        for (const Bytes& n : notices) {
            if (!engine_.Send(n)) return false;
        }
        return kvtest::PumpUiUntil(pred);
    }

    // Declared first, so it exists before the constructor body reads its port and is destroyed
    // after the client.
    FakeEngine engine_;
    CToolbarClnt client_;
    // A plain pointer that the destructor deletes. The tests' toolbars are created as its
    // children.
    wxFrame* frame_ = new wxFrame(nullptr, wxID_ANY, "band");
};

// Checks the look straight after connecting, then after a batch of notices, then after the link
// drops, and then on a fresh link.
TEST_F(ToolBarGuiTest, ShowsTheEngineStateAndTrafficItIsTold) {
    auto* toolbar = new CKVToolBarCtrl(client_);
    ASSERT_TRUE(toolbar->Create(wxRect(0, 0, 720, 22), frame_, nullptr));
    frame_->Show();
    AcceptWithQueries();
    EXPECT_TRUE(toolbar->HoverButton(kEngineStart)->IsShown());
    EXPECT_FALSE(toolbar->HoverButton(kEngineStop)->IsShown());
    EXPECT_EQ(toolbar->ImageButton(kCmdReceivedAnimation)->NormalPicture(), 329);
    EXPECT_EQ(toolbar->ImageButton(kCmdReceivedIcon)->NormalPicture(), kReceivedIconPicture);

    // The wait ends when the sent label reads 1.0 KB; the other expectations below are then
    // checked on the same settled state.
    ASSERT_TRUE(Notices({{13, 0, 0, 0, 0}, {13, 7, 0, 0, 0}, {13, 9, 0, 0, 0}, {14, 1, 0, 16, 0}, {15, 1, 4, 0, 0}},
                        [&] { return toolbar->SentLabel()->GetLabel() == "1.0 KB"; }));
    EXPECT_TRUE(toolbar->HoverButton(kEngineStop)->IsShown());
    EXPECT_FALSE(toolbar->HoverButton(kEngineStart)->IsShown());
    EXPECT_TRUE(toolbar->HoverButton(kIncomingOn)->IsShown());
    EXPECT_FALSE(toolbar->HoverButton(kIncomingOff)->IsShown());
    EXPECT_TRUE(toolbar->HoverButton(kOutgoingOff)->IsShown());
    EXPECT_TRUE(toolbar->HoverButton(kPrivacyOn)->IsShown());
    EXPECT_EQ(toolbar->ReceivedLabel()->GetLabel(), "1.0 MB");
    EXPECT_EQ(toolbar->ImageButton(kCmdReceivedAnimation)->NormalPicture(), 330);
    EXPECT_EQ(toolbar->ImageButton(kCmdSentAnimation)->NormalPicture(), 330);

    // Link lost: every switch off, the start look back, the totals stay.
    engine_.CloseConnection();
    // Once the connection closes, the start button coming back is the sign that the toolbar has
    // handled the loss.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return toolbar->HoverButton(kEngineStart)->IsShown(); }));
    EXPECT_TRUE(toolbar->HoverButton(kIncomingOff)->IsShown());
    EXPECT_TRUE(toolbar->HoverButton(kPrivacyOff)->IsShown());
    EXPECT_EQ(toolbar->ReceivedLabel()->GetLabel(), "1.0 MB");

    // The engine of the next link counts from its own start: the old
    // totals go with its first answer, its own show.
    AcceptWithQueries();
    ASSERT_TRUE(Notices({{13, 0, 0, 0, 0}}, [&] {
        return toolbar->ReceivedLabel()->GetLabel().empty() && toolbar->SentLabel()->GetLabel().empty();
    })) << toolbar->ReceivedLabel()->GetLabel();
    EXPECT_TRUE(toolbar->HoverButton(kEngineStop)->IsShown());
    ASSERT_TRUE(Notices({{14, 44, 1, 0, 0}}, [&] { return toolbar->ReceivedLabel()->GetLabel() == "300.0 B"; }));
    EXPECT_TRUE(toolbar->ReceivedLabel()->IsShownOnScreen());
}

TEST_F(ToolBarGuiTest, PressedButtonsSendTheirRequests) {
    auto* toolbar = new CKVToolBarCtrl(client_);
    ASSERT_TRUE(toolbar->Create(wxRect(0, 0, 720, 22), frame_, nullptr));
    frame_->Show();
    AcceptWithQueries();
    Click(toolbar->HoverButton(kIncomingOff));
    Click(toolbar->HoverButton(kOutgoingOff));
    Click(toolbar->HoverButton(kPrivacyOff));
    // Three clicks give three two-byte requests, read together in click order.
    EXPECT_EQ(engine_.Read(6), (Bytes{0, 6, 0, 4, 0, 8}));
    ASSERT_TRUE(Notices({{13, 0, 0, 0, 0}, {13, 5, 0, 0, 0}},
                        [&] { return toolbar->HoverButton(kOutgoingOn)->IsShown(); }));
    Click(toolbar->HoverButton(kOutgoingOn));
    Click(toolbar->HoverButton(kEngineStop));
    EXPECT_EQ(engine_.Read(4), (Bytes{0, 5, 0, 1}));
    // Icons and animations send nothing.
    Click(toolbar->ImageButton(kCmdReceivedIcon));
    Click(toolbar->ImageButton(kCmdSentAnimation));
    // A short wait with nothing read shows that neither the icon nor the animation sent a request.
    EXPECT_TRUE(engine_.Read(1, 100ms).empty());
}

TEST_F(ToolBarGuiTest, HoverButtonPaintsItsLookForTheMouse) {
    auto* toolbar = new CKVToolBarCtrl(client_);
    ASSERT_TRUE(toolbar->Create(wxRect(0, 0, 720, 22), frame_, nullptr));
    frame_->Show();
    CHoverButton* logo = toolbar->HoverButton(kCmdLogo);
    // Each step sends the event straight to the button and calls Update so it paints at once. The
    // picture it painted last is then read. The steps build on each other: enter, then press, then
    // leave.
    const auto paintedAfter = [&](wxEventType type) {
        wxMouseEvent event(type);
        logo->GetEventHandler()->ProcessEvent(event);
        logo->Update();
        kvtest::PumpUi(20ms);
        return logo->PaintedPicture();
    };
    EXPECT_EQ(paintedAfter(wxEVT_ENTER_WINDOW), 347);
    EXPECT_EQ(paintedAfter(wxEVT_LEFT_DOWN), 345);
    EXPECT_EQ(paintedAfter(wxEVT_LEAVE_WINDOW), 346);
}

TEST_F(ToolBarGuiTest, BandHostSitesTheRegisteredBandAndClosingItStopsTheClient) {
    std::string why;
    // Before registration no band can be made, and the reason string is filled in.
    EXPECT_EQ(CreateRegisteredBand(why), nullptr);
    EXPECT_FALSE(why.empty());
    ASSERT_EQ(DllRegisterServer(), platform::S_OK);
    std::unique_ptr<CToolBand> band = CreateRegisteredBand(why);
    ASSERT_NE(band, nullptr) << why;
    CToolBand* raw = band.get();

    auto browser = std::make_shared<RecordingBrowser>();
    auto* host = new CBandHostFrame(browser);
    ASSERT_TRUE(host->HostBand(std::move(band)));
    host->Show();
    kvtest::PumpUi(20ms);
    // The host asks the browser to show the bar exactly once, before any connection is accepted.
    EXPECT_EQ(browser->bars, (std::vector<std::string>{std::string(kShownBrowserBar) + " on"}));
    AcceptWithQueries();

    wxWindow* window = nullptr;
    ASSERT_EQ(raw->GetWindow(&window), platform::S_OK);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), host->GetSiteWindow());
    EXPECT_TRUE(window->IsShown());
    // CloseDW only hides the window and ShowDW shows the same window again, so later checks still
    // use this pointer.
    EXPECT_EQ(raw->CloseDW(0), platform::S_OK);
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(raw->ShowDW(true), platform::S_OK);
    EXPECT_TRUE(window->IsShown());

    auto* toolbar = dynamic_cast<CKVToolBarCtrl*>(window);
    ASSERT_NE(toolbar, nullptr);
    // The window opens as wide as the toolbar's items reach, not at the
    // band's minimum width, and every item lies inside it.
    const int itemsRight = toolbar->GetBestSize().x;
    EXPECT_GT(itemsRight, CToolBand::kMinWidth);
    EXPECT_GE(host->GetClientSize().x, itemsRight);
    EXPECT_GE(toolbar->GetSize().x, itemsRight);
    for (wxWindow* item : toolbar->GetChildren()) {
        EXPECT_LE(item->GetRect().GetRight(), host->GetClientSize().x) << item->GetId();
    }
    Click(toolbar->HoverButton(kCmdLogo));
    EXPECT_EQ(browser->visited, (std::vector<std::string>{CToolBand::kMakerPage}));

    // Deleting the host closes the band. This checks the shared client rather than the fixture's
    // client_, and checks that the engine saw the connection close and that the library may
    // unload.
    delete host;
    kvtest::PumpUi(20ms);
    EXPECT_TRUE(engine_.SeesClose());
    EXPECT_FALSE(CToolbarClnt::Shared().IsRunning());
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);
}

// A dialog hook takes the toolkit's message boxes instead of showing them.
class DialogRecorder : public wxModalDialogHook {
public:
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) messages.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

TEST_F(ToolBarGuiTest, BandHostSaysOnScreenThatNoBandIsRegistered) {
    DialogRecorder dialogs;
    // Nothing is registered in this test, so the host refuses and reports the problem in one
    // message box.
    EXPECT_FALSE(CBandHostApp::ShowRegisteredBand());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("is not in the browser's toolbar list"), std::string::npos)
        << dialogs.messages[0];
}

// The totals' widest text fits its label at the label's font.
TEST_F(ToolBarGuiTest, TotalsLabelsHoldTheWidestTotal) {
    auto* toolbar = new CKVToolBarCtrl(client_);
    ASSERT_TRUE(toolbar->Create(wxRect(0, 0, 800, CToolBand::kHeight), frame_, nullptr));
    // The widest 32-bit total, and past 32 bits the widest of each unit.
    const std::vector<std::pair<std::uint64_t, std::string>> widest = {
        {0xFFFFFFFFu, "4096.0 MB"}, {std::uint64_t{1} << 40, "1024.0 GB"}, {std::uint64_t{1} << 50, "1024.0 TB"}};
    // Each label is measured with its own font, since the two labels could differ.
    for (wxStaticText* label : {toolbar->ReceivedLabel(), toolbar->SentLabel()}) {
        for (const auto& [total, shown] : widest) {
            EXPECT_EQ(CKVToolBarModel::TotalText(total), shown);
            const wxSize text = label->GetTextExtent(wxString::FromUTF8(shown));
            EXPECT_GE(label->GetSize().x, text.x) << shown;
            EXPECT_GE(label->GetSize().y, text.y) << shown;
        }
        EXPECT_LE(label->GetRect().GetBottom(), CToolBand::kHeight);
    }
    // The connection is accepted only after the layout checks, which need no engine traffic.
    AcceptWithQueries();
}

// BandHost as the user sees it with the relay running and large totals,
// one gone past 4 GiB: every item shown whole, the window as wide as the
// toolbar.
TEST_F(ToolBarGuiTest, BandHostShowsAllOfTheToolBarOnScreen) {
    HostedBand hosted;
    ASSERT_NO_FATAL_FAILURE(HostRegisteredBand(std::make_shared<RecordingBrowser>(), hosted));
    auto* const host = hosted.host;
    auto* const toolbar = hosted.toolbar;
    ASSERT_TRUE(Notices({{13, 0, 0, 0, 0}, {13, 7, 0, 0, 0}, {13, 5, 0, 0, 0}, {13, 9, 0, 0, 0},
                         {14, 0xFF, 0xFF, 0xFF, 0xFF}, {15, 1, 0, 0x10, 0}},
                        [&] { return toolbar->SentLabel()->GetLabel() == "1.0 MB"; }));
    EXPECT_EQ(toolbar->ReceivedLabel()->GetLabel(), "4096.0 MB");
    // A further notice must move the received label from megabytes to gigabytes.
    ASSERT_TRUE(Notices({{14, 0, 0, 0, 0x60}}, [&] { return toolbar->ReceivedLabel()->GetLabel() == "5.5 GB"; }));
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*host));
    // The client area must be at least as wide as the toolbar's items and as tall as the band.
    EXPECT_TRUE(kvtest::IsLaidOutOnScreen(*host, {.minClientSize = {toolbar->GetBestSize().x, CToolBand::kHeight}}));
    kvtest::SaveScreenshot(*host, "bandhost-running");
    // The test owns the host, while the fixture still deletes frame_.
    delete host;
    kvtest::PumpUi(20ms);
}

// BandHost on whatever screen it meets (the tests run this on a 640x480
// one too): its window lies wholly on the screen, caption and all, and the
// toolbar fills it from the left.
TEST_F(ToolBarGuiTest, BandHostWindowLiesWhollyOnTheScreen) {
    HostedBand hosted;
    ASSERT_NO_FATAL_FAILURE(HostRegisteredBand(std::make_shared<RecordingBrowser>(), hosted));
    auto* const host = hosted.host;
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*host));
    const kvtest::SScreenRect screen{0, 0, wxGetDisplaySize().x, wxGetDisplaySize().y};
    // Reads from the X server where the top-level window sits on the root window. That is the
    // rectangle compared with the screen, so the caption and frame count too.
    const kvtest::SScreenRect shown = kvtest::CXServer().Window(kvtest::ReadLayout(*host).xWindow).onRoot;
    EXPECT_TRUE(screen.Contains(shown)) << "shown at " << shown.ToString() << " on the screen " << screen.ToString();
    // On a screen narrower than the toolbar, only the screen's width is required.
    EXPECT_GE(shown.width, std::min(screen.width, hosted.toolbar->GetBestSize().x));
    EXPECT_EQ(hosted.toolbar->GetScreenPosition().x, host->GetSiteWindow()->GetScreenPosition().x);
    // The pictures come with the next paints; the screenshot is for a look.
    kvtest::PumpUi(300ms);
    kvtest::SaveScreenshot(*host, "bandhost");
    delete host;
    kvtest::PumpUi(20ms);
}

// BandHost from the keyboard alone: Tab goes round the buttons that do
// something (not the separators, icons or animations), Space and Enter
// press the one that has the keyboard, and when the engine's answer swaps
// a switch's look the keyboard stays on that switch.
TEST_F(ToolBarGuiTest, BandHostButtonsAreReachedByTabAndPressedBySpaceOrEnter) {
    // These are X keysyms, sent as real key presses through the server.
    constexpr unsigned kTab = 0xff09;
    constexpr unsigned kSpace = 0x20;
    constexpr unsigned kReturn = 0xff0d;
    constexpr unsigned kKeypadEnter = 0xff8d;
    auto browser = std::make_shared<RecordingBrowser>();
    HostedBand hosted;
    ASSERT_NO_FATAL_FAILURE(HostRegisteredBand(browser, hosted));
    auto* const host = hosted.host;
    auto* const toolbar = hosted.toolbar;
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*host));
    // Keys go to the window under the pointer; the label does nothing.
    kvtest::ClickOnScreen(*toolbar->ReceivedLabel());
    kvtest::PumpUi(100ms);

    std::set<const wxWindow*> reached;
    // Twelve Tabs is more than twice the five buttons, so focus wraps around and any other window
    // taking focus would show up in the set.
    for (int i = 0; i < 12; ++i) {
        kvtest::PressKeyOnScreen(kTab);
        kvtest::PumpUi(30ms);
        reached.insert(wxWindow::FindFocus());
    }
    const std::set<const wxWindow*> buttons{toolbar->HoverButton(kCmdLogo), toolbar->HoverButton(kEngineStart),
                                            toolbar->HoverButton(kIncomingOff), toolbar->HoverButton(kOutgoingOff),
                                            toolbar->HoverButton(kPrivacyOff)};
    EXPECT_EQ(reached, buttons);

    struct Press {
        int id;
        unsigned keysym;
        Bytes request;
    };
    // The last entry presses a key that is neither Space nor Enter and expects no request.
    const Press kPresses[] = {{kIncomingOff, kSpace, {0, 6}},
                              {kOutgoingOff, kReturn, {0, 4}},
                              {kPrivacyOff, kKeypadEnter, {0, 8}},
                              {kPrivacyOff, 0x61, {}}};
    for (const Press& press : kPresses) {
        CHoverButton* button = toolbar->HoverButton(press.id);
        // Focus is set again on each round because it arrives asynchronously. The wait ends only
        // once the button really has it.
        ASSERT_TRUE(kvtest::PumpUiUntil([&] {
            button->SetFocus();
            return button->HasFocus();
        }));
        kvtest::PressKeyOnScreen(press.keysym);
        // When no request is expected, the wait is kept short, since only silence is being
        // checked.
        EXPECT_EQ(ReadWhilePumping(2, press.request.empty() ? 300ms : 5000ms), press.request)
            << press.id << " " << std::hex << press.keysym;
    }
    ASSERT_TRUE(kvtest::PumpUiUntil([&] {
        toolbar->HoverButton(kCmdLogo)->SetFocus();
        return toolbar->HoverButton(kCmdLogo)->HasFocus();
    }));
    // Enter on the logo must reach the browser through the host.
    kvtest::PressKeyOnScreen(kReturn);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !browser->visited.empty(); }));

    // The engine's answer shows the other look of the switch in the place
    // of the one that had the keyboard; the keyboard moves with it.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] {
        toolbar->HoverButton(kIncomingOff)->SetFocus();
        return toolbar->HoverButton(kIncomingOff)->HasFocus();
    }));
    ASSERT_TRUE(Notices({{13, 0, 0, 0, 0}, {13, 7, 0, 0, 0}},
                        [&] { return toolbar->HoverButton(kIncomingOn)->IsShown(); }));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return toolbar->HoverButton(kIncomingOn)->HasFocus(); }))
        << "the keyboard is on " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing");
    kvtest::PressKeyOnScreen(kSpace);
    // Space on the switch's on look sends its own request, not the one the off look sent.
    EXPECT_EQ(ReadWhilePumping(2, 5000ms), (Bytes{0, 7}));
    delete host;
    kvtest::PumpUi(20ms);
}

// A site whose window is null until a test sets it and which never offers a browser.
class WindowlessSite : public IBandSite {
public:
    wxWindow* GetSiteWindow() override { return window; }
    std::shared_ptr<IBandBrowser> QueryBrowser() override { return nullptr; }
    wxWindow* window = nullptr;
};

TEST_F(ToolBarGuiTest, ASiteWithoutWindowIsRefusedAndOneWithoutBrowserStillGetsTheToolBar) {
    WindowlessSite site;
    {
        CToolBand band;
        EXPECT_EQ(band.SetSite(&site), platform::E_FAIL);
        // A non-null sentinel shows that GetWindow writes null into the out parameter, rather than
        // leaving it untouched.
        wxWindow* window = reinterpret_cast<wxWindow*>(1);
        EXPECT_EQ(band.GetWindow(&window), platform::S_OK);
        EXPECT_EQ(window, nullptr);
    }
    site.window = frame_;
    CToolBand band;
    ASSERT_EQ(band.SetSite(&site), platform::S_OK);
    wxWindow* window = nullptr;
    band.GetWindow(&window);
    ASSERT_NE(window, nullptr);
    // The toolbar sits one window below the site's window, not directly in it.
    EXPECT_EQ(window->GetParent()->GetParent(), frame_);
    // The logo has no browser to send anywhere.
    Click(static_cast<CKVToolBarCtrl*>(window)->HoverButton(kCmdLogo));
    IBandSite* got = nullptr;
    EXPECT_EQ(band.GetSite(&got), platform::S_OK);
    EXPECT_EQ(got, &site);
}

}  // namespace
