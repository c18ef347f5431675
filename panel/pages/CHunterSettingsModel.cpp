/*
 * Keeps a widget-free state of the hunter settings dialog in step with the hunter section of the
 * working settings. Load derives the check and enable flags and the four texts from the section.
 * Each On handler writes its change to the section at once and updates only the flags it touches,
 * while OnDefault and OnCustom rerun Load. Ok checks the two path texts, writes every control back
 * and calls the apply callback; Cancel copies back the section saved at construction. Init must
 * run before GetState is read, since the state otherwise holds only its member defaults.
 */
#include "panel/pages/CHunterSettingsModel.h"

#include <cstdio>

#include "panel/pages/PageText.h"
#include "panel/pages/ProxyPageIds.h"
#include "platform/MessageBox.h"
#include "relay/engine/CBaseServer.h"
#include "settings/CSettings.h"
#include "settings/TextLimits.h"
#include "settings/ValueChecks.h"

namespace {
// Largest depth OnDepthChanged accepts; depths run from 0 to 5 inclusive.
constexpr int kMaxDepth = 5;
// Exclusive upper bound for minutes: 9999 passes, 10000 is refused.
constexpr int kMinutesLimit = 10000;
}  // namespace

// An empty apply callback is replaced by one that calls CBaseServer::ApplySettings. m_Saved copies
// the hunter section as it is now, so Cancel returns to the values from before any edit made
// through this model.
CHunterSettingsModel::CHunterSettingsModel(CSettings& working, Apply apply)
    : m_Working(working),
      m_Apply(apply ? std::move(apply) : Apply([](CSettings& s) { CBaseServer::ApplySettings(s); })),
      m_Saved(*working.getHunterSettings()) {}

// Every read and write goes through here, so edits land in the working settings themselves rather
// than in a copy.
CHunterSettings& CHunterSettingsModel::Section() { return *m_Working.getHunterSettings(); }

// Pairs each control id with its tip text, in a fixed order the dialog's tip code consumes.
std::vector<PageTip> CHunterSettingsModel::Tips() {
    return {{IDC_HS_DEFAULT, PageString(1123)},        {IDC_HS_CUSTOM, PageString(1124)},
            {IDC_HS_SERVER, PageString(1125)},         {IDC_HS_URL, PageString(1129)},
            {IDC_HS_URL_EDIT, PageString(1130)},       {IDC_HS_LOCAL, PageString(1131)},
            {IDC_HS_LOCAL_EDIT, PageString(1132)},     {IDC_HS_DEPTH, PageString(1134)},
            {IDC_HS_DEPTH_EDIT, PageString(1135)},     {IDC_HS_AUTO_ANALYZE, PageString(1127)},
            {IDC_HS_AUTO_DELETE, PageString(1126)},    {IDC_HS_EXCLUDE_FOREIGN, PageString(1128)},
            {IDC_HS_OK, PageString(1051)},             {IDC_HS_CANCEL, PageString(1098)}};
}

void CHunterSettingsModel::Init() { Load(); }

