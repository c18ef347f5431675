/*
 * A borderless popup for the banner filter's server lists: three list boxes hold the allowed,
 * blocked and custom-blocked servers, and image buttons move names between them. The model holds
 * the lists, starting from the engine's in-filtration banner settings, and asks for a new server
 * name through CAddFltrSrvrDlg. Every list button runs one model step, and then ShowLists refills
 * all three boxes from the model; OK ends the popup.
 */
#include "panel/filtration/CAdServerDlg.h"

#include <wx/dcbuffer.h>
#include <wx/listbox.h>
#include <wx/statbox.h>

#include "controls/CGifButton.h"
#include "panel/filtration/CAddFltrSrvrDlg.h"
#include "panel/filtration/FiltrationIds.h"
#include "panel/pages/PageLayout.h"
#include "platform/ToolkitTheme.h"
#include "relay/engine/CBaseServer.h"

CAdServerDlg::CAdServerDlg(CServerHost* host) : CPopupDlg(host) {
    // Without a host there is no link, and OnInitDialog refuses to start.
    if (host) m_pLink = std::make_unique<CHostPageLink>(*host);
}

bool CAdServerDlg::Create(wxWindow* parent) {
    return CBaseModalDlg::Create(IDD_AD_SERVER, parent, {}, DuSize(300, 230), wxBORDER_NONE);
}

// Null for an id that no list was built for.
wxListBox* CAdServerDlg::List(int id) const {
    const auto found = m_Lists.find(id);
    return found == m_Lists.end() ? nullptr : found->second;
}

int CAdServerDlg::DefaultButton() const { return IDC_AD_OK; }

bool CAdServerDlg::OnInitDialog() {
    if (!m_pLink) return false;
    // The engine's settings are read once, when the popup opens; later changes in the engine are
    // not seen here.
    const CSettings engine = CBaseServer::GetSettings();
    m_pModel = std::make_unique<CAdServerModel>(
        *m_pLink, engine.getFiltrationSettings()->mInFiltration.mBanners,
        [this](const std::string& sample) { return CAddFltrSrvrDlg::Ask(GetHost(), this, sample); });

    BuildPopup(DuSize(300, 230));
    BuildControls();
    ShowLists();
    return true;
}

void CAdServerDlg::BuildControls() {
    struct ListPlace {
        int id;
        const char* group;
        int x, y, width, height;
    };
    const ListPlace lists[] = {{IDC_AD_ALLOWED, "Allowed Servers List", 4, 4, 116, 120},
                               {IDC_AD_BLOCKED, "Blocked Servers List", 180, 4, 116, 120},
                               {IDC_AD_CUSTOM, "Custom Blocked Servers List", 4, 128, 200, 98}};
    for (const ListPlace& l : lists) {
        new wxStaticBox(this, wxID_ANY, l.group, DuPoint(l.x, l.y), DuSize(l.width, l.height));
        // Each list sits 6 units in from its group box and 12 below its top, below the caption.
        // For example, the allowed box at (4, 4), 116 by 120, holds a list at (10, 16), 104 by
        // 102.
        m_Lists[l.id] = new wxListBox(this, l.id, DuPoint(l.x + 6, l.y + 12), DuSize(l.width - 12, l.height - 18),
                                      0, nullptr, wxLB_SINGLE);
        platform::KeepScrollBarsShown(m_Lists[l.id]->GetHandle());
    }

    struct ButtonPlace {
        int id;
        GifFaces faces;
        int x, y;
    };
    const ButtonPlace buttons[] = {
        {IDC_AD_ADD_ALL, kFacesAddAll, 124, 20},          {IDC_AD_ADD, kFacesMoveAdd, 124, 42},
        {IDC_AD_REMOVE, kFacesMoveRemove, 124, 64},       {IDC_AD_REMOVE_ALL, kFacesRemoveAll, 124, 86},
        {IDC_AD_ADD_SERVER, kFacesAddServer, 212, 140},   {IDC_AD_REMOVE_SERVER, kFacesRemoveServer, 212, 162},
        {IDC_AD_OK, kFacesOk, 240, 206},
    };
    for (const ButtonPlace& b : buttons) {
        auto* button = new CGifButton(this, b.id, DuPoint(b.x, b.y));
        button->SetImages(b.faces.normal, b.faces.pushed);
    }
    // Gives the row selected in a list, or wxNOT_FOUND (-1) when nothing is selected; the value
    // goes to the model as it is.
    const auto selected = [this](int list) { return m_Lists[list]->GetSelection(); };
    // Wraps a model step so that the three lists are refilled after it, because one step can
    // change more than one list.
    const auto change = [this](auto action) {
        return [this, action](wxCommandEvent&) {
            action();
            ShowLists();
        };
    };
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnAddAll(); }), IDC_AD_ADD_ALL);
    Bind(wxEVT_BUTTON, change([this, selected] { m_pModel->OnAdd(selected(IDC_AD_ALLOWED)); }), IDC_AD_ADD);
    Bind(wxEVT_BUTTON, change([this, selected] { m_pModel->OnRemove(selected(IDC_AD_BLOCKED)); }), IDC_AD_REMOVE);
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnRemoveAll(); }), IDC_AD_REMOVE_ALL);
    Bind(wxEVT_BUTTON, change([this] { m_pModel->OnAddServer(); }), IDC_AD_ADD_SERVER);
    Bind(wxEVT_BUTTON, change([this, selected] { m_pModel->OnRemoveServer(selected(IDC_AD_CUSTOM)); }),
         IDC_AD_REMOVE_SERVER);
    // OK only ends the popup; it makes no model step and no refill.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndPopup(wxID_OK); }, IDC_AD_OK);
    AddTips(CAdServerModel::Tips());
}

void CAdServerDlg::ShowLists() {
    // Each id is paired with its model list, and Set replaces a box's whole contents, which drops
    // any selection it had.
    const std::pair<int, const std::vector<std::string>*> lines[] = {
        {IDC_AD_ALLOWED, &m_pModel->Allowed()}, {IDC_AD_BLOCKED, &m_pModel->Blocked()}, {IDC_AD_CUSTOM, &m_pModel->Custom()}};
    for (auto [id, names] : lines) {
        wxArrayString items;
        for (const std::string& name : *names) items.Add(wxString::FromUTF8(name));
        m_Lists[id]->Set(items);
    }
}

void CAdServerDlg::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    // The gradient follows the engine's mix-chain setting as it is at each paint. The buffered DC
    // draws off-screen first.
    const CAdServerModel::Gradient g = CAdServerModel::Background(CBaseServer::GetChainSettings().getMixChain());
    dc.GradientFillLinear(GetClientRect(), wxColour(g.top.red, g.top.green, g.top.blue),
                          wxColour(g.bottom.red, g.bottom.green, g.bottom.blue), wxSOUTH);
}
