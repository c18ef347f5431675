/*
 * Stores the eight internet cleanup switches as DWORD values under the Internet subkey of the
 * cleanup key; kValues pairs every value name with its field and drives clearing, writing and
 * reading alike.
 */
#include "settings/CCleanupInternet.h"

#include "settings/RegValues.h"

namespace {

constexpr const char* kSubKey = "Internet";

constexpr regvalues::DwordValue<CCleanupInternet> kValues[] = {
    {"_ALL", &CCleanupInternet::mAll},
    {"_AUTO_FORMS", &CCleanupInternet::mAutoForms},
    {"_AUTO_PASS", &CCleanupInternet::mAutoPass},
    {"_COOKIE", &CCleanupInternet::mCookies},
    {"_FAVOURITES", &CCleanupInternet::mFavourites},
    {"_HISTORY", &CCleanupInternet::mHistory},
    {"_TEMP_FILES", &CCleanupInternet::mTempFiles},
    {"_URLS", &CCleanupInternet::mURLs},
};

}  // namespace

void CCleanupInternet::Clear() {
    for (const auto& row : kValues) this->*(row.field) = 0;
}

// Personal defaults switch on cookies, history, favourites, temporary files and URLs, and leave
// mAll, saved forms and saved passwords off.
void CCleanupInternet::SetToPersonalDefaults() {
    mAll = 0;
    mAutoForms = 0;
    mAutoPass = 0;
    mCookies = 1;
    mHistory = 1;
    mFavourites = 1;
    mTempFiles = 1;
    mURLs = 1;
}

bool CCleanupInternet::SetRegistry(const platform::RegKey& cleanupKey) const {
    platform::RegKey key;
    if (key.Create(cleanupKey, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::WriteDWORDs(key, *this, kValues);
    return true;
}

bool CCleanupInternet::QueryRegistry(const platform::RegKey& cleanupKey) {
    platform::RegKey key;
    // Unlike a save, a read does not create the subkey: without it nothing is read and false is
    // returned.
    if (key.Open(cleanupKey, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::ReadFlags(key, *this, kValues);
    return true;
}
