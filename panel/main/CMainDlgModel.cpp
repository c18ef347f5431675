/*
 * Holds the main window's state without any windows: the tab table and which tab is selected,
 * whether a change waits for Apply and of what kind, the caption strip's click zones, and the
 * checks the working settings must pass before Apply. CMainDlg asks it for picture ids and page
 * templates and draws what it returns. CheckApply and ClickAt are static, and TabOfControl reads
 * the table through a default-built model.
 */
#include "panel/main/CMainDlgModel.h"

#include "panel/main/MainDlgIds.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/privacy/AdvancedPageIds.h"
#include "settings/ValueChecks.h"

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kPortInUse = "This port is already used, please change the port number";
constexpr const char* kSameAddress =
    "Please check that the IP and port number used for the firewall, custom proxy and server are not the same.";
constexpr const char* kPortOutOfRange = "The server port must be a number from 1 to 65535.";
constexpr const char* kFirewallPortOutOfRange = "The firewall port must be a number from 1 to 65535.";
constexpr const char* kFirewallAddressInvalid =
    "The firewall IP address must be four numbers from 0 to 255 separated by dots.";
constexpr const char* kProxyPortOutOfRange = "The proxy port must be a number from 1 to 65535.";
constexpr const char* kProxyAddressInvalid =
    "The proxy IP address must be four numbers from 0 to 255 separated by dots.";

}  // namespace

// The row order sets the tab indexes: 0 General, 1 Help, 2 Activity, 3 Proxy, 4 Advanced. Each row
// holds a control, a page template, two picture ids and a selected flag that starts false.
CMainDlgModel::CMainDlgModel()
    : m_Tabs{{
          {IDC_TAB_GENERAL, IDD_GENERAL_PAGE, 416, 409, false},
          {IDC_TAB_HELP, IDD_HELP_PAGE, 418, 410, false},
          {IDC_TAB_ACTIVITY, IDD_ACTIVITY_PAGE, 412, 419, false},
          {IDC_TAB_PROXY, IDD_PROXY_PAGE, 417, 411, false},
          {IDC_TAB_ADVANCED, IDD_ADVANCED_PAGE, 413, 408, false},
      }} {}

void CMainDlgModel::SetModified(bool modified, int kind) {
    // A setting no preset touches (kind 5) does not hide a change still
    // waiting for Apply: filters changed and then the port kept the preset's
    // name over filters that were no longer the preset's.
    if (modified && !(kind == kKeepsLevel && m_bModified)) m_nChangeKind = kind;
    m_bModified = modified;
}

unsigned CMainDlgModel::ApplyImage() const { return m_bModified ? IDR_APPLY_MODIFIED : IDR_APPLY; }

bool CMainDlgModel::SelectTab(int index) {
    // Clears every flag except the chosen one, so it also works when no tab was current.
    if (index == m_nCurrentTab || index < 0 || index >= kTabCount) return false;
    for (int i = 0; i < kTabCount; ++i) m_Tabs[static_cast<std::size_t>(i)].selected = (i == index);
    m_nCurrentTab = index;
    return true;
}

bool CMainDlgModel::SelectTabFromCommand(int index) {
    if (index == m_nCurrentTab || index < 0 || index >= kTabCount) return false;
    // Only the old tab and the new tab change; at start (-1) there is no old tab to clear.
    if (m_nCurrentTab >= 0) m_Tabs[static_cast<std::size_t>(m_nCurrentTab)].selected = false;
    m_Tabs[static_cast<std::size_t>(index)].selected = true;
    m_nCurrentTab = index;
    return true;
}

unsigned CMainDlgModel::TabImage(int index) const {
    const Tab& tab = TabAt(index);
    return tab.selected ? tab.selectedImage : tab.normalImage;
}

std::optional<int> CMainDlgModel::TabOfControl(int control) {
    // The table comes from a fresh default model, so the function needs no instance.
    const CMainDlgModel model;
    for (int i = 0; i < kTabCount; ++i) {
        if (model.TabAt(i).control == control) return i;
    }
    return std::nullopt;
}

CMainDlgModel::Click CMainDlgModel::ClickAt(int x, int y) {
    // Anything below the strip drags. Within the strip, x from kExitLeft exits, the hide range
    // hides, and the rest drags.
    if (y > kStripBottom) return Click::Drag;
    if (x >= kExitLeft) return Click::Exit;
    if (x >= kHideLeft && x <= kHideRight) return Click::HideToTray;
    return Click::Drag;
}

CMainDlgModel::ApplyCheck CMainDlgModel::CheckApply(const CSettings& settings) {
    const CPrivacySettings& privacy = *settings.getPrivacySettings();
    const CGnrlSettings& general = *settings.getGeneralSettings();
    const platform::DWORD listenerPort = privacy.mListenerPort;
    const bool behindFirewall = general.getBehindFireWall();
    const std::string firewallIp = general.getFireWallIP();
    const platform::DWORD firewallPort = general.getFireWallPort();
    // Custom proxy means shielding on, with neither a proxy chain nor best-choice.
    const bool customProxy =
        privacy.mEnableIPShielding == 1 && privacy.mEnableProxyChain == 0 && privacy.mProxyBestChoice == 0;

    if (behindFirewall && firewallIp == kLoopback && firewallPort == listenerPort) return {false, kPortInUse, false};
    if (customProxy && privacy.mUserIP == kLoopback && privacy.mUserPort == listenerPort) {
        return {false, kSameAddress, false};
    }
    // Only this collision, firewall equal to proxy, asks for the application caption.
    if (customProxy && behindFirewall && firewallIp == privacy.mUserIP && firewallPort == privacy.mUserPort) {
        return {false, kSameAddress, true};
    }
    // Values the relay cannot use, or that would read back as another
    // value, are refused; an unused firewall may keep port 0.
    using valuechecks::IsAddress;
    using valuechecks::IsPort;
    // Collisions are checked first; from here on each refusal also names the edit that gets the
    // focus.
    if (!IsPort(listenerPort)) return {false, kPortOutOfRange, false, IDC_SERVER_PORT};
    if (behindFirewall && !IsAddress(firewallIp)) return {false, kFirewallAddressInvalid, false, IDC_FIREWALL_IP};
    // Port 0 passes only while no firewall is used.
    if (firewallPort != 0 || behindFirewall) {
        if (!IsPort(firewallPort)) return {false, kFirewallPortOutOfRange, false, IDC_FIREWALL_PORT};
    }
    if (customProxy && !IsAddress(privacy.mUserIP)) return {false, kProxyAddressInvalid, false, IDC_USER_IP};
    // The proxy port is checked whatever the proxy mode.
    if (!IsPort(privacy.mUserPort)) return {false, kProxyPortOutOfRange, false, IDC_USER_PORT};
    return {};
}
