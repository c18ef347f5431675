/*
 * Saves and loads the proxy hunter's settings under the Hunter subkey: two ranged numbers, the URL
 * source type, three URL texts and five 0-or-1 flags. Normalise brings the source type and the
 * flags to the values a save stores. Both save and load run it, so the object and the registry
 * agree after either. Both methods report a missing or uncreatable subkey by throwing bool false,
 * and otherwise return 1.
 */
#include "settings/CHunterSettings.h"

#include "settings/CRegHelper.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

namespace {

constexpr const char* kSubKey = "Hunter";
constexpr const char* kAutoAnalyzeMins = "_AUTO_ANALYZE_MINS";
constexpr const char* kDepth = "_DEPTH";
constexpr const char* kSourceType = "_URL_SOURCE_TYPE";
constexpr const char* kKavelinURL = "_KAVELIN_URL";
constexpr const char* kURL = "_URL_SOURCE";
constexpr const char* kLocalURL = "_LOCAL_URL";

// Flags that fall back to 0 when out of range ...
constexpr regvalues::DwordValue<CHunterSettings> kFlagsDefaultOff[] = {
    {"_BOOL_DEPTH", &CHunterSettings::mIsDepthEnabled},
    {"_BOOL_AUTO_ANALYZE", &CHunterSettings::mIsAutoAnalyzerEnabled},
};
// ... and those that fall back to 1. Written after the texts, in this order.
constexpr regvalues::DwordValue<CHunterSettings> kFlagsDefaultOn[] = {
    {"_BOOL_EXCLUDE_FORIGNER_SERVERS", &CHunterSettings::mIsExcludeForignerServersEnabled},
    {"_BOOL_DELETE_FAILED_PROXIES", &CHunterSettings::mIsAutoDeleteFailedProxiesEnabled},
    {"_DEFAULT", &CHunterSettings::mIsDefault},
};

// The minutes and depths the hunter page accepts.
constexpr regvalues::DwordValue<CHunterSettings> kNumbers[] = {
    regvalues::Ranged(kAutoAnalyzeMins, &CHunterSettings::mAutoAnalyzeMins, 0, 9999, 9999),
    regvalues::Ranged(kDepth, &CHunterSettings::mDepth, 0, 5, 0),
};

// Stored flags are only 0 or 1; any other number counts as out of range.
bool IsFlag(platform::DWORD value) { return value == 0 || value == 1; }

// The source type and the flags as a save stores them; a read gives the
// same, so the hunter and its page use what the next save keeps.
void Normalise(CHunterSettings& s) {
    // An unknown source type, such as 7 read from the registry, becomes eKavelinServer.
    if (s.mSourceType != eKavelinServer && s.mSourceType != eUserURL && s.mSourceType != eLocalFile) {
        s.mSourceType = eKavelinServer;
    }
    for (const auto& row : kFlagsDefaultOff) {
        if (!IsFlag(s.*(row.field))) s.*(row.field) = 0;
    }
    for (const auto& row : kFlagsDefaultOn) {
        // For example, _BOOL_DEFAULT stored as 3 becomes 1, while _BOOL_DEPTH stored as 3 becomes
        // 0.
        if (!IsFlag(s.*(row.field))) s.*(row.field) = 1;
    }
}

}  // namespace

// Setting the default choice also switches depth on when it was off; any other depth value stays.
void CHunterSettings::SetIsDefault(int value) {
    mIsDefault = static_cast<platform::DWORD>(value);
    if (mIsDepthEnabled == 0) mIsDepthEnabled = 1;
}

// mKavelinURL, mLocalURL and mIsDefault are left as they are.
void CHunterSettings::SetDefaultHunterSettings() {
    mSourceType = eKavelinServer;
    mURL = kPublicProxyListPage;
    mAutoAnalyzeMins = 0;
    mDepth = 1;
    mIsAutoAnalyzerEnabled = 0;
    mIsDepthEnabled = 1;
    mIsExcludeForignerServersEnabled = 0;
    mIsAutoDeleteFailedProxiesEnabled = 0;
}

int CHunterSettings::SetRegistry(const platform::RegKey& root) {
    platform::RegKey key;
    if (key.Create(root, kSubKey) != platform::ERROR_SUCCESS) throw false;
    regvalues::WriteDWORDs(key, *this, kNumbers);

    // Normalising changes the object itself before the source type and the flags are written from
    // it.
    Normalise(*this);
    key.SetDWORDValue(kSourceType, mSourceType);

    // An empty Kavelin URL is filled with the public list page, in the object as well as in the
    // registry.
    if (mKavelinURL.empty()) mKavelinURL = kPublicProxyListPage;
    key.SetStringValue(kKavelinURL, mKavelinURL);
    key.SetStringValue(kURL, mURL);
    key.SetStringValue(kLocalURL, mLocalURL);

    regvalues::WriteDWORDs(key, *this, kFlagsDefaultOff);
    regvalues::WriteDWORDs(key, *this, kFlagsDefaultOn);
    return 1;
}

int CHunterSettings::QueryRegistry(const platform::RegKey& root) {
    platform::RegKey key;
    if (key.Open(root, kSubKey) != platform::ERROR_SUCCESS) throw false;
    regvalues::RequireDWORDs(key, *this, kNumbers);
    // The enum is read through a DWORD that starts from the current value, then cast; Normalise
    // below maps a number outside the three sources back to eKavelinServer.
    platform::DWORD source = mSourceType;
    regvalues::RequireDWORD(key, kSourceType, source);
    mSourceType = static_cast<eUrlSource>(source);
    regvalues::RequireDWORDs(key, *this, kFlagsDefaultOff);
    regvalues::RequireDWORDs(key, *this, kFlagsDefaultOn);
    Normalise(*this);
    CRegHelper::utl_QueryStringValue(key, kKavelinURL, mKavelinURL, textlimits::kHunterUrl);
    CRegHelper::utl_QueryStringValue(key, kURL, mURL, textlimits::kHunterUrl);
    CRegHelper::utl_QueryStringValue(key, kLocalURL, mLocalURL, textlimits::kHunterUrl);
    return 1;
}
