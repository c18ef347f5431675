/*
 * Serves the panel's automation object on the session bus. Export connects, registers the object
 * at kObjectPath with the interface parsed from IntrospectionXml, requests kBusName, and then
 * passes itself to m_Object.Advise; DataArrive, DataSent and ProxyStatusChange then go out as
 * signals of the same names. Incoming calls are looked up by name in one table that maps each to a
 * command or a query on m_Object. g_pServer holds a server only when its Export succeeded, and the
 * Bus destructor undoes the export.
 */
#include "panel/automation/CProxyControlServer.h"

#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The served object; resetting or replacing it runs the destructors that give back the bus name
// and unexport the object.
std::unique_ptr<CProxyControlServer> g_pServer;

// A command changes something and answers nothing; a query answers a state.
using Command = void (*)(ProxyControl& object, GVariant* parameters);
using Query = GVariant* (*)(const ProxyControl& object);

// Each row in kMethods sets one of command or query and leaves the other null; OnMethodCall tries
// the query first.
struct MethodRow {
    const char* name;
    Command command;
    Query query;
};

// Wraps a state in a one-element int16 tuple, the reply shape of every query row.
GVariant* State(std::int16_t state) { return g_variant_new("(n)", state); }

// Reads the call's single int32 argument out of its "(i)" tuple.
std::int32_t Long(GVariant* parameters) {
    gint32 value = 0;
    g_variant_get(parameters, "(i)", &value);
    return value;
}

// Reads the call's single int16 argument out of its "(n)" tuple.
std::int16_t Short(GVariant* parameters) {
    gint16 value = 0;
    g_variant_get(parameters, "(n)", &value);
    return value;
}

// OnMethodCall scans this table in order and compares names exactly, including case. A method the
// interface declares but this table lacks gets UnknownMethod.
constexpr MethodRow kMethods[] = {
    {"StartProxy", [](ProxyControl& o, GVariant*) { o.StartProxy(); }, nullptr},
    {"StopProxy", [](ProxyControl& o, GVariant*) { o.StopProxy(); }, nullptr},
    {"GetProxyStatus", nullptr,
     [](const ProxyControl& o) {
         // The reply is 1 unless GetProxyStatus writes another state; the other queries below
         // start at 8, 6 and 10 in the same way.
         std::int16_t state = 1;
         o.GetProxyStatus(state);
         return State(state);
     }},
    {"FireDataArrive", [](ProxyControl& o, GVariant* p) { o.FireDataArrive(Long(p)); }, nullptr},
    {"FireDataSent", [](ProxyControl& o, GVariant* p) { o.FireDataSent(Long(p)); }, nullptr},
    {"FireProxyStatusChange", [](ProxyControl& o, GVariant* p) { o.FireProxyStatusChange(Short(p)); }, nullptr},
    {"StartOutFilter", [](ProxyControl& o, GVariant*) { o.StartOutFilter(); }, nullptr},
    {"StopOutFilter", [](ProxyControl& o, GVariant*) { o.StopOutFilter(); }, nullptr},
    {"StartInFilter", [](ProxyControl& o, GVariant*) { o.StartInFilter(); }, nullptr},
    {"StopInFilter", [](ProxyControl& o, GVariant*) { o.StopInFilter(); }, nullptr},
    {"GetInFilterStatus", nullptr,
     [](const ProxyControl& o) {
         std::int16_t state = 8;
         o.GetInFilterStatus(state);
         return State(state);
     }},
    {"GetOutFilterStatus", nullptr,
     [](const ProxyControl& o) {
         std::int16_t state = 6;
         o.GetOutFilterStatus(state);
         return State(state);
     }},
    {"GetPrivacyStatus", nullptr,
     [](const ProxyControl& o) {
         std::int16_t state = 10;
         o.GetPrivacyStatus(state);
         return State(state);
     }},
    {"StartPrivacy", [](ProxyControl& o, GVariant*) { o.StartPrivacy(); }, nullptr},
    {"StopPrivacy", [](ProxyControl& o, GVariant*) { o.StopPrivacy(); }, nullptr},
};

