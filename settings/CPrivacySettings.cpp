/*
 * Saves and loads the privacy settings under a "Privacy" subkey. DWORD values go through one
 * shared table, with bounds given for the chain length and the ports, and the two addresses are
 * stored as strings. Loading forces the listener type to one the relay knows. Three presets change
 * a subset of the fields and leave the rest as they were.
 */
#include "settings/CPrivacySettings.h"

#include "settings/CRegHelper.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

namespace {

constexpr const char* kSubKey = "Privacy";
constexpr const char* kListenerType = "_LISTENER_TYPE";
constexpr const char* kUserIP = "_USER_IP";
constexpr const char* kListenerIP = "_LISTENER_IP";
constexpr platform::DWORD kDefaultListenerType = 2;  // HTTP
// Serves every client kind; the relay starts it for any other stored type.
constexpr platform::DWORD kGeneralListenerType = 6;
// The known listener types: HTTP, SOCKS4, SOCKS5 and general, matching the codes listed beside
// mListenerType.
constexpr platform::DWORD kListenerTypes[] = {2, 4, 5, 6};

// Write order; the listener type goes right after the listener port. The
// chain lengths are those the control panel offers; ports are ones the relay
// can listen on or connect to.
constexpr regvalues::DwordValue<CPrivacySettings> kValues[] = {
    regvalues::Flag("_ENABLE_IP_SHIELDING", &CPrivacySettings::mEnableIPShielding),
    regvalues::Flag("_ENABLE_PROXY_CHAIN", &CPrivacySettings::mEnableProxyChain),
    regvalues::Ranged("_CHAIN_LENGTH", &CPrivacySettings::mChainLength, 1, CPrivacySettings::kMaxChainLength, 1),
    {"_CHAIN_TIMER", &CPrivacySettings::mChainTimer},
    regvalues::Flag("_PROXY_BEST_CHOICE", &CPrivacySettings::mProxyBestChoice),
    {"_USER_TYPE", &CPrivacySettings::mUserType},
    regvalues::Ranged("_USER_PORT", &CPrivacySettings::mUserPort, 1, 65535, 80),
    regvalues::Ranged("_LISTENER_PORT", &CPrivacySettings::mListenerPort, 1, 65535, 8082),
    {kListenerType, &CPrivacySettings::mListenerType},
    regvalues::Flag("_USE_PRIVATE_PROXIES", &CPrivacySettings::mUsePrivateProxies),
    {"_MIN_CHECK_TIME", &CPrivacySettings::mMinCheckTime},
};

// A known type is left as it is; any other, for example 3, is reported through TellReplaced and
// becomes 6, the general listener.
void KeepKnownListenerType(const platform::RegKey& key, platform::DWORD& type) {
    for (const platform::DWORD known : kListenerTypes) {
        if (type == known) return;
    }
    regvalues::TellReplaced(key, kListenerType, type, kGeneralListenerType);
    type = kGeneralListenerType;
}

}  // namespace

// The chain is two hops long, and the check time of 7 is the shortest the presets set.
void CPrivacySettings::SetToMaximumProtection() {
    mEnableIPShielding = 1;
    mEnableProxyChain = 1;
    mProxyBestChoice = 1;
    mUsePrivateProxies = 1;
    mChainLength = 2;
    mMinCheckTime = 7;
}

// Unlike the other two presets, this one leaves the check time as it was.
void CPrivacySettings::SetToMediumProtection() {
    mEnableIPShielding = 1;
    mEnableProxyChain = 1;
    mProxyBestChoice = 1;
    mUsePrivateProxies = 1;
    mChainLength = 1;
}

// The chain is turned off but its length is left as it was.
void CPrivacySettings::SetToMinimumProtection() {
    mEnableIPShielding = 1;
    mEnableProxyChain = 0;
    mProxyBestChoice = 1;
    mUsePrivateProxies = 1;
    mMinCheckTime = 14;
}

bool CPrivacySettings::SetRegistry(const platform::RegKey& root) const {
    platform::RegKey key;
    if (key.Create(root, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::WriteDWORDs(key, *this, kValues);
    key.SetStringValue(kUserIP, mUserIP);
    key.SetStringValue(kListenerIP, mListenerIP);
    return true;
}

bool CPrivacySettings::QueryRegistry(const platform::RegKey& root) {
    // These two are set before the key is opened, so a missing Privacy key still yields private
    // proxies on and a check time of 7, while every other field keeps its value.
    mUsePrivateProxies = 1;
    mMinCheckTime = 7;
    platform::RegKey key;
    if (key.Open(root, kSubKey) != platform::ERROR_SUCCESS) return true;
    // Starts from HTTP (2) before the stored type is read, rather than from whatever the object
    // held.
    mListenerType = kDefaultListenerType;
    regvalues::ReadDWORDs(key, *this, kValues);
    // Runs after the read, so that an unknown stored type is replaced before anyone uses it.
    KeepKnownListenerType(key, mListenerType);
    // An address that does not fit in textlimits::kAddress bytes, or that is not a terminated
    // string, leaves the field empty.
    CRegHelper::utl_QueryStringValue(key, kUserIP, mUserIP, textlimits::kAddress);
    CRegHelper::utl_QueryStringValue(key, kListenerIP, mListenerIP, textlimits::kAddress);
    return true;
}
