// The main window run modally, as the program runs it, through the host's
// start-up: what the tray does to it while the modal loop runs.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "GuiTest.h"
#include "controls/WxMessageBoxes.h"
#include "platform/MessageBox.h"
#include "TestHost.h"
#include "panel/main/CMainDlg.h"
#include "panel/main/PanelCommands.h"
#include "panel/tray/CSystemTray.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using coretest::TestHost;

// Steps run one after another from a timer inside the modal loop; each
// step waits until its condition holds, then acts. A bound ends the window
// when a step never comes, so a fault fails the test instead of hanging it.
class ModalScript {
public:
    struct Step {
        std::function<bool(CMainDlg&)> ready;
        std::function<void(CMainDlg&)> act;
    };

    explicit ModalScript(TestHost& host) : host_(host) {}
    ~ModalScript() { timer_.Stop(); }

    void Start(std::vector<Step> steps) {
        steps_ = std::move(steps);
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        timer_.Start(20);
    }
    bool painted() const { return paints_ > 0; }
    void forgetPaints() { paints_ = 0; }

    // How many steps ran.
    std::size_t done() const { return next_; }
    bool modalAfterHide() const { return modalAfterHide_; }
    void noteModal(bool modal) { modalAfterHide_ = modalAfterHide_ && modal; }

private:
    void Tick() {
        CMainDlg* main = host_.GetMainWnd();
        if (!main || next_ == steps_.size()) return;
        if (watched_ != main) {
            watched_ = main;
            main->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
                ++paints_;
                event.Skip();
            });
            // Painted again once it is on the screen (perhaps it was already).
            main->Refresh();
        }
        if (std::chrono::steady_clock::now() > deadline_) {
            if (main->IsModal()) main->EndModal(0);
            return;
        }
        const Step& step = steps_[next_];
        if (!step.ready(*main)) return;
        ++next_;
        step.act(*main);
    }

    TestHost& host_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    CMainDlg* watched_ = nullptr;
    int paints_ = 0;
    bool modalAfterHide_ = true;
    wxTimer timer_;
    const std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + 10s;
};

void PressAt(CMainDlg& main, int x, int y) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(&main);
    down.m_x = x;
    down.m_y = y;
    main.GetEventHandler()->ProcessEvent(down);
    if (main.HasCapture()) main.ReleaseMouse();
}

class ModalMainWindowTest : public kvtest::RootedTest {};

TEST_F(ModalMainWindowTest, HiddenToTheTrayThePanelLivesOnUntilTheTrayExitEndsItInOrder) {
    TestHost host;
    ModalScript run(host);
    std::chrono::steady_clock::time_point hiddenAt;
    // On the screen, not only asked to be (painted since it was last shown):
    // a window hidden before its map arrives is marked shown again by the
    // toolkit when the map comes.
    const auto shown = [&](CMainDlg& main) { return main.IsShown() && run.painted(); };
    const auto hidden = [&](CMainDlg& main) {
        if (main.IsShown()) return false;
        run.forgetPaints();
        return true;
    };
    const std::vector<ModalScript::Step> steps = {
        // The caption strip's hide button.
        {shown, [](CMainDlg& main) { PressAt(main, 520, 10); }},
        {hidden, [&](CMainDlg&) { hiddenAt = std::chrono::steady_clock::now(); }},
        // A while later the modal loop still runs; a double click on the
        // icon brings the window back.
        {[&](CMainDlg& main) {
             run.noteModal(main.IsModal());
             return std::chrono::steady_clock::now() - hiddenAt > 300ms;
         },
         [&](CMainDlg&) {
             host.GetTray().OnTrayNotification(host.GetTray().GetModel().IconId(), CTrayModel::WM_LBUTTONDBLCLK);
         }},
        {shown, [](CMainDlg& main) { PressAt(main, 500, 5); }},
        // Hidden again, the tray menu's Exit takes the exit road.
        {hidden, [&](CMainDlg& main) {
             run.noteModal(main.IsModal());
             host.GetTray().PostMenuCommand(kCmdExit);
         }},
    };
    run.Start(steps);

    EXPECT_EQ(host.InitInstance(), 1);
    EXPECT_EQ(run.done(), steps.size()) << "every step ran inside the one modal loop";
    EXPECT_TRUE(run.modalAfterHide()) << "hiding to the tray left the modal loop running";
    EXPECT_EQ(host.GetMainWnd(), nullptr);

    const std::vector<std::string>& log = host.log();
    const auto from = std::find(log.begin(), log.end(), "SetShuttingDown(true)");
    ASSERT_NE(from, log.end()) << "the tray's Exit stopped the engine";
    const std::vector<std::string> exitRoad(from, log.end());
    const std::vector<std::string> expected = {
        "SetShuttingDown(true)", "StopAnalyzer", "StopHunter", "StopAnalyzingPrivateList", "StopServer",
        "PostQuitToServerThread", "PostQuitToUtilThread", "RestoreConfiguration", "DettachView",
    };
    EXPECT_EQ(exitRoad, expected);
    host.ExitInstance();
}

