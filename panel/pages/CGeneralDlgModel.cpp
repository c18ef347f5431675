/*
 * Turns the working settings into a State snapshot for the general page and writes each user edit
 * back into those settings through the host. FillControls reads the general, privacy and system
 * sections; while it runs m_bLoading is set, so Modified and OnAutostartClicked report no change
 * to the host. Each other handler reports its change through Modified first, then updates State
 * and the matching setting. Presets rewrite the settings wholesale, stop any cleaning whose flag
 * they cleared, and refill State. The start/stop handler stores the typed port before asking the
 * host to start or stop the engine, and ShowServerState sets the button faces and locks the server
 * controls while the engine runs.
 */
#include "panel/pages/CGeneralDlgModel.h"

#include <mutex>

#include "panel/cleaner/ICleanerActions.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/IPageHost.h"
#include "panel/pages/PageText.h"
#include "platform/MessageBox.h"
#include "relay/engine/CBaseServer.h"
#include "settings/CSettings.h"

namespace {

constexpr const char* kCaption = "Kavelin Professional Edition";
constexpr const char* kPortUsed = "This port is already used, please change the port number";
// Compared, as text, with the firewall IP and the user proxy IP in OnServerPortKillFocus.
constexpr const char* kLoopback = "127.0.0.1";

// One row of the server-type list: the name shown, the value stored in the privacy section's
// mListenerType, and the tip for that choice.
struct ServerType {
    const char* name;
    platform::DWORD listenerType;
    const char* tip;
};

// The array order is the list's index order: ServerTypeNames, FillControls and OnServerTypeChanged
// all index it, and their loop bound of 4 and range check of 0..3 assume exactly four rows.
constexpr ServerType kServerTypes[] = {
    {"DEFAULT", 6, "Supports any protocol."},
    {"HTTP", 2, "This protocol is not supported by MIRC or KAZAA."},
    {"SOCKS4", 4, "This protocol is not supported by Internet Explorer, OPERA or KAZAA."},
    {"SOCKS5", 5, "This protocol is not supported by Internet Explorer or OPERA."},
};

// Parallel to kFirewallTypeNames: index i shows kFirewallTypeNames[i] and stores
// kFirewallTypes[i].
constexpr platform::DWORD kFirewallTypes[] = {2, 3, 4, 5};
constexpr const char* kFirewallTypeNames[] = {"HTTP", "HTTPS", "SOCKS4", "SOCKS5"};

struct LevelButton {
    platform::DWORD level;
    int button;
};

// Maps each stored protection level to its radio button; FillControls leaves levelButton at 0 for
// a level not listed here.
constexpr LevelButton kLevels[] = {
    {1, IDC_LEVEL_MAXIMUM}, {2, IDC_LEVEL_DEFAULT}, {3, IDC_LEVEL_MINIMUM}, {4, IDC_LEVEL_CUSTOM}};

// The inverse of kFirewallTypes. A stored 2 and any unknown value both give 0, so a stored 7 shows
// as the first entry, "HTTP".
int FirewallIndex(platform::DWORD type) {
    switch (type) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return 0;
    }
}

}  // namespace

// The host is held by reference, so it must outlive the model.
CGeneralDlgModel::CGeneralDlgModel(IPageHost& host) : m_Host(host) {}

