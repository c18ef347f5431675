#include "settings/CSettings.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ProgramLog.h"
#include "settings/CRegHelper.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

std::string CSettings::mRunningApp = kDefaultRunningApp;
eAppName CSettings::mAppName = eKavelinP;

namespace {

constexpr platform::REGSAM kRootAccess =
    platform::KEY_READ | platform::KEY_SET_VALUE | platform::KEY_CREATE_SUB_KEY;

std::string RootPath() { return "SOFTWARE\\" + CSettings::mRunningApp; }

// An empty name would put the sections straight below HKCU\SOFTWARE.
void EnsureRunningApp() {
    if (CSettings::mRunningApp.empty()) CSettings::mRunningApp = kDefaultRunningApp;
}

// A text of the object with where it is stored and the buffer it is read
// back with.
struct StoredText {
    const char* key;   // below the root
    const char* name;
    std::string& text;
    platform::DWORD buffer;
};

std::vector<StoredText> Texts(CSettings& s) {
    return {
        {"Filteration\\Incoming", "_BLOCK_STR_TITLE", s.getFiltrationSettings()->mInFiltration.mBlockTitle,
         textlimits::kTitle},
        {"Privacy", "_USER_IP", s.getPrivacySettings()->mUserIP, textlimits::kAddress},
        {"Privacy", "_LISTENER_IP", s.getPrivacySettings()->mListenerIP, textlimits::kAddress},
        {"General", "_STARTING_IP", s.getGeneralSettings()->mStartingIP, textlimits::kAddress},
        {"General", "_FIRE_WALL_IP", s.getGeneralSettings()->mFireWallIP, textlimits::kAddress},
        {"Auto", "_AUTO_KAZAA_SERVER_ADDRESS", s.getSysConfig()->mAutoKazaaServerAddress, textlimits::kAddress},
        {"Auto", "_AUTO_KAZAA_SERVER_USR_NAME", s.getSysConfig()->mAutoKazaaServerUserName, textlimits::kAddress},
        {"Auto", "_AUTO_KAZAA_SERVER_USR_PWD", s.getSysConfig()->mAutoKazaaServerPassword, textlimits::kPassword},
        {"Hunter", "_URL_SOURCE", s.getHunterSettings()->mURL, textlimits::kHunterUrl},
        {"Hunter", "_LOCAL_URL", s.getHunterSettings()->mLocalURL, textlimits::kHunterUrl},
        {"Hunter", "_KAVELIN_URL", s.getHunterSettings()->mKavelinURL, textlimits::kHunterUrl},
    };
}

std::vector<std::pair<const char*, std::vector<std::string>&>> Lists(CSettings& s) {
    CFiltrationSettings& filtration = *s.getFiltrationSettings();
    return {
        {"AllowedServerList", filtration.mInFiltration.mBanners.mAllowedServerList},
        {"BlockedServerList", filtration.mInFiltration.mBanners.mBlockedServerList},
        {"CustomServerList", filtration.mInFiltration.mBanners.mCustomServerList},
        {"ServerStopList", filtration.mOutFiltration.mServerStopList},
    };
}

// The text stored for t, as a read gives it.
std::string StoredValue(const StoredText& t) {
    platform::RegKey key;
    std::string value;
    if (key.Open(platform::HKEY_CURRENT_USER, RootPath() + "\\" + t.key, platform::KEY_READ) ==
        platform::ERROR_SUCCESS) {
        CRegHelper::utl_QueryStringValue(key, t.name, value, t.buffer);
    }
    return value;
}

// While it lives, the texts and list entries of the object that could not be
// read back whole stand aside: each such text holds what is stored for it,
// and each list is without such entries, so that a save stores everything
// else and keeps what was stored for them. The object gets them back after.
class UnstorableAside {
public:
    explicit UnstorableAside(CSettings& s) {
        for (const StoredText& t : Texts(s)) {
            if (t.text.size() < t.buffer) continue;
            platform::LogNotice(std::string("The value ") + t.name + " was not stored: it holds " +
                                std::to_string(t.text.size()) + " characters, and at most " +
                                std::to_string(t.buffer - 1) + " can be read back; it keeps what was stored before.");
            m_Texts.emplace_back(t.text, std::exchange(t.text, StoredValue(t)));
        }
        for (const auto& [name, list] : Lists(s)) {
            const auto unfit = [](const std::string& entry) { return entry.size() >= textlimits::kListEntry; };
            if (std::none_of(list.begin(), list.end(), unfit)) continue;
            platform::LogNotice(std::string("The list ") + name + " was stored without its entries of " +
                                std::to_string(textlimits::kListEntry) +
                                " characters or more, which cannot be read back.");
            m_Lists.emplace_back(list, list);
            std::erase_if(list, unfit);
        }
    }
    ~UnstorableAside() {
        for (auto& [field, typed] : m_Texts) field = std::move(typed);
        for (auto& [field, typed] : m_Lists) field = std::move(typed);
    }
    UnstorableAside(const UnstorableAside&) = delete;
    UnstorableAside& operator=(const UnstorableAside&) = delete;

