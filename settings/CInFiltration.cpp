/*
 * Saves and loads the incoming-content filter: seven DWORD switches, the title text to block and
 * the banner settings, all under the Incoming subkey of the filtration key.
 */
#include "settings/CInFiltration.h"

#include "settings/CRegHelper.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

namespace {

constexpr const char* kSubKey = "Incoming";
constexpr const char* kTitleValue = "_BLOCK_STR_TITLE";

constexpr regvalues::DwordValue<CInFiltration> kValues[] = {
    {"_ENABLE", &CInFiltration::mEnable},
    {"_BLOCK_BANNER_ADS", &CInFiltration::mBlockBannerAds},
    {"_BLOCK_BANNER_FLASH", &CInFiltration::mBlockBannerFlash},
    {"_BLOCK_SCRIPT", &CInFiltration::mBlockScripts},
    {"_BLOCK_POPUPS", &CInFiltration::mBlockPopUps},
    {"_BLOCK_IMAGES", &CInFiltration::mBlockImages},
    {"_BLOCK_TITLE", &CInFiltration::mIsBlockTitle},
};

// Left under Incoming by earlier writers; read, never written.
constexpr regvalues::DwordValue<CInFiltration> kTimerValue[] = {
    {"_DISABLE_TIMER_SCRIPTS", &CInFiltration::mTimerBasedProcessingBlock},
};

}  // namespace

bool CInFiltration::SetRegistry(const platform::RegKey& filterationKey) const {
    platform::RegKey key;
    if (key.Create(filterationKey, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::WriteDWORDs(key, *this, kValues);
    key.SetStringValue(kTitleValue, mBlockTitle);
    // mBanners writes its own values into the same Incoming key.
    mBanners.SetRegistry(key);
    return true;
}

bool CInFiltration::QueryRegistry(const platform::RegKey& filterationKey) {
    platform::RegKey key;
    // Reading creates the Incoming subkey when it is absent, so false comes only when the subkey
    // cannot be made.
    if (key.Create(filterationKey, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::ReadFlags(key, *this, kValues);
    regvalues::ReadFlags(key, *this, kTimerValue);
    // The title is read with textlimits::kTitle as its limit.
    CRegHelper::utl_QueryStringValue(key, kTitleValue, mBlockTitle, textlimits::kTitle);
    mBanners.QueryRegistry(key);
    return true;
}
