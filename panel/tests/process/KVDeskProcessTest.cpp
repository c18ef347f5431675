// The control panel program itself, started by the test on its virtual
// display and private session bus: how it ends when it is asked to from
// outside, who owns the automation name, and a start without a bus.

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProgram.h"
#include "ConfigFixture.h"
#include "platform/Root.h"
#include "rig/Loopback.h"
#include "settings/CSettings.h"
#include "support/FakeSessionManager.h"

namespace {

using namespace std::chrono_literals;
using cfgtest::Program;
using paneltest::ChildProgram;

constexpr const char* kBusName = "KVDesk.ProxyControl";
constexpr const char* kObjectPath = "/KVDesk/ProxyControl";
constexpr const char* kInterface = "KVDesk.IProxyControl";

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool Accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The screen's pixels as the X server holds them, 4 bytes each; empty when
// the display cannot be read.
std::vector<std::uint8_t> ScreenPixels() {
    std::vector<std::uint8_t> pixels;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                                          screen->height_in_pixels, ~0U);
        if (xcb_get_image_reply_t* image = xcb_get_image_reply(c, cookie, nullptr)) {
            const std::uint8_t* data = xcb_get_image_data(image);
            pixels.assign(data, data + xcb_get_image_data_length(image));
            std::free(image);
        }
    }
    xcb_disconnect(c);
    return pixels;
}

// The screen once a program has drawn on it and stopped changing it.
std::vector<std::uint8_t> SettledScreen(const std::vector<std::uint8_t>& before) {
    std::vector<std::uint8_t> last = ScreenPixels();
    WaitFor([&] {
        std::this_thread::sleep_for(400ms);
        std::vector<std::uint8_t> now = ScreenPixels();
        const bool settled = now == last && now != before;
        last = std::move(now);
        return settled;
    });
    return last;
}

// The titles of the top-level windows the X server shows now, asked on one
// connection of the test's own.
class ShownWindows {
public:
    ShownWindows() : c_(xcb_connect(nullptr, nullptr)) {}
    ~ShownWindows() { xcb_disconnect(c_); }
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        if (xcb_connection_has_error(c_)) return titles;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, screen->root), nullptr);
        if (tree == nullptr) return titles;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable) continue;
            const auto cookie =
                xcb_get_property(c_, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
            if (xcb_get_property_reply_t* name = xcb_get_property_reply(c_, cookie, nullptr)) {
                const auto* text = static_cast<const char*>(xcb_get_property_value(name));
                titles.emplace_back(text, text + xcb_get_property_value_length(name));
                std::free(name);
            }
        }
        std::free(tree);
        return titles;
    }

    bool Shows(const std::string& title) const {
        const std::vector<std::string> titles = Titles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

private:
    xcb_connection_t* c_;
};

std::size_t DifferingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        if (!std::equal(&a[i], &a[i] + 3, &b[i])) ++differing;
    }
    return differing;
}

// Sync calls on a connection of the test's own: the programs answer from
// their own processes.
class Bus {
public:
    Bus() : connection_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}
    ~Bus() {
        if (connection_ != nullptr) g_object_unref(connection_);
    }

    bool Ready() const { return connection_ != nullptr; }

    // The unique name owning name, or empty.
    std::string Owner(const char* name) const {
        GVariant* reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetNameOwner", g_variant_new("(s)", name));
        if (reply == nullptr) return {};
        const gchar* owner = nullptr;
        g_variant_get(reply, "(&s)", &owner);
        std::string text = owner;
        g_variant_unref(reply);
        return text;
    }

    // The state an IProxyControl method answers, or -1.
    int State(const char* method) const {
        GVariant* reply = Call(kBusName, kObjectPath, kInterface, method, nullptr);
        if (reply == nullptr) return -1;
        gint16 state = -1;
        g_variant_get(reply, "(n)", &state);
        g_variant_unref(reply);
        return state;
    }

    bool Command(const char* method) const {
        GVariant* reply = Call(kBusName, kObjectPath, kInterface, method, nullptr);
        if (reply != nullptr) g_variant_unref(reply);
        return reply != nullptr;
    }