    bool Empty() const { return m_Texts.empty() && m_Lists.empty(); }

private:
    std::vector<std::pair<std::string&, std::string>> m_Texts;
    std::vector<std::pair<std::vector<std::string>&, std::vector<std::string>>> m_Lists;
};

// Calls f once for every field of the model with an accessor that gives the
// field of any CSettings, const or not.
template <class F>
void ForEachField(F&& f) {
    const auto in = [&f](auto section, auto... members) {
        (f([section, members](auto& s) -> auto& { return section(s).*members; }), ...);
    };
    in([](auto& s) -> auto& { return s.getCleanupSettings()->mCleanupAdvanced; }, &CCleanupAdvanced::mBrowserExit,
       &CCleanupAdvanced::mWindowsExit, &CCleanupAdvanced::mWindowsStart);
    in([](auto& s) -> auto& { return s.getCleanupSettings()->mCleanupSys; }, &CCleanupSys::mAll, &CCleanupSys::mRun,
       &CCleanupSys::mFindComp, &CCleanupSys::mFindFile, &CCleanupSys::mTelnet, &CCleanupSys::mLogin,
       &CCleanupSys::mNetwork, &CCleanupSys::mRecycle, &CCleanupSys::mTemp, &CCleanupSys::mRecent);
    in([](auto& s) -> auto& { return s.getCleanupSettings()->mCleanupInternet; }, &CCleanupInternet::mAll,
       &CCleanupInternet::mAutoForms, &CCleanupInternet::mAutoPass, &CCleanupInternet::mCookies,
       &CCleanupInternet::mFavourites, &CCleanupInternet::mHistory, &CCleanupInternet::mTempFiles,
       &CCleanupInternet::mURLs);
    in([](auto& s) -> auto& { return s.getFiltrationSettings()->mInFiltration; }, &CInFiltration::mEnable,
       &CInFiltration::mBlockBannerAds, &CInFiltration::mBlockBannerFlash, &CInFiltration::mBlockScripts,
       &CInFiltration::mBlockPopUps, &CInFiltration::mBlockImages, &CInFiltration::mIsBlockTitle,
       &CInFiltration::mTimerBasedProcessingBlock, &CInFiltration::mBlockTitle);
    in([](auto& s) -> auto& { return s.getFiltrationSettings()->mInFiltration.mBanners; },
       &CFiltrationBanners::mAllowedServerList, &CFiltrationBanners::mBlockedServerList,
       &CFiltrationBanners::mCustomServerList);
    in([](auto& s) -> auto& { return s.getFiltrationSettings()->mOutFiltration; }, &COutFiltration::mEnable,
       &COutFiltration::mOsShield, &COutFiltration::mDisabledCookies, &COutFiltration::mEnableServerList,
       &COutFiltration::mBlockReferrer, &COutFiltration::mDisabledFileCache, &COutFiltration::mServerStopList);
    in([](auto& s) -> auto& { return s.getFiltrationSettings()->mAdvancedFiltration; },
       &CAdvancedFiltration::mDisableTimerScripts, &CAdvancedFiltration::mDisableWndCloseupEvents,
       &CAdvancedFiltration::mRemoveStatusModifier, &CAdvancedFiltration::mRemoveContextMenu,
       &CAdvancedFiltration::mDisableJavaApplets);
    in([](auto& s) -> auto& { return *s.getPrivacySettings(); }, &CPrivacySettings::mEnableIPShielding,
       &CPrivacySettings::mEnableProxyChain, &CPrivacySettings::mChainLength, &CPrivacySettings::mChainTimer,
       &CPrivacySettings::mProxyBestChoice, &CPrivacySettings::mUserType, &CPrivacySettings::mUserPort,
       &CPrivacySettings::mListenerPort, &CPrivacySettings::mUsePrivateProxies, &CPrivacySettings::mMinCheckTime,
       &CPrivacySettings::mListenerType, &CPrivacySettings::mUserIP, &CPrivacySettings::mListenerIP);
    in([](auto& s) -> auto& { return *s.getGeneralSettings(); }, &CGnrlSettings::mBehindFireWall,
       &CGnrlSettings::mFireWallType, &CGnrlSettings::mFireWallPort, &CGnrlSettings::mFireWallIP,
       &CGnrlSettings::mStartingPort, &CGnrlSettings::mIsBallonShow, &CGnrlSettings::mProtectionLevel,
       &CGnrlSettings::mStartingIP);
    in([](auto& s) -> auto& { return *s.getSysConfig(); }, &CSysConfig::mLaunchAtStartup, &CSysConfig::mAutoIE,
       &CSysConfig::mAutoNetscape, &CSysConfig::mAutoYahooIM, &CSysConfig::mAutoMSN, &CSysConfig::mAutoWsFTP,
       &CSysConfig::mAutoOpera, &CSysConfig::mAutoKaza, &CSysConfig::mAutoEDonkey, &CSysConfig::mAutoCuteFtp,
       &CSysConfig::mAutoMirc, &CSysConfig::mAutoKazaaServerAddress, &CSysConfig::mAutoKazaaServerUserName,
       &CSysConfig::mAutoKazaaServerPassword);
    in([](auto& s) -> auto& { return *s.getHunterSettings(); }, &CHunterSettings::mSourceType,
       &CHunterSettings::mURL, &CHunterSettings::mLocalURL, &CHunterSettings::mKavelinURL,
       &CHunterSettings::mAutoAnalyzeMins, &CHunterSettings::mDepth, &CHunterSettings::mIsAutoAnalyzerEnabled,
       &CHunterSettings::mIsDepthEnabled, &CHunterSettings::mIsExcludeForignerServersEnabled,
       &CHunterSettings::mIsAutoDeleteFailedProxiesEnabled, &CHunterSettings::mIsDefault);
}

// A value this program left as it read it takes what is stored now.
template <class T>
void TakeStored(T& mine, const T& read, const T& stored) {
    if (mine == read) mine = stored;
}

// A list both changed keeps the stored entries this program did not remove
// and gains the ones it added.
void TakeStored(std::vector<std::string>& mine, const std::vector<std::string>& read,
                const std::vector<std::string>& stored) {
    if (mine == read || stored == read) {
        if (mine == read) mine = stored;
        return;
    }
    const auto has = [](const std::vector<std::string>& list, const std::string& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    };
    std::vector<std::string> merged;
    for (const std::string& entry : stored) {
        if (has(mine, entry) || !has(read, entry)) merged.push_back(entry);
    }
    for (const std::string& entry : mine) {
        if (!has(read, entry) && !has(merged, entry)) merged.push_back(entry);
    }
    mine = std::move(merged);
}

// Gives a field a value other than the one it has.
template <class T>
void MakeOther(T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        value += '#';
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        value.emplace_back("#");
    } else if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(static_cast<std::underlying_type_t<T>>(value) + 1);
    } else {
        value = static_cast<T>(!value);
    }
}

}  // namespace

