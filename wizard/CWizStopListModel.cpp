/*
 * Validates and edits the outgoing server stop list for its page, and moves that list and the
 * incoming custom server list between CSettings and the page. Load passes both lists through
 * CWizEntryList, and custom_ keeps the custom lines unchanged until Store writes them back.
 */
#include "wizard/CWizStopListModel.h"

#include "platform/MessageBox.h"
#include "settings/ServerEntry.h"
#include "wizard/WizTexts.h"

namespace wizard {
namespace {

// Returns true, after showing serverentry's refusal text in an information box under the wizard
// caption, only when the name is refused; an accepted name shows nothing.
bool RefusedAsUnusable(const std::string& server) {
    const std::optional<std::string> refusal = serverentry::Refusal(server);
    if (!refusal) return false;
    platform::MessageBox(nullptr, *refusal, text::kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}

}  // namespace

// The prompt's %s takes the line being removed, e.g. "b.example".
CWizStopListModel::CWizStopListModel() : servers_("Are You Sure You Want To Remove This Title %s") {
    servers_.SetState({.list = true, .add = true, .edit = false, .remove = false});
}

void CWizStopListModel::Load(const CSettings& s) {
    const CFiltrationSettings& filtration = *s.getFiltrationSettings();
    servers_.Load(filtration.mOutFiltration.GetServerStopList());
    // The hidden list box sorts what it receives, and is stored in its order.
    CWizEntryList custom{std::string()};
    // Loading through an entry list gives custom_ the same order the stop list is given on load.
    custom.Load(filtration.mInFiltration.mBanners.GetCustomServerList());
    custom_ = custom.Lines();
}

void CWizStopListModel::Store(CSettings& s) const {
    CFiltrationSettings& filtration = *s.getFiltrationSettings();
    filtration.mInFiltration.mBanners.SetCustomServerList(custom_);
    filtration.mOutFiltration.SetServerStopList(servers_.Lines());
}

void CWizStopListModel::SetStopListBox(bool checked) {
    stopListBox_ = checked;
    // The list works out its own enabled state from the box, so rechecking it brings back Edit and
    // Remove if they were on before.
    servers_.SetBoxChecked(checked);
}

bool CWizStopListModel::AddServer(const std::string& text) {
    const std::string server = CWizEntryList::Trim(text);
    if (server.empty() || RefusedAsUnusable(server)) return false;
    // Edit and Remove are enabled before Append, so they come on even when Append refuses a repeat
    // such as "MID.example" after "mid.example".
    servers_.EnableEditAndRemove();
    return servers_.Append(server);
}

bool CWizStopListModel::EditServer(std::size_t index, const std::string& text) {
    // Text that is empty skips the server check and goes to Replace; this text is not trimmed.
    if (!text.empty() && RefusedAsUnusable(text)) return false;
    return servers_.Replace(index, text);
}

}  // namespace wizard