// Built once on the first call and returned by reference, so a caller may keep the reference for
// the rest of the run.
const std::vector<PageTip>& CGeneralDlgModel::Tips() {
    static const std::vector<PageTip> tips = {
        {IDC_SERVER_PORT, "Type the port number you want to connect through."},
        {IDC_SERVER_TYPE, "Select protocol type to connect with."},
        {IDC_AUTOSTART, "Select to launch Kavelin when windows start up."},
        {IDC_TRAY_NOTIFY, "Select to show balloon notifications, indicating the status of Kavelin."},
        {IDC_FIREWALL, "Check this option if you are behind a firewall."},
        {IDC_AUTO_CONFIG, "Configure other applications to connect through Kavelin."},
        {IDC_FIREWALL_IP, "Enter your firewall IP address."},
        {IDC_FIREWALL_TYPE, "Protocol to bypass firewall."},
        {IDC_FIREWALL_PORT, "Enter port number to connect to the firewall through."},
        {IDC_LEVEL_CUSTOM, "Kavelin is running custom settings defined by the user."},
        {IDC_LEVEL_MAXIMUM,
         "Run Kavelin at maximum protection level.\nThis will activate the following options:\n"
         "- Popup blocking.\n-  IP shielding using a chain  of 2 proxies.\n- Tray notifications.\n"
         "-  Scripts blocking.\n-  Window close-up event Disabling.\n-  Banner Ads Filtration.\n"
         "- Remove context menu disablers.\n-  Image Blocking.\n-  Auto clean on browser exit.\n"
         "-  Cleaning temporary internet folder.\n-  Clean Cookies.\n"
         "-  Clean auto form completion.\n-  Clean auto password completion.\n"
         "-  Clean Url history.\n-  Clean typed URLs\u2019 list.\n"
         "-  Integrate with Internet Explorer, Netscape, Opera, mirc,\n"
         "    MSN Messenger, Yahoo Messenger, WSFTP, cuteFTP and Kazaa."},
        {IDC_LEVEL_DEFAULT,
         "Run Kavelin at default protection level.\n This will activate the following options:\n"
         "-  Popup blocking.\n-  IP shielding using one proxy server.\n- Tray notifications.\n"
         "-  Scripts blocking.\n-  Window close-up event Disabling.\n-  Banner Ads Filtration.\n"
         "-  Integrate with Internet Explorer, MSN Messenger and Yahoo Messenger."},
        {IDC_LEVEL_MINIMUM,
         "Run Kavelin at minimum protection level.\r\n This will activate the following "
         "options:\r\n-  Popup blocking.\r\n-  IP shielding using best proxy server.\r\n"
         "- Tray notifications.\n-  Integrate with Internet Explorer and MSN Messenger."},
    };
    return tips;
}

const std::vector<std::string>& CGeneralDlgModel::ServerTypeNames() {
    // Built once from kServerTypes, so each name's index is the index the handlers use.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ServerType& type : kServerTypes) all.emplace_back(type.name);
        return all;
    }();
    return names;
}

const std::vector<std::string>& CGeneralDlgModel::FirewallTypeNames() {
    static const std::vector<std::string> names(std::begin(kFirewallTypeNames),
                                                std::end(kFirewallTypeNames));
    return names;
}

const char* CGeneralDlgModel::StartTip() { return "Start server."; }
const char* CGeneralDlgModel::StopTip() { return "Stop Server."; }

// The button's look comes from the engine's running flag before the controls are filled from the
// settings.
void CGeneralDlgModel::Init() {
    ShowServerState(m_Host.IsServerRunning());
    FillControls();
}

// While the engine runs, the button offers stop and the server port and type controls are
// disabled.
void CGeneralDlgModel::ShowServerState(bool running) {
    m_State.startStopEnabled = true;
    m_State.startStopTip = running ? StopTip() : StartTip();
    m_State.startStopImage = running ? IDR_STOP : IDR_START;
    m_State.startStopPushedImage = running ? IDR_STOP_PUSHED : IDR_START_PUSHED;
    m_State.serverControlsEnabled = !running;
}

void CGeneralDlgModel::FillControls() {
    CSettings& settings = m_Host.WorkingSettings();
    const CGnrlSettings& general = *settings.getGeneralSettings();
    const CPrivacySettings& privacy = *settings.getPrivacySettings();
    m_bLoading = true;
    m_State.firewallType = FirewallIndex(general.getFireWallType());
    // Linear search on the stored listener type. If no row matches, serverType and its tip keep
    // their earlier values (-1 and empty on a fresh model).
    for (int i = 0; i < 4; ++i) {
        if (kServerTypes[i].listenerType == privacy.mListenerType) {
            m_State.serverType = i;
            m_State.serverTypeTip = kServerTypes[i].tip;
        }
    }
    m_State.serverPort = DecimalText(privacy.mListenerPort);
    m_State.autostart = settings.getSysConfig()->getLaunchAtStartup();
    m_State.firewall = general.getBehindFireWall();
    {
        // The engine's static chain settings are shared, so this write takes mSettingsCS. Every
        // fill pushes the working copy's firewall flag into the live engine, even when nothing has
        // been saved.
        std::lock_guard lock(CBaseServer::mSettingsCS);
        CBaseServer::mChainSettings.SetBehindFirewall(m_State.firewall);
    }
    m_State.firewallControlsEnabled = m_State.firewall;
    m_State.firewallIP = general.getFireWallIP();
    m_State.firewallPort = DecimalText(general.getFireWallPort());
    m_State.trayNotifications = general.getIsBallonShow() != 0;
    m_bLoading = false;
    // Reset first so a stored level missing from kLevels leaves no radio checked.
    m_State.levelButton = 0;
    for (const LevelButton& level : kLevels) {
        if (level.level == general.getProtectionLevel()) m_State.levelButton = level.button;
    }
}