CSettings::CSettings() { ApplyMedium(); }

void CSettings::SetToMaximumProtection() {
    Choose([](CSettings& s) { s.ApplyMaximum(); });
}

void CSettings::SetToMediumProtection() {
    Choose([](CSettings& s) { s.ApplyMedium(); });
}

void CSettings::SetToMinimumProtection() {
    Choose([](CSettings& s) { s.ApplyMinimum(); });
}

void CSettings::SetToPersonalDefaults() {
    Choose([](CSettings& s) { s.ApplyPersonalDefaults(); });
}

void CSettings::Choose(const std::function<void(CSettings&)>& change) {
    change(*this);
    // A field the change sets ends equal from any two starts that differ in
    // every field; one it leaves alone keeps the difference.
    CSettings from;
    CSettings other = from;
    ForEachField([&](auto field) { MakeOther(field(other)); });
    change(from);
    change(other);
    std::size_t index = 0;
    ForEachField([&](auto field) {
        if (field(from) == field(other)) {
            if (mChosen.size() <= index) mChosen.resize(index + 1);
            mChosen[index] = true;
        }
        ++index;
    });
}

void CSettings::ApplyMaximum() {
    mCleanupSettings.SetToMaximumProtection();
    mFiltrationSettings.SetToMaximumProtection();
    mPrivacySettings.SetToMaximumProtection();
    mGnrlSettings.SetToMaximumProtection();
    mSysConfig.SetToMaximumProtection();
}

void CSettings::ApplyMedium() {
    mCleanupSettings.SetToMediumProtection();
    mFiltrationSettings.SetToMediumProtection();
    mPrivacySettings.SetToMediumProtection();
    mGnrlSettings.SetToMediumProtection();
    mSysConfig.SetToMediumProtection();
}

