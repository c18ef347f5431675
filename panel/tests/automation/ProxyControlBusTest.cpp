/*
 * Tests the session-bus object through which other programs drive the relay and the panel. It
 * checks relay commands and statuses, the filter and privacy switches, the firing methods that
 * come back as signals, argument checks, registration through the program module, and the
 * automation factory's page getters. Each test registers the object for the suite's recording host
 * and connects a new BusClient. TearDown drops the client before revoking the object. The object
 * is served on the same UI loop the test runs on, so every call pumps that loop until its reply
 * arrives.
 */
#include <gtest/gtest.h>
#include <gio/gio.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FakeEngineHost.h"
#include "GuiTest.h"
#include "panel/app/CKVDeskModule.h"
#include "panel/automation/CAutomationRegistrar.h"
#include "panel/automation/CProxyControlServer.h"
#include "panel/automation/KavelinA.h"
#include "panel/main/CBaseDlg.h"
#include "panel/main/CPageMakers.h"
#include "panel/tray/CSystemTray.h"
#include "platform/Registry.h"
#include "platform/Root.h"
#include "relay/engine/CBaseServer.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using autotest::RecordingHost;

// A client of its own on the test's private session bus, talking to the
// object through a GDBus proxy. Calls are asynchronous and the event loop
// runs until the answer comes, since the object is served by this very
// loop.
class BusClient {
public:
    BusClient() {
        // The session bus address is the test's private bus. The client opens its own connection
        // rather than sharing the one the object is served on.
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        m_pConnection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
        // When the connection fails, m_pProxy stays null; Ready reports this and SetUp asserts on
        // it.
        if (m_pConnection == nullptr) return;
        m_pProxy = g_dbus_proxy_new_sync(m_pConnection, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr,
                                         CProxyControlServer::kBusName, CProxyControlServer::kObjectPath,
                                         CProxyControlServer::kInterfaceName, nullptr, nullptr);
        // "g-signal" delivers every signal of the interface with its name and its parameter tuple.
        if (m_pProxy != nullptr) g_signal_connect(m_pProxy, "g-signal", G_CALLBACK(&BusClient::OnSignal), this);
    }

    ~BusClient() {
        if (m_pProxy != nullptr) g_object_unref(m_pProxy);
        if (m_pConnection != nullptr) {
            // The connection is closed before its last reference is dropped.
            g_dbus_connection_close_sync(m_pConnection, nullptr, nullptr);
            g_object_unref(m_pConnection);
        }
    }

    bool Ready() const { return m_pProxy != nullptr; }

    // The reply printed as text ("()", "(int16 1,)"), or "error: ..." .
    std::string Call(const char* method, GVariant* parameters = nullptr) {
        // Pending lives in this frame and is filled by the callback once the reply or error
        // arrives.
        struct Pending {
            BusClient* client;
            bool done = false;
            std::string text;
        } pending{this, false, {}};
        g_dbus_proxy_call(
            m_pProxy, method, parameters, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto& p = *static_cast<Pending*>(data);
                GError* error = nullptr;
                GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
                if (reply != nullptr) {
                    gchar* text = g_variant_print(reply, TRUE);
                    p.text = text;
                    g_free(text);
                    g_variant_unref(reply);
                } else {
                    // Keeps only the remote error name, such as the InvalidArgs and UnknownMethod
                    // names the tests expect; "?" is used when no error was given.
                    p.text = std::string("error: ") + (error ? g_dbus_error_get_remote_error(error) : "?");
                    g_clear_error(&error);
                }
                p.done = true;
                // Every reply is counted here, so code that pumps the loop elsewhere can see that
                // an answer arrived.
                ++p.client->answers;
            },
            &pending);
        kvtest::PumpUiUntil([&] { return pending.done; }, 5s);
        // When the 5-second pump ends with no reply, Call returns "no answer" rather than a reply
        // text.
        return pending.done ? pending.text : "no answer";
    }

    bool NameHasOwner(const char* name) {
        // Asks the bus daemon itself whether some connection currently owns the name.
        GVariant* reply = g_dbus_connection_call_sync(m_pConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply != nullptr) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        // A failed call also counts as not owned.
        return owned;
    }

    // Replies that came back so far.
    int answers = 0;

    // Signals seen so far, as "DataArrive (42,)".
    std::vector<std::string> signals;

    bool WaitForSignals(std::size_t count) {
        return kvtest::PumpUiUntil([&] { return signals.size() >= count; }, 5s);
    }

private:
    static void OnSignal(GDBusProxy*, gchar*, gchar* name, GVariant* parameters, gpointer self) {
        // Printing without type annotations gives "(42,)", while Call prints with them, as in
        // "(int16 1,)".
        gchar* text = g_variant_print(parameters, FALSE);
        static_cast<BusClient*>(self)->signals.push_back(std::string(name) + " " + text);
        g_free(text);
    }

    GDBusConnection* m_pConnection = nullptr;
    GDBusProxy* m_pProxy = nullptr;
};