private:
    GVariant* Call(const char* name, const char* path, const char* interface, const char* method,
                   GVariant* parameters) const {
        return g_dbus_connection_call_sync(connection_, name, path, interface, method, parameters, nullptr,
                                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
    }

    GDBusConnection* connection_;
};

// Every client program installed with the user's own proxy settings, and
// a panel that configures them all when its engine starts.
class KVDeskProcessTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        SeedUserPrograms();
        for (const Program program : cfgtest::AllPrograms()) before_[program] = Dump(program);
        port_ = kvtest::FreeLoopbackPort();
        CSettings::mRunningApp = kDefaultRunningApp;
        CSettings settings;
        settings.getPrivacySettings()->mListenerPort = port_;
        settings.getPrivacySettings()->mListenerType = 2;
        CSysConfig& sys = *settings.getSysConfig();
        for (const Program program : cfgtest::AllPrograms()) cfgtest::Choose(sys, program, true);
        sys.mLaunchAtStartup = 0;
        settings.getCleanupSettings()->mCleanupAdvanced.mWindowsExit = 0;
        ASSERT_TRUE(settings.SetRegistry());
    }

    // The panel with the test's root, display and bus; its home, XDG
    // folders and toolbar channel its own.
    std::unique_ptr<ChildProgram> Start(const std::vector<std::string>& arguments = {},
                                        std::map<std::string, std::optional<std::string>> environment = {}) {
        const std::string home = (root() / "home").string();
        const std::map<std::string, std::optional<std::string>> own = {
            {"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CACHE_HOME", home + "/.cache"},
            {"KAVELIN_TOOLBAR_PORT", "0"},
            {"DESKTOP_AUTOSTART_ID", std::nullopt},
            // No accessibility bus of the program's own outlives it.
            {"NO_AT_BRIDGE", "1"},
        };
        for (const auto& [name, value] : own) environment.emplace(name, value);
        const std::string log = (root() / ("kvdesk-" + std::to_string(++started_) + ".log")).string();
        return std::make_unique<ChildProgram>(KV_DESK_PROGRAM, arguments, environment, log);
    }

    // Every client program points at the relay.
    bool Applied() const {
        for (const Program program : cfgtest::AllPrograms()) {
            if (Dump(program) == before_.at(program)) return false;
        }
        return true;
    }

    void ExpectEveryProgramRestored() const {
        for (const Program program : cfgtest::AllPrograms()) {
            EXPECT_EQ(Dump(program), before_.at(program)) << cfgtest::Name(program);
        }
    }

    std::uint16_t port_ = 0;
    std::map<Program, std::string> before_;
    int started_ = 0;
};

class EndSignalTest : public KVDeskProcessTest, public testing::WithParamInterface<int> {};

TEST_P(EndSignalTest, TheSignalTakesTheExitRoadAndEveryClientProgramGetsItsOwnSettingsBack) {
    const auto panel = Start();
    ASSERT_TRUE(WaitFor([&] { return (Applied() && Accepts(port_)) || !panel->Running(); })) << panel->Log();
    ASSERT_TRUE(panel->Running()) << panel->Log();

    panel->Signal(GetParam());
    const std::optional<int> code = panel->WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the panel did not end";
    EXPECT_EQ(*code, 0) << panel->Log();
    ExpectEveryProgramRestored();
    EXPECT_FALSE(Accepts(port_)) << "the engine stopped";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// A message box is the toolkit's own dialog with a loop of its own, which
// the panel's windows cannot end: asked to end while one was open, the panel
// waited for a click on it. The box here is the engine's: its port is taken.
TEST_F(KVDeskProcessTest, TheSignalEndsThePanelWhileAMessageBoxIsOpen) {
    const int taken = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(taken, 1), 0);

    const ShownWindows screen;
    const std::size_t before = screen.Titles().size();
    const auto panel = Start();
    // The main window and the box over it.
    ASSERT_TRUE(WaitFor([&] { return screen.Titles().size() >= before + 2 || !panel->Running(); })) << panel->Log();
    ASSERT_TRUE(panel->Running()) << panel->Log();
    panel->Signal(SIGTERM);
    const std::optional<int> code = panel->WaitExit(20s);
    ::close(taken);
    ASSERT_TRUE(code.has_value()) << "the panel did not end";
    EXPECT_EQ(*code, 0) << panel->Log();
    ExpectEveryProgramRestored();
}