// RequestName flags: another instance may take the name from us; we take it
// from an instance that allows that.
constexpr guint32 kAllowReplacement = 0x1;
constexpr guint32 kReplaceExisting = 0x2;

// RequestName answers: the name is ours, we wait in its queue, or we
// already had it.
constexpr guint32 kNamePrimaryOwner = 1;
constexpr guint32 kNameInQueue = 2;
constexpr guint32 kNameAlreadyOwner = 4;

// Calls a method of the bus daemon itself, synchronously and with the default timeout. It returns
// null on any failure, and no GError is passed to keep the details; the caller must unref a
// non-null reply.
GVariant* CallBus(GDBusConnection* connection, const char* method, GVariant* parameters,
                  const GVariantType* replyType) {
    return g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", method, parameters, replyType,
                                       G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
}

}  // namespace

// Each handle is set only once its step in Export has worked, so the destructor undoes just the
// steps that were done: it releases the name, unexports the object, frees the interface
// description, then flushes and drops the connection.
struct CProxyControlServer::Bus {
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint registration = 0;
    bool nameRequested = false;

    ~Bus() {
        // The answer to ReleaseName is not examined, only freed.
        if (nameRequested) {
            if (GVariant* reply = CallBus(connection, "ReleaseName", g_variant_new("(s)", kBusName),
                                          G_VARIANT_TYPE("(u)"))) {
                g_variant_unref(reply);
            }
        }
        if (registration != 0) g_dbus_connection_unregister_object(connection, registration);
        if (node != nullptr) g_dbus_node_info_unref(node);
        if (connection != nullptr) {
            // Flushing before the last unref lets queued signals leave before the connection is
            // dropped.
            g_dbus_connection_flush_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
    }

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        // self is the CProxyControlServer that Export passed to register_object.
        ProxyControl& object = static_cast<CProxyControlServer*>(self)->m_Object;
        for (const MethodRow& row : kMethods) {
            if (std::strcmp(row.name, method) != 0) continue;
            if (row.query != nullptr) {
                // The reply takes ownership of the floating tuple that the query built.
                g_dbus_method_invocation_return_value(invocation, row.query(object));
                return;
            }
            // A command always succeeds, and what it does may wait on the
            // user (Apply's message box): the caller is answered first, so
            // that it never waits on the user, and its next call still
            // comes after the change.
            g_variant_ref(parameters);
            // Returning the invocation drops it together with the parameters it holds, so the
            // extra reference keeps them alive for the command that runs afterwards.
            g_dbus_method_invocation_return_value(invocation, nullptr);
            row.command(object, parameters);
            g_variant_unref(parameters);
            return;
        }
        // A name not in the table gets the standard UnknownMethod error, which names the method.
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "No method %s", method);
    }

    // Broadcasts from kObjectPath to no fixed destination and consumes the floating parameters.
    // E_FAIL means only that GLib did not queue the signal, not that nobody listened.
    platform::HRESULT Emit(const char* signal, GVariant* parameters) const {
        const gboolean sent = g_dbus_connection_emit_signal(connection, nullptr, kObjectPath, kInterfaceName,
                                                            signal, parameters, nullptr);
        return sent ? platform::S_OK : platform::E_FAIL;
    }
};

// Nothing touches the bus until Export.
CProxyControlServer::CProxyControlServer(CServerHost& host)
    : m_pBus(std::make_unique<Bus>()), m_Object(host) {}

CProxyControlServer::~CProxyControlServer() {
    // Export sets m_Cookie only at its last step, so a server whose Export failed earlier skips
    // Unadvise as long as m_Cookie is still 0.
    if (m_Cookie != 0) m_Object.Unadvise(m_Cookie);
}