class ProxyControlBusTest : public autotest::SuiteHostTest {
protected:
    void SetUp() override {
        autotest::ResetEngineSettings();
        host_->engine.live = true;
        host_->engine.running = false;
        host_->engine.calls.clear();
        host_->applied = 0;
        // Each test registers the object anew, because some tests revoke it and TearDown always
        // does.
        ASSERT_TRUE(CProxyControlServer::RegisterClassObjects(*host_));
        client_ = std::make_unique<BusClient>();
        ASSERT_TRUE(client_->Ready());
    }

    void TearDown() override {
        client_.reset();
        CProxyControlServer::RevokeClassObjects();
    }

    std::unique_ptr<BusClient> client_;
};

TEST_F(ProxyControlBusTest, ServesTheObjectUnderItsNameUntilRevoked) {
    EXPECT_TRUE(client_->NameHasOwner("KVDesk.ProxyControl"));
    // The recording engine starts out not running, and that state reports 1.
    EXPECT_EQ("(int16 1,)", client_->Call("GetProxyStatus"));

    CProxyControlServer::RevokeClassObjects();
    EXPECT_FALSE(client_->NameHasOwner("KVDesk.ProxyControl"));
    EXPECT_EQ(nullptr, CProxyControlServer::Current());
}

TEST_F(ProxyControlBusTest, RelayCommandsAndStatusReachTheHost) {
    EXPECT_EQ("()", client_->Call("StartProxy"));
    EXPECT_EQ("()", client_->Call("StopProxy"));
    // Both commands reach the engine in their order.
    EXPECT_EQ((std::vector<std::string>{"StartServer", "StopServer"}), host_->engine.calls);

    host_->engine.running = true;
    EXPECT_EQ("(int16 0,)", client_->Call("GetProxyStatus"));

    // Without a live engine the status reads 1 again, and StartProxy no longer reaches the engine.
    host_->engine.live = false;
    host_->engine.calls.clear();
    EXPECT_EQ("(int16 1,)", client_->Call("GetProxyStatus"));
    EXPECT_EQ("()", client_->Call("StartProxy"));
    EXPECT_TRUE(host_->engine.calls.empty());
}

// Each switch, the status that reports it and the status it gives.
struct SwitchCase {
    const char* method;
    const char* status;
    const char* expected;
};
// Each row pairs a switch with the status it should leave; each status reports a different value.
const SwitchCase kSwitchCases[] = {
    {"StartOutFilter", "GetOutFilterStatus", "(int16 5,)"}, {"StopOutFilter", "GetOutFilterStatus", "(int16 6,)"},
    {"StartInFilter", "GetInFilterStatus", "(int16 7,)"},   {"StopInFilter", "GetInFilterStatus", "(int16 8,)"},
    {"StartPrivacy", "GetPrivacyStatus", "(int16 9,)"},     {"StopPrivacy", "GetPrivacyStatus", "(int16 10,)"},
};

TEST_F(ProxyControlBusTest, SwitchesChangeTheSettingsTheStatusesReport) {
    int applied = 0;
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ("()", client_->Call(c.method));
        EXPECT_EQ(c.expected, client_->Call(c.status));
        // Each switch applies exactly once; the counter runs on across the rows because the host
        // is not reset between them.
        EXPECT_EQ(++applied, host_->applied);
    }
    // The last row stops privacy, so shielding ends off in the host's copy.
    EXPECT_FALSE(host_->GetSettings().getPrivacySettings()->mEnableIPShielding);
    // Switching raises no signals on the bus.
    EXPECT_TRUE(client_->signals.empty());
}

// A switch may wait on the user (Apply's message box runs its own loop):
// the caller has its answer meanwhile, and its next call sees the change.
TEST_F(ProxyControlBusTest, CommandsAreAnsweredWhileWhatTheyDoWaitsOnTheUser) {
    for (const SwitchCase& c : kSwitchCases) {
        SCOPED_TRACE(c.method);
        const int before = client_->answers;
        bool answeredMeanwhile = false;
        host_->onApply = [&] {
            // Pumps the loop from inside the apply, as a modal message box would, and waits for
            // the caller's reply to arrive.
            answeredMeanwhile = kvtest::PumpUiUntil([&] { return client_->answers > before; }, 2s);
        };
        EXPECT_EQ("()", client_->Call(c.method));
        host_->onApply = nullptr;
        // The reply arrived before the apply finished, and the following status call already sees
        // the change.
        EXPECT_TRUE(answeredMeanwhile);
        EXPECT_EQ(c.expected, client_->Call(c.status));
    }
}

