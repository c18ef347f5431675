#include "wizard/CWizAdvProxyModel.h"

#include <climits>

#include "wizard/CWizProxyModel.h"

namespace wizard {

CWizAdvProxyModel::CWizAdvProxyModel(const CSettings& s, int pageChainFlag)
    : chainFlag_(pageChainFlag != 0 ? 1 : 0),
      chainLength_(s.getPrivacySettings()->mChainLength),
      chainTimer_(s.getPrivacySettings()->mChainTimer) {}

std::optional<int> CWizAdvProxyModel::Ok(CSettings& s, const std::string& lengthText, const std::string& timerText) {
    // A chain has at least one hop (none would connect directly) and no
    // more than the programs offer; the time-out is stored unsigned. Each
    // refusal is told at once; the first one ends the reading.
    if (!CWizProxyModel::ReadInteger(lengthText, chainLength_, 1, CPrivacySettings::kMaxChainLength) ||
        !CWizProxyModel::ReadInteger(timerText, chainTimer_, 0, INT_MAX)) {
        return std::nullopt;
    }
    CPrivacySettings& privacy = *s.getPrivacySettings();
    privacy.mChainLength = chainLength_;
    privacy.mChainTimer = chainTimer_;
    CWizProxyModel::StoreChainFlag(privacy, chainFlag_);
    s.SetRegistry();
    return chainFlag_;
}

}  // namespace wizard