// A virtual display of the test's own, which the test can take away.
class OwnDisplay {
public:
    explicit OwnDisplay(const std::filesystem::path& folder)
        : server_("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {},
                  folder / "xvfb.log") {
        // The number comes on a line of its own, among the server's warnings.
        WaitFor([&] {
            std::istringstream log(server_.Log());
            for (std::string line; std::getline(log, line) && !log.eof();) {
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    name_ = ":" + line;
                    return true;
                }
            }
            return !server_.Running();
        });
    }

    // Empty when the server did not start.
    const std::string& Name() const { return name_; }
    void Kill() { server_.Signal(SIGKILL); }

private:
    ChildProgram server_;
    std::string name_;
};

// When a session ends its display may go first, or the X server goes alone:
// the toolkit then ends the program on the spot, and the panel left every
// client program pointed at a relay that no longer listened.
// Another program holds the pool database in a write transaction while the
// engine starts: the panel still ends at once when asked, not after every
// statement of the start has waited its turn, and leaves the file whole.
TEST_F(KVDeskProcessTest, ThePanelEndsPromptlyWhileAnotherProgramHoldsThePoolDatabase) {
    {
        const auto first = Start();
        ASSERT_TRUE(WaitFor([&] { return (Applied() && Accepts(port_)) || !first->Running(); })) << first->Log();
        first->Signal(SIGTERM);
        ASSERT_TRUE(first->WaitExit(20s).has_value()) << "the first panel did not end";
    }
    const std::filesystem::path pool = root() / "program" / "dbase" / "proxypool.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(pool.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM Proxy;", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto panel = Start();
    ASSERT_TRUE(WaitFor([&] { return Accepts(port_) || !panel->Running(); })) << panel->Log();
    ASSERT_TRUE(panel->Running()) << panel->Log();
    panel->Signal(SIGTERM);
    // Each statement of the start alone would wait five seconds.
    const std::optional<int> code = panel->WaitExit(10s);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(code.has_value()) << "the panel waited for the other program";
    EXPECT_EQ(*code, 0) << panel->Log();
    ExpectEveryProgramRestored();

    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open_v2(pool.c_str(), &check, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(check, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "ok");
    sqlite3_finalize(statement);
    sqlite3_close(check);
}

TEST_F(KVDeskProcessTest, LosingItsDisplayThePanelGivesEveryClientProgramItsOwnSettingsBack) {
    OwnDisplay display(root());
    ASSERT_FALSE(display.Name().empty()) << "no display of the test's own";
    const auto panel = Start({}, {{"DISPLAY", display.Name()}});
    ASSERT_TRUE(WaitFor([&] { return (Applied() && Accepts(port_)) || !panel->Running(); })) << panel->Log();
    ASSERT_TRUE(panel->Running()) << panel->Log();

    display.Kill();
    const std::optional<int> code = panel->WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the panel did not end";
    EXPECT_EQ(*code, 0) << panel->Log();
    ExpectEveryProgramRestored();
    EXPECT_FALSE(Accepts(port_)) << "the engine stopped";

    const auto next = Start();
    EXPECT_TRUE(WaitFor([&] { return (Applied() && Accepts(port_)) || !next->Running(); })) << next->Log();
    next->Signal(SIGTERM);
    EXPECT_EQ(next->WaitExit(20s), std::optional<int>(0)) << next->Log();
    ExpectEveryProgramRestored();
}

// The panel starts the outside cleaner (at log-on, at its exit, from the
// browser-close hook) and loads the hook library from its own folder: built
// alone, it had neither beside it, and those boxes did nothing.
TEST(KVDeskCompanionsTest, TheCleanerAndTheHookLibraryLieBesideTheProgram) {
    const std::filesystem::path folder = std::filesystem::path(KV_DESK_PROGRAM).parent_path();
    for (const char* name : {"KVSweep", "libCloseWatch.so"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    }
}

TEST_F(KVDeskProcessTest, ThePanelTakesTheAutomationNameFromAWindowLessInstance) {
    Bus bus;
    ASSERT_TRUE(bus.Ready());
    const auto windowLess = Start({"-Embedding"});
    ASSERT_TRUE(WaitFor([&] { return !bus.Owner(kBusName).empty() || !windowLess->Running(); }));
    const std::string first = bus.Owner(kBusName);
    ASSERT_FALSE(first.empty()) << windowLess->Log();
    EXPECT_EQ(bus.State("GetProxyStatus"), 1) << "no engine in the window-less instance";

    const auto panel = Start();
    ASSERT_TRUE(WaitFor([&] { return bus.Owner(kBusName) != first || !panel->Running(); })) << panel->Log();
    ASSERT_TRUE(panel->Running()) << panel->Log();
    ASSERT_TRUE(WaitFor([&] { return bus.State("GetProxyStatus") == 0 && Accepts(port_); }))
        << "the name reaches the engine";
    EXPECT_TRUE(bus.Command("StopProxy"));
    EXPECT_TRUE(WaitFor([&] { return !Accepts(port_); })) << "StopProxy stops the relay";
    EXPECT_TRUE(WaitFor([&] { return bus.State("GetProxyStatus") == 1; }));

    panel->Signal(SIGTERM);
    EXPECT_EQ(panel->WaitExit(20s), std::optional<int>(0));
    EXPECT_TRUE(WaitFor([&] { return bus.Owner(kBusName) == first; })) << "the window-less instance serves again";
    windowLess->Signal(SIGTERM);
    EXPECT_EQ(windowLess->WaitExit(20s), std::optional<int>(0));
    ExpectEveryProgramRestored();
}

// The panel's skin is light and its layouts are fixed in pixels beside its
// pictures: a user's dark theme must not turn its labels light, nor a larger
// desktop font (with a text scale on top) run them over the fields and boxes
// beside them. Each look is compared with the panel under the toolkit's own
// theme and font.
TEST_F(KVDeskProcessTest, AUsersThemeOrFontLeavesThePanelAsItLooks) {
    struct Look {
        const char* name;
        const char* settings;  // the user's gtk-3.0/settings.ini lines
        std::map<std::string, std::optional<std::string>> environment;
    };
    const std::vector<Look> looks = {
        {"the toolkit's own theme and font", "", {}},
        {"a dark theme", "", {{"GTK_THEME", "Adwaita:dark"}}},
        {"Sans 16 at a text scale of 1.5", "gtk-font-name = Sans 16\n", {{"GDK_DPI_SCALE", "1.5"}}},
    };
    const std::vector<std::uint8_t> blank = ScreenPixels();
    ASSERT_FALSE(blank.empty()) << "the display cannot be read";
    const std::filesystem::path gtkFolder = root() / "home" / ".config" / "gtk-3.0";
    std::filesystem::create_directories(gtkFolder);
    std::vector<std::uint8_t> plain;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        std::ofstream(gtkFolder / "settings.ini", std::ios::trunc) << "[Settings]\n" << look.settings;
        const auto panel = Start({}, look.environment);
        ASSERT_TRUE(WaitFor([&] { return Accepts(port_) || !panel->Running(); })) << panel->Log();
        ASSERT_TRUE(panel->Running()) << panel->Log();
        const std::vector<std::uint8_t> shown = SettledScreen(blank);
        panel->Signal(SIGTERM);
        ASSERT_EQ(panel->WaitExit(20s), std::optional<int>(0)) << panel->Log();
        ASSERT_TRUE(WaitFor([&] { return ScreenPixels() == blank; })) << "the panel's windows are gone";
        // A caret may blink; a dark theme or a larger font changes every label.
        if (plain.empty()) {
            plain = shown;
        } else {
            EXPECT_LT(DifferingPixels(plain, shown), 100U);
        }
    }
}

// A root that is a file, or lies below one, holds no settings: the panel
// ran with nothing stored and said nothing. It says so in a box and ends.
TEST_F(KVDeskProcessTest, ARootThatCannotBeUsedIsToldInABoxAndThePanelEnds) {
    kvtest::WriteFile(root() / "a file", "x");
    const ShownWindows screen;
    for (const std::filesystem::path& bad : {root() / "a file", root() / "a file" / "below"}) {
        SCOPED_TRACE(bad.string());
        const auto panel = Start({}, {{"KAVELIN_ROOT", bad.string()}});
        const auto decided = [&] {
            return screen.Shows("Kavelin") || screen.Shows("Kavelin 2.2") || !panel->Running();
        };
        EXPECT_TRUE(WaitFor(decided)) << panel->Log();
        EXPECT_TRUE(screen.Shows("Kavelin")) << "the box";
        EXPECT_FALSE(screen.Shows("Kavelin 2.2")) << "the main window";
        EXPECT_TRUE(panel->Running()) << "waits for the user to read it\n" << panel->Log();
        EXPECT_FALSE(Applied()) << "no client program was pointed at a relay";
        panel->Signal(SIGTERM);
        EXPECT_TRUE(panel->WaitExit(20s));
        EXPECT_TRUE(std::filesystem::is_regular_file(root() / "a file"));
    }
}

TEST_F(KVDeskProcessTest, WithoutASessionBusThePanelRunsAndSaysSoOnce) {
    const std::string noBus = "unix:path=" + (root() / "no-bus").string();
    const auto panel = Start({}, {{"DBUS_SESSION_BUS_ADDRESS", noBus}});
    ASSERT_TRUE(WaitFor([&] { return (Applied() && Accepts(port_)) || !panel->Running(); })) << panel->Log();
    ASSERT_TRUE(panel->Running()) << panel->Log();

    panel->Signal(SIGTERM);
    EXPECT_EQ(panel->WaitExit(20s), std::optional<int>(0));
    const std::string log = panel->Log();
    const std::string notice = "the automation object is not served";
    const std::size_t first = log.find(notice);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(notice, first + 1), std::string::npos) << "said once";
    ExpectEveryProgramRestored();
}

