/*
 * Builds the program-integration popup and mirrors the model's box state. The popup has one frame
 * with four groups, a check box per program with its picture before it, and five picture buttons.
 * Box clicks go to the model. Ok applies through the model and ends the popup, Apply leaves it
 * open, and Cancel ends it without touching the model. Backup, Restore and the mIRC box with its
 * picture are built but hidden. Without a host no model is made, and the dialog refuses to
 * initialise.
 */
#include "panel/pages/CAutoConfigDlg.h"

#include <vector>

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/statbox.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CGifButton.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/PageLayout.h"

namespace {

struct GroupPlace {
    int id;
    const char* title;
    int y, height;
    wxColour background;  // from the skin's COLORREF values
};

// The first group has no id and an invalid colour, so it keeps its default background.
const GroupPlace kGroups[] = {
    {wxID_ANY, "Integrate With Browsers", 20, 44, wxColour()},
    {IDC_GROUP_CHAT, "Integrate With Chat Programs", 68, 56, wxColour(0xF3, 0xF8, 0xFF)},
    {IDC_GROUP_FTP, "Integrate With FTP Clients", 128, 44, wxColour(0xEC, 0xF3, 0xFF)},
    {IDC_GROUP_P2P, "Integrate With P2P Applications", 176, 44, wxColour(0xE3, 0xEE, 0xFF)},
};

// Each box with its program's picture beside it (dialog units).
struct BoxPlace {
    int id;
    int x, y;
    unsigned picture;
};

// x and y are where the check box starts; its picture is placed to the left of it.
const BoxPlace kBoxes[] = {
    {IDC_AUTO_IE, 40, 32, 217},      {IDC_AUTO_NETSCAPE, 150, 32, 219}, {IDC_AUTO_OPERA, 40, 46, 215},
    {IDC_AUTO_MSN, 40, 80, 218},     {IDC_AUTO_YAHOO, 150, 80, 222},    {IDC_AUTO_MIRC, 40, 96, 216},
    {IDC_AUTO_WSFTP, 40, 140, 314},  {IDC_AUTO_CUTEFTP, 150, 140, 315}, {IDC_AUTO_KAZAA, 40, 188, 220},
    {IDC_AUTO_EDONKEY, 150, 188, 221},
};
constexpr int kPictureGap = 6;  // pixels between a picture and its box

}  // namespace

CAutoConfigDlg::CAutoConfigDlg(CServerHost* host) : CPopupDlg(host) {
    // With no host, neither the link nor the model exists, and OnInitDialog returns false.
    if (host) {
        m_pLink = std::make_unique<CHostPageLink>(*host);
        m_pModel = std::make_unique<CAutoConfigDlgModel>(*m_pLink);
    }
}

wxCheckBox* CAutoConfigDlg::Box(int id) const {
    auto found = m_Boxes.find(id);
    return found == m_Boxes.end() ? nullptr : found->second;
}

CAnimatedGifStatic* CAutoConfigDlg::Picture(int box) const {
    auto found = m_Pictures.find(box);
    return found == m_Pictures.end() ? nullptr : found->second;
}

int CAutoConfigDlg::DefaultButton() const { return IDC_AUTO_OK; }

