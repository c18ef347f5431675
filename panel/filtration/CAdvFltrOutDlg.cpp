/*
 * Builds the outgoing-filtration page: a switch group box, five option check boxes, a
 * single-selection list of stopped servers and four picture buttons. CAdvFltrOutModel keeps the
 * state. Each event goes to the model, and ShowState then copies checks, list lines, enabling and
 * visibility back. New server names come from CAddFltrSrvrDlg through the callback handed to the
 * model, and a CFilterSwitchSlot relays the shared outgoing filter switch.
 */
#include "panel/filtration/CAdvFltrOutDlg.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/statbox.h>

#include "controls/CGifButton.h"
#include "controls/CToolTipCtrlEx.h"
#include "panel/filtration/CAddFltrSrvrDlg.h"
#include "panel/filtration/CFilterSwitchSlot.h"
#include "panel/filtration/FiltrationIds.h"
#include "panel/main/CPageMakers.h"
#include "panel/pages/PageLayout.h"
#include "platform/ToolkitTheme.h"

namespace {
// Static registration of the factory that makes this page for IDD_ADV_FLTR_OUT.
const CPageMakers::Registrar kMaker(IDD_ADV_FLTR_OUT, [](CServerHost& host) {
    return std::unique_ptr<CBaseDlg>(std::make_unique<CAdvFltrOutDlg>(&host));
});

struct BoxPlace {
    int id;
    const char* caption;
    int x, y;
};

const BoxPlace kBoxes[] = {
    {IDC_OUT_OS_SHIELD, "OS && Browser Shielding", 12, 14},
    {IDC_OUT_COOKIES, "Disable Cookies", 12, 26},
    {IDC_OUT_REFERRER, "Referrer Blocking", 12, 38},
    {IDC_OUT_FILE_CACHE, "Disable Internet file Cache", 12, 50},
    {IDC_OUT_SERVER_LIST, "Server stop List", 12, 64},
};
}  // namespace

CAdvFltrOutDlg::CAdvFltrOutDlg(CServerHost* host) : CBaseDlg(host) {
    if (host) {
        m_pLink = std::make_unique<CHostPageLink>(*host);
        // The model asks for names only through this callback, so the model opens no window
        // itself; the name dialog is parented to this page.
        m_pModel = std::make_unique<CAdvFltrOutModel>(*m_pLink, [this](const std::string& sample) {
            return CAddFltrSrvrDlg::Ask(GetHost(), this, sample);
        });
    }
}

CAdvFltrOutDlg::~CAdvFltrOutDlg() = default;

wxCheckBox* CAdvFltrOutDlg::Box(int id) const {
    const auto found = m_Boxes.find(id);
    return found == m_Boxes.end() ? nullptr : found->second;
}

platform::HWND CAdvFltrOutDlg::GetMessageWindow() const {
    return m_pSlot ? m_pSlot->hwnd() : platform::HWND();
}

bool CAdvFltrOutDlg::OnInitDialog() {
    // Same order as the incoming page: build, tips, load, first ShowState, handlers, then the
    // switch slot. This way the initial filling never reaches the model.
    if (!m_pModel) return false;
    Build();
    m_pTip = new CToolTipCtrlEx();
    m_pTip->Create(this);
    for (const PageTip& tip : CAdvFltrOutModel::Tips()) {
        if (wxWindow* control = FindWindow(tip.control)) m_pTip->AddTool(control, tip.text);
    }
    m_pModel->Load();
    ShowState();
    BindHandlers();
    m_pSlot = std::make_unique<CFilterSwitchSlot>(GetHost()->GetFilterSwitch(), CFilterSwitchSlot::eSlot::OutFilter,
                                                  [this](bool on) { OnFilterSwitch(on); });
    return true;
}

void CAdvFltrOutDlg::Build() {
    SetFont(wxFont(wxFontInfo(8)));
    m_Boxes[IDC_OUT_ENABLE] =
        MakeSwitchedGroup(this, IDC_OUT_ENABLE, "        Enable Outgoing Filtration", DuPoint(4, 2), DuSize(184, 152));
    for (const BoxPlace& b : kBoxes) m_Boxes[b.id] = new wxCheckBox(this, b.id, b.caption, DuPoint(b.x, b.y));
    m_pList = new wxListBox(this, IDC_OUT_STOP_LIST, DuPoint(12, 78), DuSize(116, 70), 0, nullptr, wxLB_SINGLE);
    platform::KeepScrollBarsShown(m_pList->GetHandle());

    struct ButtonPlace {
        int id;
        GifFaces faces;
        int x, y;
    };
    // Add and Remove sit beside the list. Select All and Deselect All share one spot, and the
    // model shows only one of them.
    const ButtonPlace buttons[] = {{IDC_OUT_ADD, kFacesAdd, 132, 78},
                                   {IDC_OUT_REMOVE, kFacesRemove, 132, 98},
                                   {IDC_OUT_SELECT_ALL, kFacesSelectAll, 4, 158},
                                   {IDC_OUT_DESELECT_ALL, kFacesDeselectAll, 4, 158}};
    for (const ButtonPlace& b : buttons) {
        auto* button = new CGifButton(this, b.id, DuPoint(b.x, b.y));
        button->SetImages(b.faces.normal, b.faces.pushed, b.faces.disabled);
        button->SetUseDisabledImage(true);
        m_Buttons[b.id] = button;
    }
}

void CAdvFltrOutDlg::BindHandlers() {
    for (auto& [id, box] : m_Boxes) {
        box->Bind(wxEVT_CHECKBOX, [this, id = id](wxCommandEvent&) {
            m_pModel->OnBoxClicked(id, m_Boxes[id]->GetValue());
            ShowState();
        });
    }
    // Wraps an action so that every button press ends with ShowState.
    const auto change = [this](auto action) {
        return [this, action](wxCommandEvent&) {
            action();
            ShowState();
        };
    };
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnAdd(); }), IDC_OUT_ADD);
    // GetSelection gives wxNOT_FOUND (-1) when nothing is selected, and the model then removes no
    // line.
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnRemove(m_pList->GetSelection()); }), IDC_OUT_REMOVE);
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnSelectAll(); }), IDC_OUT_SELECT_ALL);
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnDeselectAll(); }), IDC_OUT_DESELECT_ALL);
}

void CAdvFltrOutDlg::ShowState() {
    for (auto& [id, box] : m_Boxes) {
        box->SetValue(m_pModel->IsChecked(id));
        box->Enable(m_pModel->GetControl(id).enabled);
    }
    wxArrayString lines;
    for (const std::string& line : m_pModel->GetLines()) lines.Add(wxString::FromUTF8(line));
    // The items are replaced only when they differ, which keeps the user's selection across
    // refreshes that leave the list unchanged.
    if (m_pList->GetStrings() != lines) m_pList->Set(lines);
    m_pList->Enable(m_pModel->GetControl(IDC_OUT_STOP_LIST).enabled);
    for (auto& [id, button] : m_Buttons) {
        const CAdvFltrOutModel::Control& c = m_pModel->GetControl(id);
        button->Show(c.shown);
        button->Enable(c.enabled);
    }
}

void CAdvFltrOutDlg::OnFilterSwitch(bool on) {
    m_pModel->OnFilterSwitch(on);
    ShowState();
}