TEST_F(KVDeskProcessTest, TheSessionsEndRestoresTheBrowserOnTheQuestionAndEverythingAtTheEnd) {
    kvtest::FakeSessionManager manager;
    ASSERT_TRUE(manager.Start());
    const auto panel = Start();
    ASSERT_TRUE(WaitFor([&] {
        return (Applied() && Accepts(port_) && manager.Clients().size() == 1) || !panel->Running();
    })) << panel->Log();
    EXPECT_EQ(manager.Clients(), std::vector<std::string>{"KVDesk"});

    manager.QueryEndSession();
    ASSERT_TRUE(WaitFor([&] { return manager.Answers().size() == 1; }));
    EXPECT_EQ(Dump(Program::IE), before_.at(Program::IE)) << "the browser has its own settings back at once";
    EXPECT_NE(Dump(Program::MSN), before_.at(Program::MSN)) << "the others wait for the end";
    EXPECT_TRUE(panel->Running());
    EXPECT_TRUE(Accepts(port_)) << "the engine goes on";

    manager.EndSession();
    const std::optional<int> code = panel->WaitExit(20s);
    ASSERT_TRUE(code.has_value()) << "the panel did not end";
    EXPECT_EQ(*code, 0) << panel->Log();
    EXPECT_EQ(manager.Answers(), (std::vector<bool>{true, true})) << "the end was answered once ready";
    ExpectEveryProgramRestored();
}

}  // namespace
