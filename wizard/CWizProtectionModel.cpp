/*
 * Lists the six protection boxes as rows that read and write the outgoing filtration section.
 * Three of the rows have no accessors.
 */
#include "wizard/CWizProtectionModel.h"

#include <array>

#include "wizard/DialogIds.h"

namespace wizard {
namespace {

using namespace protection;

// Both overloads reach the outgoing filter through getFiltrationSettings, so reads and writes work
// on the same section.
COutFiltration& Out(CSettings& s) { return s.getFiltrationSettings()->mOutFiltration; }
const COutFiltration& Out(const CSettings& s) { return s.getFiltrationSettings()->mOutFiltration; }

// A box shows as checked when the getter returns exactly 1. Storing writes 1 for checked and 0 for
// cleared.
template <auto Is, auto Set>
constexpr SBoxRow OutBox(int box) {
    return {box, [](const CSettings& s) { return (Out(s).*Is)() == 1; },
            [](CSettings& s, bool on) { (Out(s).*Set)(on ? 1 : 0); }};
}

using O = COutFiltration;
constexpr std::array kBoxes{
    SBoxRow{kBrowserShielding, nullptr, nullptr},
    OutBox<&O::IsOsShield, &O::SetOsShield>(kOsShielding),
    OutBox<&O::IsBlockReferrer, &O::SetBlockReferrer>(kReferrer),
    SBoxRow{kIpMasking, nullptr, nullptr},
    OutBox<&O::IsDiabledCookies, &O::SetDiabledCookies>(kAllCookies),
    SBoxRow{kUnsafeCookies, nullptr, nullptr},
};

}  // namespace

// Passed to the base together with the rows, the second argument sets the outgoing filter's enable
// flag to 1.
CWizProtectionModel::CWizProtectionModel() : CWizBoxPageModel(kBoxes, [](CSettings& s) { Out(s).SetEnable(1); }) {}

}  // namespace wizard
