#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <glib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CXServer.h"
#include "ControlLayout.h"
#include "DesktopProgram.h"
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

// A desktop's notification area on the test's display (trayer, in a
// strip along the bottom edge), started and ended by the test.
class TrayHost : public kvtest::DesktopProgram {
public:
    TrayHost()
        : DesktopProgram({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32",
                          "--transparent", "false"}) {}
};

// An icon that a notification area has taken in, as the X server places
// it: a viewable window carrying the embedding property inside another
// program's window. The strip is the notification area's own window.
struct TrayIcon {
    wxPoint centre;
    int stripWidth = 0;
};

int TopLevelWidth(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    for (int depth = 0; depth < 8; ++depth) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return 0;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root) break;
        window = parent;
    }
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const int width = geometry ? geometry->width : 0;
    std::free(geometry);
    return width;
}

std::optional<TrayIcon> IconInTheTray() {
    std::optional<TrayIcon> found;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    static const char kEmbedInfo[] = "_XEMBED_INFO";
    xcb_atom_t embedInfo = XCB_ATOM_NONE;
    if (auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kEmbedInfo - 1, kEmbedInfo), nullptr)) {
        embedInfo = atom->atom;
        std::free(atom);
    }
    std::deque<std::pair<xcb_window_t, int>> walk{{root, 0}};
    while (!walk.empty() && !found && embedInfo != XCB_ATOM_NONE) {
        const auto [window, depth] = walk.front();
        walk.pop_front();
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t child = children[i];
            if (depth < 4) walk.emplace_back(child, depth + 1);
            if (window == root) continue;
            auto* property = xcb_get_property_reply(
                c, xcb_get_property(c, 0, child, embedInfo, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr);
            const bool embedded = property && xcb_get_property_value_length(property) > 0;
            std::free(property);
            if (!embedded) continue;
            auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, child), nullptr);
            auto* place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, child, root, 0, 0), nullptr);
            if (viewable && geometry && place && geometry->width > 4 && geometry->height > 4) {
                found = TrayIcon{wxPoint(place->dst_x + geometry->width / 2, place->dst_y + geometry->height / 2),
                                 TopLevelWidth(c, root, child)};
            }
            std::free(geometry);
            std::free(place);
        }
        std::free(tree);
    }
    xcb_disconnect(c);
    return found;
}

// The icon once the tray has taken it in and stopped moving it: the tray
// sizes a new icon, and its strip grows, a moment after it appears.
std::optional<TrayIcon> SettledIconInTheTray(const TrayHost& host) {
    std::optional<TrayIcon> seen;
    std::optional<TrayIcon> settled;
    auto lastLook = std::chrono::steady_clock::now() - 1s;
    kvtest::PumpUiUntil(
        [&] {
            if (!host.Running()) return true;
            if (std::chrono::steady_clock::now() - lastLook < 300ms) return false;
            lastLook = std::chrono::steady_clock::now();
            const std::optional<TrayIcon> now = IconInTheTray();
            if (now && seen && now->centre == seen->centre && now->stripWidth == seen->stripWidth) settled = now;
            seen = now;
            return settled.has_value();
        },
        30s);
    return settled;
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

// The user's hand on the icon in a real notification area: the desktop
// reports each left click alone; one click leaves the hidden panel where
// it is, a double click brings it back.
TEST_F(SystemTrayUiTest, OnlyADoubleClickOnTheIconInTheTrayRestoresTheOwner) {
    TrayHost host;
    CSystemTray tray;
    ASSERT_TRUE(Create(tray));
    const std::optional<TrayIcon> icon = SettledIconInTheTray(host);
    ASSERT_TRUE(icon) << "no icon in the notification area (is trayer installed?)";
    owner_->Show();
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return kvtest::ReadLayout(*owner_).xWindow != 0; }));
    const std::uint32_t ownerWindow = kvtest::ReadLayout(*owner_).xWindow;
    const auto ownerViewable = [&] { return kvtest::CXServer().Window(ownerWindow).viewable; };
    ASSERT_TRUE(kvtest::PumpUiUntil(ownerViewable));
    owner_->Hide();
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !ownerViewable(); }));

    kvtest::ClickOnScreen(icon->centre);
    const auto doubleClickTime = std::chrono::milliseconds(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC));
    kvtest::PumpUi(2 * doubleClickTime + 500ms);
    EXPECT_FALSE(ownerViewable()) << "one click brought the window back";

    kvtest::ClickOnScreen(icon->centre);
    kvtest::ClickOnScreen(icon->centre);
    EXPECT_TRUE(kvtest::PumpUiUntil(ownerViewable)) << "a double click left the window hidden";
    tray.RemoveIcon();
}

// The relay restarts at every Apply: the icon goes to its stopped form and
// back at once, again and again. It keeps its one place in the tray.
TEST_F(SystemTrayUiTest, FormSwitchesKeepTheIconInItsOnePlaceInTheTray) {
    TrayHost host;
    CSystemTray tray;
    ASSERT_TRUE(Create(tray));
    const std::optional<TrayIcon> before = SettledIconInTheTray(host);
    ASSERT_TRUE(before) << "no icon in the notification area (is trayer installed?)";

    for (int i = 0; i < 10; ++i) {
        tray.SetStopped();
        tray.SetRunning();
        kvtest::PumpUi(50ms);
    }
    kvtest::PumpUi(1s);

    const std::optional<TrayIcon> after = IconInTheTray();
    ASSERT_TRUE(after.has_value()) << "the icon left the tray";
    EXPECT_EQ(before->stripWidth, after->stripWidth) << "the tray keeps places for icons that went";
    EXPECT_EQ(before->centre, after->centre);
    EXPECT_TRUE(tray.IsEnabled());
    tray.RemoveIcon();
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