TEST_F(ProxyControlBusTest, FiringMethodsComeBackAsSignals) {
    EXPECT_EQ("()", client_->Call("FireDataArrive", g_variant_new("(i)", 42)));
    EXPECT_EQ("()", client_->Call("FireDataSent", g_variant_new("(i)", -3)));
    // ProxyStatusChange takes a 16-bit argument, while the two data methods take 32-bit integers.
    EXPECT_EQ("()", client_->Call("FireProxyStatusChange", g_variant_new("(n)", std::int16_t{1})));
    ASSERT_TRUE(client_->WaitForSignals(3));
    EXPECT_EQ((std::vector<std::string>{"DataArrive (42,)", "DataSent (-3,)", "ProxyStatusChange (1,)"}),
              client_->signals);
    // A status of 1 shows the stopped tray icon, and 0 the running one, matching GetProxyStatus,
    // where 1 means not running.
    EXPECT_EQ(IDR_TRAY_STOPPED, host_->GetTray().GetModel().IconId());

    EXPECT_EQ("()", client_->Call("FireProxyStatusChange", g_variant_new("(n)", std::int16_t{0})));
    ASSERT_TRUE(client_->WaitForSignals(4));
    EXPECT_EQ(IDR_TRAY_RUNNING, host_->GetTray().GetModel().IconId());
}

TEST_F(ProxyControlBusTest, CallsWithWrongArgumentsAreRefused) {
    // A string where an integer is expected, and a method the interface lacks, are each refused
    // with the bus's standard error name.
    EXPECT_EQ("error: org.freedesktop.DBus.Error.InvalidArgs",
              client_->Call("FireDataArrive", g_variant_new("(s)", "many")));
    EXPECT_EQ("error: org.freedesktop.DBus.Error.UnknownMethod", client_->Call("Format"));
    EXPECT_TRUE(client_->signals.empty());
}

// The program module's object map is filled when the program loads.
TEST_F(ProxyControlBusTest, ProgramModuleServesTheCurrentHostAndRegistersTheRunningProgram) {
    // The suite's registration is revoked first, so that the module must claim the name on its
    // own.
    CProxyControlServer::RevokeClassObjects();
    ASSERT_FALSE(client_->NameHasOwner("KVDesk.ProxyControl"));
    ASSERT_EQ(host_, CServerHost::Current());

    EXPECT_TRUE(CKVDeskModule::RegisterClassObjects(CKVDeskModule::eNameClaim::Take));
    client_ = std::make_unique<BusClient>();  // a proxy that sees the new owner
    EXPECT_TRUE(client_->NameHasOwner("KVDesk.ProxyControl"));
    EXPECT_EQ("()", client_->Call("StartProxy"));
    EXPECT_EQ(std::vector<std::string>{"StartServer"}, host_->engine.calls);
    CKVDeskModule::RevokeClassObjects();
    EXPECT_FALSE(client_->NameHasOwner("KVDesk.ProxyControl"));

    // Registering writes a class key whose LocalServer32 default value is the program's path, and
    // it also creates the service file; unregistering must remove both.
    EXPECT_TRUE(CKVDeskModule::RegisterServer());
    platform::RegKey server;
    ASSERT_EQ(platform::ERROR_SUCCESS,
              server.Open(platform::HKEY_CLASSES_ROOT, "CLSID\\{BCF66DAD-997D-47DE-8060-9978356D4975}\\LocalServer32",
                          platform::KEY_READ));
    std::string module;
    server.QueryStringValue("", module);
    EXPECT_EQ((platform::ProgramImageFolder() / "KVDesk").string(), module);
    EXPECT_TRUE(std::filesystem::exists(CAutomationRegistrar::ServiceFile()));
    EXPECT_TRUE(CKVDeskModule::UnregisterServer());
    EXPECT_NE(platform::ERROR_SUCCESS,
              server.Open(platform::HKEY_CLASSES_ROOT, "CLSID\\{BCF66DAD-997D-47DE-8060-9978356D4975}",
                          platform::KEY_READ));
    EXPECT_FALSE(std::filesystem::exists(CAutomationRegistrar::ServiceFile()));
}

// A bare CBaseDlg, used only to tell the factory's pages apart.
class TestPage : public CBaseDlg {
public:
    using CBaseDlg::CBaseDlg;
};

TEST(KavelinAPageTest, GetterLeavesANewPageWithoutWindowInTheSlot) {
    RecordingHost host;
    // The maker for code 551 is replaced for this test and restored at its end.
    CPageMakers::Maker previous = CPageMakers::Set(
        551, [](CServerHost& h) -> std::unique_ptr<CBaseDlg> { return std::make_unique<TestPage>(&h); });

    KavelinA factory(host);
    // Each getter call makes a new page, gives it no window, and leaves it in the host's slot.
    EXPECT_EQ(platform::S_OK, factory.getGeneralDlg());
    std::unique_ptr<CBaseDlg> first = host.TakeMadePage();
    factory.getGeneralDlg();
    std::unique_ptr<CBaseDlg> second = host.TakeMadePage();

    ASSERT_NE(nullptr, dynamic_cast<TestPage*>(first.get()));
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(&host, first->GetHost());
    EXPECT_EQ(nullptr, first->GetParent());
    // Taking the page empties the slot, so a second take finds nothing.
    EXPECT_EQ(nullptr, host.TakeMadePage());
    CPageMakers::Set(551, previous);
}

}  // namespace