// An end request (a signal, the session's end) while modal dialogs are open
// over the window (the integration dialog, a file dialog over the hunter's
// settings, a message box): the dialogs go and the program ends. Ending the
// window from inside a dialog's loop ended only that loop: the window's ran
// on hidden, the program never ended. Ending two nested dialogs at once
// ended the inner loop twice and the outer one never.
struct NestedDialogs {
    const char* name;
    int dialogs;   // wx dialogs, one over the other
    bool boxOnTop; // a message box over the last of them
};

class EndUnderDialogsTest : public ModalMainWindowTest, public testing::WithParamInterface<NestedDialogs> {};

TEST_P(EndUnderDialogsTest, AnEndRequestUnderOpenDialogsEndsThemAllAndTheProgram) {
    const NestedDialogs nesting = GetParam();
    const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(nullptr);
    wxboxes::Install();
    TestHost host;
    ModalScript run(host);
    int dialogsEnded = 0;
    bool boxEnded = false;
    bool endAsked = false;
    const auto askEnd = [&] {
        if (endAsked) return;
        endAsked = true;
        host.GetMainWnd()->OnCancel();
    };
    // Each dialog opens the next (or the box) once it is on the screen; the
    // innermost asks for the end.
    std::function<void(wxWindow&, int)> open = [&](wxWindow& parent, int level) {
        if (level == nesting.dialogs) {
            // The box's loop is the toolkit's own: the timer still runs in it.
            wxTimer end;
            end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { askEnd(); });
            end.StartOnce(300);
            platform::MessageBox(nullptr, "a box", "Kavelin", platform::MB_OK);
            boxEnded = true;
            return;
        }
        wxDialog dialog(&parent, wxID_ANY, "dialog", wxDefaultPosition, wxSize(200, 150));
        wxTimer next;
        next.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!dialog.IsShownOnScreen()) return;
            next.Stop();
            if (level + 1 < nesting.dialogs || nesting.boxOnTop) {
                open(dialog, level + 1);
            } else {
                askEnd();
            }
        });
        next.Start(50);
        dialog.ShowModal();
        next.Stop();
        ++dialogsEnded;
    };
    const std::vector<ModalScript::Step> steps = {
        {[&](CMainDlg& main) { return main.IsShown() && run.painted(); }, [&](CMainDlg& main) { open(main, 0); }},
    };
    run.Start(steps);
    // Bounds a loop that would run on for ever.
    bool stuck = false;
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        stuck = true;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->ScheduleExit(0);
    });
    guard.Start(15000);

    host.InitInstance();
    guard.Stop();
    platform::SetMessageBoxHandler(previous);
    EXPECT_TRUE(endAsked);
    EXPECT_EQ(dialogsEnded, nesting.dialogs);
    EXPECT_EQ(boxEnded, nesting.boxOnTop);
    EXPECT_FALSE(stuck) << "a loop ran on after the end";
    EXPECT_EQ(host.GetMainWnd(), nullptr);
    const std::vector<std::string>& log = host.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "RestoreConfiguration"), 1);
    host.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Nestings, EndUnderDialogsTest,
                         testing::Values(NestedDialogs{"OneDialog", 1, false}, NestedDialogs{"TwoDialogs", 2, false},
                                         NestedDialogs{"ABox", 0, true}, NestedDialogs{"ABoxOverADialog", 1, true}),
                         [](const testing::TestParamInfo<NestedDialogs>& info) { return info.param.name; });

}  // namespace