bool CAutoConfigDlg::OnInitDialog() {
    if (!m_pModel) return false;
    BuildPopup(DuSize(304, 265));

    new wxStaticBox(this, wxID_ANY, "Program Integration", DuPoint(4, 4), DuSize(296, 222));
    for (const GroupPlace& g : kGroups) {
        auto* group = new wxStaticBox(this, g.id, g.title, DuPoint(10, g.y), DuSize(284, g.height));
        if (g.background.IsOk()) group->SetBackgroundColour(g.background);
    }
    for (const BoxPlace& b : kBoxes) {
        const char* name = "";
        // The label is the name of the program whose box matches. A box that no program names gets
        // an empty label. The loop does not stop, so the last match wins.
        for (const auto& program : CAutoConfigDlgModel::Programs()) {
            if (program.box == b.id) name = program.name;
        }
        auto* picture = new CAnimatedGifStatic(this, wxID_ANY);
        picture->LoadFromResource(b.picture);
        picture->Draw();
        auto* box = new wxCheckBox(this, b.id, name);
        // The row starts one picture width plus the gap to the left of the box's place. Example: a
        // picture 20 pixels wide for a box at x 40 starts at DuX(40) - 26, so the box lands at
        // DuX(40).
        PlaceRow(DuX(b.x) - picture->GetSize().x - kPictureGap, DuY(b.y) + 10, {picture, box}, kPictureGap);
        m_Pictures[b.id] = picture;
        m_Boxes[b.id] = box;
        box->Bind(wxEVT_CHECKBOX, [this, id = b.id](wxCommandEvent&) {
            // The box is looked up by its id when clicked; the handler captures only the id.
            m_pModel->OnBoxClicked(id, m_Boxes[id]->GetValue());
        });
    }
    // The mIRC box and picture are built like the others, so both maps hold them; they are only
    // hidden.
    m_Boxes[IDC_AUTO_MIRC]->Hide();
    m_Pictures[IDC_AUTO_MIRC]->Hide();

    struct ButtonPlace {
        int id;
        int x;
        int normal, pushed, disabled;
        bool hidden;
    };
    // Ok, Apply and Cancel end at the right side, Backup and Restore (hidden)
    // start at the left, each at its face's width.
    const ButtonPlace buttons[] = {{IDC_AUTO_BACKUP, 0, 511, 490, -1, true},
                                   {IDC_AUTO_RESTORE, 1, 514, 498, 485, true},
                                   {IDC_AUTO_OK, 2, 487, 488, -1, false},
                                   {IDC_AUTO_APPLY, 3, 537, 539, 538, false},
                                   {IDC_AUTO_CANCEL, 4, 466, 467, -1, false}};
    std::vector<CGifButton*> made;
    for (const ButtonPlace& b : buttons) {
        auto* button = new CGifButton(this, b.id);
        button->SetImages(b.normal, b.pushed, b.disabled);
        if (b.hidden) button->Hide();
        if (b.id == IDC_AUTO_RESTORE) m_pRestore = button;
        made.push_back(button);
    }
    const int row = DuY(236) + 12;
    // Backup and Restore start DuX(20) from the left, 8 pixels apart.
    PlaceRow(DuX(20), row, {made[0], made[1]}, 8);
    // Example: three faces each 60 pixels wide give okWidth 196, the widths plus two 8-pixel gaps,
    // so Cancel ends DuX(10) from the right edge.
    const int okWidth = made[2]->GetSize().x + made[3]->GetSize().x + made[4]->GetSize().x + 16;
    PlaceRow(GetClientSize().x - DuX(10) - okWidth, row, {made[2], made[3], made[4]}, 8);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, IDC_AUTO_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, IDC_AUTO_APPLY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDC_AUTO_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_pModel->Backup();
        // Only Backup shows the state again afterwards; Restore's handler does not.
        ShowState();
    }, IDC_AUTO_BACKUP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_pModel->Restore(); }, IDC_AUTO_RESTORE);

    AddTips(CAutoConfigDlgModel::Tips());
    // Init runs after the tips are added and before the first ShowState.
    m_pModel->Init();
    ShowState();
    return true;
}

void CAutoConfigDlg::ShowState() {
    for (auto& [id, box] : m_Boxes) {
        // Every box, the hidden mIRC box included, takes the model's checked and enabled values.
        box->SetValue(m_pModel->GetBox(id).checked);
        box->Enable(m_pModel->GetBox(id).enabled);
    }
    // m_pRestore is set while the buttons are built, so ShowState is only valid after
    // OnInitDialog.
    m_pRestore->Enable(m_pModel->IsRestoreEnabled());
}

void CAutoConfigDlg::OnPaint() {
    wxAutoBufferedPaintDC dc(this);
    // The whole client area is filled from white at the top to light blue at the bottom.
    dc.GradientFillLinear(GetClientRect(), *wxWHITE, wxColour(214, 230, 255), wxSOUTH);
}

void CAutoConfigDlg::OnApply() { m_pModel->Apply(); }

void CAutoConfigDlg::OnOk() {
    // The model applies the boxes before the popup ends with code 0.
    m_pModel->Ok();
    EndPopup(0);
}

void CAutoConfigDlg::OnCancel() { EndPopup(wxID_CANCEL); }