bool CProxyControlServer::RegisterClassObjects(CServerHost& host, CKVDeskModule::eNameClaim claim) {
    // The old server goes first. g_bus_get_sync returns the process's shared connection, and the
    // same object path cannot be registered twice on it.
    RevokeClassObjects();
    std::unique_ptr<CProxyControlServer> server(new CProxyControlServer(host));
    const std::string failure = server->Export(claim);
    // On failure the half-exported server is destroyed when this function returns, and its Bus
    // undoes what was done; g_pServer stays empty.
    if (!failure.empty()) {
        // The program goes on without the object (or ends, with nothing to
        // serve); it says why once.
        static bool told = false;
        if (!told) std::fprintf(stderr, "KVDesk: the automation object is not served: %s.\n", failure.c_str());
        told = true;
        return false;
    }
    g_pServer = std::move(server);
    return true;
}

void CProxyControlServer::RevokeClassObjects() { g_pServer.reset(); }

// Null while nothing is served.
CProxyControlServer* CProxyControlServer::Current() { return g_pServer.get(); }

std::string CProxyControlServer::Export(CKVDeskModule::eNameClaim claim) {
    Bus& bus = *m_pBus;
    GError* error = nullptr;
    bus.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // Without a session bus the object is not served, and RegisterClassObjects returns false.
    if (bus.connection == nullptr) {
        std::string why = "the session bus cannot be reached (";
        why += error != nullptr ? error->message : "no address";
        why += ")";
        if (error != nullptr) g_error_free(error);
        return why;
    }
    // The panel outlives a lost session bus.
    g_dbus_connection_set_exit_on_close(bus.connection, FALSE);

    const std::string xml(IntrospectionXml());
    bus.node = g_dbus_node_info_new_for_xml(xml.c_str(), nullptr);
    GDBusInterfaceInfo* info =
        bus.node != nullptr ? g_dbus_node_info_lookup_interface(bus.node, kInterfaceName) : nullptr;
    // A parse error and an XML that lacks kInterfaceName end with the same message.
    if (info == nullptr) return "its interface description does not parse";

    // Only method calls are handled; the property getter and setter slots are null.
    static const GDBusInterfaceVTable vtable{&Bus::OnMethodCall, nullptr, nullptr, {}};
    bus.registration =
        g_dbus_connection_register_object(bus.connection, kObjectPath, info, &vtable, this, nullptr, nullptr);
    if (bus.registration == 0) return std::string("the object cannot be exported at ") + kObjectPath;

    // A window-less start (Yield) asks with kAllowReplacement, so a panel started later with Take,
    // which asks with kReplaceExisting, can take the name from it.
    const guint32 flags = claim == CKVDeskModule::eNameClaim::Take ? kReplaceExisting : kAllowReplacement;
    GVariant* reply = CallBus(bus.connection, "RequestName", g_variant_new("(su)", kBusName, flags),
                              G_VARIANT_TYPE("(u)"));
    if (reply == nullptr) return std::string("the bus refused the name ") + kBusName;
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // Waiting in the queue counts as success: the name is released at the end, although calls to
    // kBusName reach the current owner until it lets go. Any other answer leaves nameRequested
    // false, so the destructor never releases a name it was refused.
    bus.nameRequested = answer == kNamePrimaryOwner || answer == kNameInQueue || answer == kNameAlreadyOwner;
    if (!bus.nameRequested) return std::string("the bus refused the name ") + kBusName;

    // Advise comes last, so events are forwarded only by a fully exported server; the destructor
    // gives this cookie back.
    m_Cookie = m_Object.Advise(this);
    return {};
}

// The amount goes out as int32; the HRESULT tells only whether the signal was queued.
platform::HRESULT CProxyControlServer::DataArrive(std::int32_t iAmount) {
    return m_pBus->Emit("DataArrive", g_variant_new("(i)", iAmount));
}

platform::HRESULT CProxyControlServer::DataSent(std::int32_t iAmount) {
    return m_pBus->Emit("DataSent", g_variant_new("(i)", iAmount));
}

// The state goes out as int16, the same type the status queries answer with.
platform::HRESULT CProxyControlServer::ProxyStatusChange(std::int16_t state) {
    return m_pBus->Emit("ProxyStatusChange", g_variant_new("(n)", state));
}