// The kind is passed to the host unchanged; nothing is reported while loading.
void CGeneralDlgModel::Modified(int kind) {
    if (!m_bLoading) m_Host.SetModified(true, kind);
}

// State keeps the text as typed, and the settings get its AsciiToInt value; OnServerPortKillFocus
// later compares against this text.
void CGeneralDlgModel::OnServerPortChanged(const std::string& text) {
    Modified(5);
    m_State.serverPort = text;
    m_Host.WorkingSettings().getPrivacySettings()->mListenerPort =
        static_cast<platform::DWORD>(AsciiToInt(text));
}

void CGeneralDlgModel::OnServerTypeChanged(int index) {
    Modified(5);
    // The change is reported before the range check, so an index outside 0..3, such as -1, still
    // marks the page modified but changes nothing.
    if (index < 0 || index > 3) return;
    m_State.serverType = index;
    m_State.serverTypeTip = kServerTypes[index].tip;
    m_Host.WorkingSettings().getPrivacySettings()->mListenerType = kServerTypes[index].listenerType;
}

void CGeneralDlgModel::OnFirewallClicked(bool checked) {
    Modified(5);
    m_State.firewall = checked;
    m_State.firewallControlsEnabled = checked;
    CGnrlSettings& general = *m_Host.WorkingSettings().getGeneralSettings();
    general.setBehindFireWall(checked);
    // The type list shows a choice even when none was ever stored (a stored
    // type outside the list shows as its first entry): the firewall
    // switched on is the one shown.
    if (checked) general.setFireWallType(kFirewallTypes[m_State.firewallType]);
}

void CGeneralDlgModel::OnFirewallIPChanged(const std::string& text) {
    Modified(5);
    m_State.firewallIP = text;
    m_Host.WorkingSettings().getGeneralSettings()->setFireWallIP(text.c_str());
}

void CGeneralDlgModel::OnFirewallPortChanged(const std::string& text) {
    Modified(5);
    m_State.firewallPort = text;
    m_Host.WorkingSettings().getGeneralSettings()->setFireWallPort(
        static_cast<platform::DWORD>(AsciiToInt(text)));
}

void CGeneralDlgModel::OnFirewallTypeChanged(int index) {
    Modified(5);
    // As in OnServerTypeChanged, an out-of-range index is reported but not stored.
    if (index < 0 || index > 3) return;
    m_State.firewallType = index;
    m_Host.WorkingSettings().getGeneralSettings()->setFireWallType(kFirewallTypes[index]);
}

void CGeneralDlgModel::OnAutostartClicked(bool checked) {
    // Unlike the other handlers, a click while loading is dropped entirely: neither State nor the
    // setting changes.
    if (m_bLoading) return;
    m_Host.SetModified(true, 5);
    m_State.autostart = checked;
    m_Host.WorkingSettings().getSysConfig()->setLaunchAtStartup(checked);
}

void CGeneralDlgModel::OnTrayClicked(bool checked) {
    Modified(0);
    m_State.trayNotifications = checked;
    // The balloon flag is stored as 1 or 0.
    m_Host.WorkingSettings().getGeneralSettings()->setIsBallonShow(checked ? 1 : 0);
}