void CSettings::ApplyMinimum() {
    mCleanupSettings.SetToMinimumProtection();
    mFiltrationSettings.SetToMinimumProtection();
    mPrivacySettings.SetToMinimumProtection();
    mGnrlSettings.SetToMinimumProtection();
    mSysConfig.SetToMinimumProtection();
}

void CSettings::ApplyPersonalDefaults() {
    mCleanupSettings.SetToPersonalDefaults();
    mGnrlSettings.setStartingPort(8082);
    mSysConfig.ResetToDefault();
    mHunterSettings.SetDefaultHunterSettings();
}

bool CSettings::SetRegistry() {
    EnsureRunningApp();
    // The batch holds the hive from this read to the save: no other
    // program's save falls between them.
    platform::RegistryBatch batch;
    if (mStored) TakeStoredChanges();
    // A text longer than its read-back buffer would come back empty at the
    // next read: it keeps what was stored for it, everything else is stored,
    // and the result says that not all was.
    const UnstorableAside aside(*this);
    bool written = true;
    try {
        // A root that cannot be made leaves the key closed: the sections
        // then write nothing and the hunter section reports the failure.
        platform::RegKey root;
        root.Create(platform::HKEY_CURRENT_USER, RootPath(), kRootAccess);
        mCleanupSettings.SetRegistry(root);
        mFiltrationSettings.SetRegistry(root);
        mPrivacySettings.SetRegistry(root);
        mGnrlSettings.SetRegistry(root);
        mSysConfig.SetRegistry(root);
        mHunterSettings.SetRegistry(root);
    } catch (...) {
        written = false;
    }
    // A save that fails (a full disk) leaves the old file and says so.
    if (batch.Commit() != platform::ERROR_SUCCESS) return false;
    // What is stored now: with the texts that stood aside as they are stored.
    RememberStored();
    return written && aside.Empty();
}

bool CSettings::QueryRegistry() {
    EnsureRunningApp();
    platform::RegistryBatch batch;   // one save of the hive; reading creates missing keys
    platform::RegKey root;
    if (root.Open(platform::HKEY_CURRENT_USER, RootPath(), kRootAccess) != platform::ERROR_SUCCESS) {
        // First run: the defaults, with the shipped lists, become the stored
        // settings.
        mFiltrationSettings.LoadDefaultLists();
        const bool written = SetRegistry();
        return batch.Commit() == platform::ERROR_SUCCESS && written;
    }
    const bool read = QuerySections(root);
    // Values a failed section left unread count as read: a save keeps what
    // is stored for them.
    RememberStored();
    return read;
}

bool CSettings::QuerySections(const platform::RegKey& root) {
    const std::function<void()> sections[] = {
        [&] { mCleanupSettings.QueryRegistry(root); },  [&] { mFiltrationSettings.QueryRegistry(root); },
        [&] { mPrivacySettings.QueryRegistry(root); },  [&] { mGnrlSettings.QueryRegistry(root); },
        [&] { mSysConfig.QueryRegistry(root); },        [&] { mHunterSettings.QueryRegistry(root); },
    };
    bool read = true;
    for (const auto& section : sections) {
        try {
            section();
        } catch (...) {
            // A lenient read goes on with the next section.
            if (!regvalues::LenientReads::Active()) return false;
            read = false;
        }
    }
    return read;
}

bool CSettings::TakeStoredChanges() {
    platform::RegKey root;
    if (root.Open(platform::HKEY_CURRENT_USER, RootPath(), kRootAccess) != platform::ERROR_SUCCESS) return false;
    // Every value that is stored, also those after one that is missing: the
    // values this program's own read did not reach are then taken as stored,
    // and one that is not stored counts as unchanged.
    const CSettings& read = *mStored;
    CSettings stored = read;
    const regvalues::LenientReads lenient;
    stored.QuerySections(root);
    std::size_t index = 0;
    ForEachField([&](auto field) {
        const bool chosen = index < mChosen.size() && mChosen[index];
        if (!chosen) TakeStored(field(*this), field(read), field(stored));
        ++index;
    });
    return true;
}

bool CSettings::HasSameValues(const CSettings& other) const {
    bool same = true;
    ForEachField([&](auto field) { same = same && field(*this) == field(other); });
    return same;
}

void CSettings::RememberStored() {
    auto stored = std::make_shared<CSettings>(*this);
    stored->mStored.reset();
    stored->mChosen.clear();
    mStored = std::move(stored);
    mChosen.clear();
}