void CHunterSettingsModel::Load() {
    CHunterSettings& section = Section();
    State& s = m_State;
    // Only a stored value of exactly 1 means default; any other value counts as custom.
    const bool isDefault = section.GetIsDefault() == 1;
    // Choosing default overwrites the section with the default hunter values, so the dialog then
    // shows those values, not what was stored before.
    if (isDefault) section.SetDefaultHunterSettings();
    s.defaultRadio.checked = isDefault;
    s.customRadio.checked = !isDefault;
    const bool custom = !isDefault;
    // In default mode the three source radios and all four check boxes are disabled; the two kind
    // radios keep their enabled flag.
    for (Control* c : {&s.serverRadio, &s.urlRadio, &s.localRadio, &s.depthBox, &s.autoDeleteBox,
                       &s.autoAnalyzeBox, &s.excludeForeignBox}) {
        c->enabled = custom;
    }
    s.urlEditEnabled = s.localEditEnabled = custom;
    // In default mode OnSource is skipped, so the source radios keep their previous checks and
    // openEnabled keeps its previous value.
    if (custom) OnSource(section.GetSourceType());

    s.autoDeleteBox.checked = section.GetIsAutoDeleteFailedProxiesEnabled() != 0;
    s.depthBox.checked = section.GetIsDepthEnabled() != 0;
    // A number edit is enabled only when its box is both checked and enabled, so default mode
    // disables the numbers even when their boxes are checked.
    s.depthEditEnabled = s.depthBox.checked && s.depthBox.enabled;
    s.autoAnalyzeBox.checked = section.GetIsAutoAnalyzerEnabled() != 0;
    s.minutesEditEnabled = s.minutesLabelEnabled = s.autoAnalyzeBox.checked && s.autoAnalyzeBox.enabled;
    s.excludeForeignBox.checked = section.GetIsExcludeForignerServersEnabled() != 0;
    // The stored DWORD is cast to int and shown as decimal text.
    s.depth = DecimalText(static_cast<int>(section.GetDepth()));
    s.minutes = DecimalText(static_cast<int>(section.GetAutoAnalyzeMins()));
    s.localUrl = section.GetLocalURL();
    s.url = section.GetURL();
}

// Switching kind writes the flag to the section and reloads the whole state, since the kind
// changes the enabled flags of most controls.
void CHunterSettingsModel::OnDefault() {
    Section().SetIsDefault(1);
    Load();
}

void CHunterSettingsModel::OnCustom() {
    Section().SetIsDefault(0);
    Load();
}

// The source is written to the section first. Each radio is then checked only if it matches, and
// only the matching edit is enabled, plus the open button for a local file. A source that is none
// of the three clears all three radios.
void CHunterSettingsModel::OnSource(eUrlSource source) {
    Section().SetSourceType(source);
    m_State.serverRadio.checked = source == eKavelinServer;
    m_State.urlRadio.checked = source == eUserURL;
    m_State.localRadio.checked = source == eLocalFile;
    m_State.urlEditEnabled = source == eUserURL;
    m_State.localEditEnabled = m_State.openEnabled = source == eLocalFile;
}

void CHunterSettingsModel::OnDepthBox(bool checked) {
    m_State.depthBox.checked = checked;
    Section().SetIsDepthEnabled(checked ? 1 : 0);
    m_State.depthEditEnabled = checked;
}

void CHunterSettingsModel::OnAutoAnalyzeBox(bool checked) {
    m_State.autoAnalyzeBox.checked = checked;
    Section().SetIsAutoAanlyzerEnabled(checked ? 1 : 0);
    m_State.minutesEditEnabled = checked;
    // The minutes label follows the box only while auto-delete is enabled, that is, in custom
    // mode.
    if (m_State.autoDeleteBox.enabled) m_State.minutesLabelEnabled = checked;
}

void CHunterSettingsModel::OnAutoDeleteBox(bool checked) {
    m_State.autoDeleteBox.checked = checked;
    Section().SetIsAutoDeleteFailedProxiesEnabled(checked ? 1 : 0);
}

void CHunterSettingsModel::OnExcludeForeignBox(bool checked) {
    m_State.excludeForeignBox.checked = checked;
    Section().SetIsExcludeForignerServersEnabled(checked ? 1 : 0);
}

// Text changes reach the section at once, so Cancel is the only way back; Ok writes them again.
void CHunterSettingsModel::OnUrlChanged(const std::string& text) {
    m_State.url = text;
    Section().SetURL(text);
}

void CHunterSettingsModel::OnLocalUrlChanged(const std::string& text) {
    m_State.localUrl = text;
    Section().SetLocalURL(text);
}

void CHunterSettingsModel::OnFileChosen(const std::string& path) { OnLocalUrlChanged(path); }

