#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <glib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GuiTest.h"
#include "RealInput.h"
#include "panel/tray/CSystemTray.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;

std::vector<std::pair<int, wxString>> Entries(const wxMenu& menu) {
    std::vector<std::pair<int, wxString>> entries;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        entries.emplace_back(item->IsSeparator() ? 0 : CSystemTray::CommandOfMenuItem(item->GetId()),
                             item->GetItemLabelText());
    }
    return entries;
}

class SystemTrayUiTest : public kvtest::RootedTest {
protected:
    void SetUp() override { owner_ = new wxFrame(nullptr, wxID_ANY, "owner"); }
    void TearDown() override {
        kvtest::DestroyNow(owner_);
    }

    bool Create(CSystemTray& tray) {
        return tray.Create(owner_, WM_TRAY_NOTIFY, "Kavelin 2.2 Professional", IDI_TRAY_RUNNING, IDR_TRAY_RUNNING);
    }

    wxFrame* owner_ = nullptr;
};

// A virtual display may have no notification area: the icon object is made
// all the same, and whether the toolkit took the icon is the enabled flag.
TEST_F(SystemTrayUiTest, IconFollowsTheFormsWithTheMenuOfEach) {
    CSystemTray tray;
    EXPECT_FALSE(tray.IsCreated());
    const bool added = Create(tray);
    EXPECT_TRUE(tray.IsCreated());
    EXPECT_EQ(added, tray.IsEnabled());
    EXPECT_EQ(owner_, tray.GetOwner());
    EXPECT_EQ("Kavelin 2.2 Professional", tray.GetModel().Tip());

    const std::vector<std::pair<int, wxString>> running{{32779, "Stop"}, {32776, "Help"}, {0, ""}, {32777, "Exit"}};
    const std::vector<std::pair<int, wxString>> stopped{{32782, "Start"}, {32776, "Help"}, {0, ""}, {32777, "Exit"}};
    EXPECT_EQ(running, Entries(*tray.BuildMenu()));
    tray.SetStopped();
    EXPECT_EQ(added, tray.IsEnabled());
    EXPECT_EQ(stopped, Entries(*tray.BuildMenu()));
    tray.SetRunning();
    EXPECT_EQ(running, Entries(*tray.BuildMenu()));

    tray.RemoveIcon();
    EXPECT_FALSE(tray.IsCreated());
    EXPECT_FALSE(tray.IsEnabled());
}

TEST_F(SystemTrayUiTest, BalloonsAreCutAndShownOnlyWhileTheIconIsUp) {
    CSystemTray tray;
    std::vector<TrayBalloon> shown;
    tray.SetBalloonPresenter([&shown](const TrayBalloon& balloon) { shown.push_back(balloon); });
    EXPECT_FALSE(tray.ShowBalloon("Kavelin 2.2", "before the icon"));

    if (!Create(tray)) GTEST_SKIP() << "the toolkit took no icon on this display";
    EXPECT_TRUE(tray.ShowBalloon("Kavelin 2.2", std::string(300, 'b')));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Kavelin 2.2", shown[0].title);
    EXPECT_EQ(std::string(255, 'b'), shown[0].text);
    EXPECT_EQ(10000u, shown[0].timeout);

    tray.RemoveIcon();
    EXPECT_FALSE(tray.ShowBalloon("Kavelin 2.2", "after"));
    EXPECT_EQ(1u, shown.size());
}

TEST_F(SystemTrayUiTest, DoubleClickOnTheCurrentIconRestoresTheOwner) {
    CSystemTray tray;
    Create(tray);
    owner_->Hide();

    EXPECT_EQ(0, tray.OnTrayNotification(IDR_TRAY_STOPPED, CTrayModel::WM_LBUTTONDBLCLK));
    EXPECT_FALSE(owner_->IsShown());

    EXPECT_EQ(1, tray.OnTrayNotification(IDR_TRAY_RUNNING, CTrayModel::WM_LBUTTONDBLCLK));
    EXPECT_TRUE(owner_->IsShown());
    EXPECT_FALSE(owner_->IsIconized());
}

TEST_F(SystemTrayUiTest, MenuCommandsArePostedToTheOwner) {
    CSystemTray tray;
    Create(tray);
    std::vector<int> received;
    owner_->Bind(wxEVT_MENU, [&received](wxCommandEvent& event) { received.push_back(event.GetId()); });

    tray.PostMenuCommand(32779);
    tray.PostMenuCommand(32777);
    EXPECT_TRUE(received.empty());  // only once the menu has closed
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return received.size() == 2; }, 2s));
    EXPECT_EQ((std::vector<int>{32779, 32777}), received);
}

// The panel's main window runs modally for the whole life of the panel. A
// right click opens the menu of the current form; its first entry, chosen
// with the keyboard on the display, reaches the owner as its command.
TEST_F(SystemTrayUiTest, MenuEntryChosenWhileTheOwnerRunsModallyReachesIt) {
    struct Case {
        bool stopped;
        int command;
    };
    for (const Case& c : {Case{false, 32779}, Case{true, 32782}}) {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "owner", wxPoint(100, 100), wxSize(240, 120));
        CSystemTray tray;
        tray.Create(dialog, WM_TRAY_NOTIFY, "Kavelin 2.2 Professional", IDI_TRAY_RUNNING, IDR_TRAY_RUNNING);
        if (c.stopped) tray.SetStopped();
        std::vector<int> received;
        dialog->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
            received.push_back(event.GetId());
            dialog->EndModal(0);
        });
        // Ends the dialog when a command went nowhere; taken back once the
        // dialog has ended, as the dialog goes below.
        struct GiveUp {
            wxDialog* dialog;
            guint source = 0;
        } giveUp{dialog};
        dialog->CallAfter([&] {
            // The menu runs a loop of its own: the keys go in from there.
            g_timeout_add(
                300,
                +[](gpointer) -> gboolean {
                    kvtest::PressKeyOnScreen(0xff54);  // Down
                    kvtest::PressKeyOnScreen(0xff0d);  // Return
                    return G_SOURCE_REMOVE;
                },
                nullptr);
            tray.OnTrayNotification(tray.GetModel().IconId(), CTrayModel::WM_RBUTTONUP);
            giveUp.source = g_timeout_add(
                2000,
                +[](gpointer data) -> gboolean {
                    auto* self = static_cast<GiveUp*>(data);
                    self->source = 0;
                    if (self->dialog->IsModal()) self->dialog->EndModal(1);
                    return G_SOURCE_REMOVE;
                },
                &giveUp);
        });
        dialog->ShowModal();
        if (giveUp.source != 0) g_source_remove(giveUp.source);
        EXPECT_EQ(std::vector<int>{c.command}, received) << (c.stopped ? "stopped" : "running");
        tray.RemoveIcon();
        kvtest::DestroyNow(dialog);
    }
}

TEST_F(SystemTrayUiTest, OwnerThatWentAwayIsForgotten) {
    CSystemTray tray;
    Create(tray);
    delete owner_;
    owner_ = nullptr;

    EXPECT_EQ(nullptr, tray.GetOwner());
    EXPECT_EQ(1, tray.OnTrayNotification(IDR_TRAY_RUNNING, CTrayModel::WM_LBUTTONDBLCLK));
}

}  // namespace
