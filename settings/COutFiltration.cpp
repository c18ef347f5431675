/*
 * Stores the outgoing-filter flags and the server stop list under an "Outgoing" subkey. One table
 * of DWORD values drives both writing and reading, so each flag uses the same name in both
 * directions. The stop list is kept as a numbered string array through CRegHelper, with
 * ServerStopList.txt as its fallback when the registry holds no entries.
 */
#include "settings/COutFiltration.h"

#include "settings/CRegHelper.h"
#include "settings/RegValues.h"

namespace {

constexpr const char* kSubKey = "Outgoing";
constexpr const char* kStopList = "ServerStopList";
constexpr const char* kStopFile = "ServerStopList.txt";

// Each row pairs a value name with the member it maps to, so adding a flag here covers both
// SetRegistry and QueryRegistry.
constexpr regvalues::DwordValue<COutFiltration> kValues[] = {
    {"_ENABLE", &COutFiltration::mEnable},
    {"_OSSHIELD", &COutFiltration::mOsShield},
    {"_DISABLE_COOKIES", &COutFiltration::mDisabledCookies},
    {"_ENABLE_SERVER_LIST", &COutFiltration::mEnableServerList},
    {"_BLOCK_RFERR", &COutFiltration::mBlockReferrer},
    {"_DISABLE_FILE_CACHE", &COutFiltration::mDisabledFileCache},
};

}  // namespace

bool COutFiltration::SetRegistry(const platform::RegKey& filterationKey) const {
    platform::RegKey key;
    if (key.Create(filterationKey, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::WriteDWORDs(key, *this, kValues);
    // The old list key goes first, so that entries past the new count do not stay behind from a
    // longer list.
    key.RecurseDeleteKey(kStopList);
    CRegHelper::setStringArrayRegistry(key, kStopList, mServerStopList);
    return true;
}

bool COutFiltration::QueryRegistry(const platform::RegKey& filterationKey) {
    platform::RegKey key;
    if (key.Create(filterationKey, kSubKey) != platform::ERROR_SUCCESS) return false;
    for (const auto& row : kValues) {
        platform::DWORD value = 0;
        if (regvalues::QueryNumber(key, row.name, value)) {
            // Any nonzero stored value reads as 1; a value that is missing or not a number leaves
            // the member as it was.
            this->*(row.field) = value != 0 ? 1 : 0;
        }
    }
    CRegHelper::getStringArrayRegistry(key, kStopList, mServerStopList, kStopFile);
    return true;
}

void COutFiltration::LoadDefaultLists() {
    if (mServerStopList.empty()) mServerStopList = CRegHelper::ReadListFile(kStopFile);
}