// The text is parsed with AsciiToInt. An out-of-range value shows a message and then reruns with
// "0", which passes the check and stores depth 0 in both the state and the section; typing "7"
// ends with the depth text "0".
void CHunterSettingsModel::OnDepthChanged(const std::string& text) {
    const int depth = AsciiToInt(text);
    if (depth < 0 || depth > kMaxDepth) {
        platform::MessageBox(platform::HWND(), "Depth ranges between 0 and 5", "Kavelin",
                             platform::MB_OK);
        // The edit's new text is a change like any other.
        OnDepthChanged("0");
        return;
    }
    // The state keeps the text as typed, for example "05", while the section gets the parsed
    // number 5.
    m_State.depth = text;
    Section().SetDepth(static_cast<platform::DWORD>(depth));
}

// Works like OnDepthChanged: a value outside 0 to 9999 is reported and replaced by "0".
void CHunterSettingsModel::OnMinutesChanged(const std::string& text) {
    const int minutes = AsciiToInt(text);
    // A negative count would be stored as a huge unsigned one.
    if (minutes < 0 || minutes >= kMinutesLimit) {
        char message[96];
        std::snprintf(message, sizeof message,
                      "AutoRefresh rate ranges between %d and %d minutes", 15, 9999);
        platform::MessageBox(platform::HWND(), message, "Kavelin", platform::MB_OK);
        OnMinutesChanged("0");
        return;
    }
    m_State.minutes = text;
    Section().SetAutoAnalyzeMins(static_cast<platform::DWORD>(minutes));
}

// Checks the URL text before the local-file text. On the first that is not a storable line it
// returns that edit's id, and this call writes nothing and applies nothing. Otherwise it writes
// every value and returns nullopt.
std::optional<int> CHunterSettingsModel::Ok() {
    const State& s = m_State;
    const struct {
        int edit;
        const std::string& text;
        const char* format;
    } texts[] = {
        {IDC_HS_URL_EDIT, s.url, "The URL must be one line of at most %u characters."},
        {IDC_HS_LOCAL_EDIT, s.localUrl, "The local file must be one line of at most %u characters."},
    };
    for (const auto& [edit, text, format] : texts) {
        // The message gives one less than kHunterUrl as the allowed number of characters.
        if (valuechecks::IsStorableLine(text, textlimits::kHunterUrl)) continue;
        char message[96];
        std::snprintf(message, sizeof message, format, textlimits::kHunterUrl - 1);
        platform::MessageBox(platform::HWND(), message, "Kavelin", platform::MB_OK);
        return edit;
    }
    CHunterSettings& section = Section();
    section.SetURL(s.url);
    section.SetLocalURL(s.localUrl);
    const int depth = AsciiToInt(s.depth);
    const int minutes = AsciiToInt(s.minutes);
    // Negative parses are clamped to 0 before the unsigned cast.
    section.SetDepth(static_cast<platform::DWORD>(depth < 0 ? 0 : depth));
    section.SetAutoAnalyzeMins(static_cast<platform::DWORD>(minutes < 0 ? 0 : minutes));
    // The kind is taken from the default radio alone.
    section.SetIsDefault(s.defaultRadio.checked ? 1 : 0);
    section.SetIsAutoDeleteFailedProxiesEnabled(s.autoDeleteBox.checked ? 1 : 0);
    section.SetIsAutoAanlyzerEnabled(s.autoAnalyzeBox.checked ? 1 : 0);
    section.SetIsDepthEnabled(s.depthBox.checked ? 1 : 0);
    section.SetIsExcludeForignerServersEnabled(s.excludeForeignBox.checked ? 1 : 0);
    // The whole working settings object is handed to the callback, not just the hunter section.
    m_Apply(m_Working);
    return std::nullopt;
}

// Copies the saved section over the working one. Nothing is applied, and the model's state is not
// reloaded.
void CHunterSettingsModel::Cancel() { Section() = m_Saved; }
