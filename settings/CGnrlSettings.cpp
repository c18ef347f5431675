/*
 * Saves and loads the General page's settings under the General subkey: the starting port and
 * address, the firewall choice and address, and the balloon and protection-level values. The
 * starting port is forced into 80 to 10000 both before writing and after reading. The two tables
 * fix where the firewall and display DWORDs fall in the write order.
 */
#include "settings/CGnrlSettings.h"

#include "settings/CRegHelper.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

namespace {

constexpr const char* kSubKey = "General";
constexpr const char* kStartingPort = "_STARTING_PORT";
constexpr const char* kStartingIP = "_STARTING_IP";
constexpr const char* kFireWallIP = "_FIRE_WALL_IP";
constexpr const char* kFireWallType = "_FIRE_WALL_TYPE";
constexpr platform::DWORD kLowestPort = 80;
constexpr platform::DWORD kHighestPort = 10000;
constexpr platform::DWORD kDefaultPort = 8060;

// Read and written in this order, between the starting address and the
// firewall address: a firewall port or none, and no level or one of the four.
constexpr regvalues::DwordValue<CGnrlSettings> kFireWallValues[] = {
    regvalues::Flag("_BEHIND_FIRE_WALL", &CGnrlSettings::mBehindFireWall),
    regvalues::Ranged("_FIRE_WALL_PORT", &CGnrlSettings::mFireWallPort, 0, 65535, 0),
    {kFireWallType, &CGnrlSettings::mFireWallType},
};
constexpr regvalues::DwordValue<CGnrlSettings> kDisplayValues[] = {
    regvalues::Flag("_BALLON_SHOW", &CGnrlSettings::mIsBallonShow),
    regvalues::Ranged("_PROTECTION_LEVEL", &CGnrlSettings::mProtectionLevel, 0, 4, 0),
};

// The firewall types the General page offers, 2 HTTP to 5 SOCKS5; it shows
// HTTP for any other. Only a firewall in use needs one.
constexpr regvalues::DwordValue<CGnrlSettings> kFireWallTypeInUse =
    regvalues::Ranged(kFireWallType, &CGnrlSettings::mFireWallType, 2, 5, 2);

// Any port outside 80 to 10000 becomes 8060: 70 and 20000 both give 8060, while 8080 stays.
platform::DWORD PortInRange(platform::DWORD port) {
    return port < kLowestPort || port > kHighestPort ? kDefaultPort : port;
}

}  // namespace

// Each protection level only switches the balloon on.
void CGnrlSettings::SetToMaximumProtection() { mIsBallonShow = 1; }
void CGnrlSettings::SetToMediumProtection() { mIsBallonShow = 1; }
void CGnrlSettings::SetToMinimumProtection() { mIsBallonShow = 1; }

bool CGnrlSettings::SetRegistry(const platform::RegKey& root) {
    // The clamp is kept in the object, so what is saved is also what the caller now holds.
    mStartingPort = PortInRange(mStartingPort);
    platform::RegKey key;
    if (key.Create(root, kSubKey) != platform::ERROR_SUCCESS) return false;
    key.SetDWORDValue(kStartingPort, mStartingPort);
    key.SetStringValue(kStartingIP, mStartingIP);
    regvalues::WriteDWORDs(key, *this, kFireWallValues);
    key.SetStringValue(kFireWallIP, mFireWallIP);
    regvalues::WriteDWORDs(key, *this, kDisplayValues);
    return true;
}

bool CGnrlSettings::QueryRegistry(const platform::RegKey& root) {
    platform::RegKey key;
    // A missing General subkey is reported by throwing bool false, not through the return value.
    if (key.Open(root, kSubKey) != platform::ERROR_SUCCESS) throw false;
    regvalues::RequireDWORD(key, kStartingPort, mStartingPort);
    mStartingPort = PortInRange(mStartingPort);
    CRegHelper::utl_QueryStringValue(key, kStartingIP, mStartingIP, textlimits::kAddress);
    regvalues::RequireDWORDs(key, *this, kFireWallValues);
    regvalues::RequireDWORDs(key, *this, kDisplayValues);
    // Only with a firewall in use is the type passed through kFireWallTypeInUse; without one, the
    // stored type stays as read.
    if (mBehindFireWall) mFireWallType = regvalues::Kept(key, kFireWallTypeInUse, mFireWallType);
    CRegHelper::utl_QueryStringValue(key, kFireWallIP, mFireWallIP, textlimits::kAddress);
    return true;
}