// Any level other than 1 or 2 takes the minimum branch. The protection level is stored as given,
// so OnMinimum's 3 is stored as 3.
void CGeneralDlgModel::ApplyPreset(int level, int kind, ICleanerActions& cleaner) {
    Modified(kind);
    CSettings& settings = m_Host.WorkingSettings();
    const CCleanupAdvanced& when = settings.getCleanupSettings()->mCleanupAdvanced;
    // `when` refers into the live settings that the preset rewrites, so the old flags are copied
    // before the preset runs.
    const bool browserExitBefore = when.mBrowserExit != 0;
    const bool windowsStartBefore = when.mWindowsStart != 0;
    settings.getGeneralSettings()->setProtectionLevel(static_cast<platform::DWORD>(level));
    switch (level) {
    case 1: settings.SetToMaximumProtection(); break;
    case 2: settings.SetToMediumProtection(); break;
    default: settings.SetToMinimumProtection(); break;
    }
    // The hooks and the cleaner's log-on entry outlive the flags: left
    // alone they would go on cleaning while the cleaner page shows the
    // cleaning off.
    if (browserExitBefore && when.mBrowserExit == 0) cleaner.StopHooks();
    // Only a flag going from set to clear triggers an action; a flag that was already off, or one
    // the preset turns on, is left alone here.
    if (windowsStartBefore && when.mWindowsStart == 0) cleaner.StartCleaner("-u");
    // The refill shows the preset's values and checks the radio for the stored level.
    FillControls();
}

void CGeneralDlgModel::OnMaximum(ICleanerActions& cleaner) { ApplyPreset(1, 1, cleaner); }
void CGeneralDlgModel::OnDefault(ICleanerActions& cleaner) { ApplyPreset(2, 2, cleaner); }
void CGeneralDlgModel::OnMinimum(ICleanerActions& cleaner) { ApplyPreset(3, 3, cleaner); }

// Unlike the presets, this rewrites no other settings and does not refill the controls; it only
// stores level 4 and checks the radio.
void CGeneralDlgModel::OnCustom() {
    Modified(4);
    m_Host.WorkingSettings().getGeneralSettings()->setProtectionLevel(4);
    m_State.levelButton = IDC_LEVEL_CUSTOM;
}

void CGeneralDlgModel::ResetServerPort() {
    platform::MessageBox(platform::HWND(), kPortUsed, kCaption, platform::MB_OK);
    // Setting the edit's text is a change of the edit like any other.
    OnServerPortChanged("0");
}

void CGeneralDlgModel::OnServerPortKillFocus() {
    // A copy, because ResetServerPort replaces m_State.serverPort with "0"; the second check still
    // compares the port the user typed.
    const std::string text = m_State.serverPort;
    const CSettings& settings = m_Host.WorkingSettings();
    const CGnrlSettings& general = *settings.getGeneralSettings();
    const CPrivacySettings& privacy = *settings.getPrivacySettings();
    if (general.getBehindFireWall() && std::string(general.getFireWallIP()) == kLoopback &&
        DecimalText(general.getFireWallPort()) == text) {
        ResetServerPort();
    }
    // The user-proxy check applies only when shielding is 1 and both the chain and best-choice
    // flags are 0.
    const bool customProxy = privacy.mEnableIPShielding == 1 && privacy.mEnableProxyChain == 0 &&
                             privacy.mProxyBestChoice == 0;
    if (customProxy && privacy.mUserIP == kLoopback && DecimalText(privacy.mUserPort) == text) {
        ResetServerPort();
    }
}

// The typed port is stored first, so a start uses it. The button stays disabled until
// ShowServerState re-enables it.
void CGeneralDlgModel::OnStartStop() {
    m_Host.WorkingSettings().getPrivacySettings()->mListenerPort =
        static_cast<platform::DWORD>(AsciiToInt(m_State.serverPort));
    m_State.startStopEnabled = false;
    // With an empty port while the engine is stopped, the else branch runs and calls StopServer.
    // Only a start reports a change.
    if (!m_Host.IsServerRunning() && !m_State.serverPort.empty()) {
        m_State.startStopTip = StopTip();
        Modified(0);
        m_Host.StartServer();
    } else {
        m_State.startStopTip = StartTip();
        m_Host.StopServer();
    }
}
