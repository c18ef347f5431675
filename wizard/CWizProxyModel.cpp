/*
 * Holds the proxy page's state: the chain flag, the check-box states, the port and which controls
 * are enabled. It also applies the rules between them. Load takes only the listener port. Store
 * parses the port text and writes the chain flag and the port into the privacy section.
 * ParseInteger and ReadInteger check a whole number, and on refusal ReadInteger shows a message
 * box.
 */
#include "wizard/CWizProxyModel.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/MessageBox.h"

namespace wizard {
namespace {
constexpr const char* kEnterInteger = "Please enter an integer.";
// The edit exchange's own message carries the program's name.
constexpr const char* kProgramName = "SetupGuide";
}  // namespace

void CWizProxyModel::Load(const CSettings& s) { port_ = s.getPrivacySettings()->mListenerPort; }

// The chain flag and port_ are written even when the text is refused. For example, with 8080
// loaded, "abc" shows the message, stores 8080 and returns false.
bool CWizProxyModel::Store(CSettings& s, const std::string& portText) {
    const bool taken = ReadInteger(portText, port_, kMinPort, kMaxPort);
    CPrivacySettings& privacy = *s.getPrivacySettings();
    StoreChainFlag(privacy, chainFlag_);
    privacy.mListenerPort = port_;
    return taken;
}

// A flag of 0 clears the chain and leaves IP shielding as it was.
void CWizProxyModel::StoreChainFlag(CPrivacySettings& privacy, int chainFlag) {
    privacy.mEnableProxyChain = chainFlag != 0 ? 1 : 0;
    if (chainFlag != 0) privacy.mEnableIPShielding = 1;
}

void CWizProxyModel::SetChainBox(bool checked) {
    chainBox_ = checked;
    chainFlag_ = checked ? 1 : 0;
    FollowChainBox();
}

// Every control follows the box, except Advanced, which also needs multiple proxies to be chosen.
void CWizProxyModel::FollowChainBox() {
    const bool on = chainBox_;
    enabled_ = {.port = on, .radios = on, .updateEvery = on, .interval = on, .updateAtStartup = on, .how = on,
                .advanced = on && !singleProxy_};
}

// Choosing either radio sets the chain flag to 1 without touching the chain box.
void CWizProxyModel::ChooseOneProxy() {
    chainFlag_ = 1;
    singleProxy_ = true;
    enabled_.advanced = false;
}

void CWizProxyModel::ChooseMultipleProxies() {
    chainFlag_ = 1;
    singleProxy_ = false;
    enabled_.advanced = true;
}

// The two update boxes exclude each other. Checking one clears the other and sets the interval's
// enabled state; clearing one changes only its own value.
void CWizProxyModel::SetUpdateEvery(bool checked) {
    updateEvery_ = checked;
    if (!checked) return;
    updateAtStartup_ = false;
    enabled_.interval = true;
}

void CWizProxyModel::SetUpdateAtStartup(bool checked) {
    updateAtStartup_ = checked;
    if (!checked) return;
    updateEvery_ = false;
    enabled_.interval = false;
}

void CWizProxyModel::TakeChainFlag(int chainFlag) {
    chainFlag_ = chainFlag;
    chainBox_ = chainFlag != 0;
    FollowChainBox();
}

bool CWizProxyModel::ParseInteger(const std::string& text, long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno only on error, so it must be cleared first for the ERANGE test to mean
    // this call.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // Where long is wider than int, "3000000000" parses but is refused here. No digits at all is
    // refused as well.
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // strtol skips leading blanks, and the loop skips trailing ones. So " 8080 " is accepted,
    // while "80a" is refused.
    if (*end != '\0') return false;
    value = parsed;
    return true;
}

// For a range of 1 to 65535, "70000" parses and then brings the range message. In both refusal
// cases number is left unchanged.
bool CWizProxyModel::ReadInteger(const std::string& text, platform::DWORD& number, long min, long max) {
    const auto refuse = [](const std::string& message) {
        platform::MessageBox(nullptr, message.c_str(), kProgramName, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    };
    long value = 0;
    if (!ParseInteger(text, value)) return refuse(kEnterInteger);
    if (value < min || value > max) {
        return refuse("Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".");
    }
    number = static_cast<platform::DWORD>(value);
    return true;
}

}  // namespace wizard
