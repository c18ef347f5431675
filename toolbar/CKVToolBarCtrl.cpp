/*
 * Builds the toolbar panel over a CKVToolBarModel. Create attaches the model, lays out the items
 * with ToolBarLayout sized by LabelSize, makes the hover buttons, image buttons and the two total
 * labels, and registers handlers so that each model change runs ShowState. ShowState shows one
 * look of each switch from the model's flags and updates the totals and the animation frames.
 * Buttons are kept in maps by control id, and the destructor removes the change handler before
 * detaching.
 */
#include "toolbar/CKVToolBarCtrl.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include "toolbar/CHoverButton.h"
#include "toolbar/CImageListButton.h"
#include "toolbar/CToolBand.h"
#include "toolbar/ToolBarIds.h"
#include "toolbar/ToolBarLayout.h"

namespace {

using namespace toolbar_ids;

// The label font's pixel height, used both to draw the totals and to measure them in LabelSize.
constexpr int kLabelFontHeight = 12;
// Room beside a centred total, so the widest never touches the label's ends.
constexpr int kLabelMargin = 4;

// The switch and engine looks that follow a system colour change.
constexpr int kRecolouredButtons[] = {kCmdLogo,    kEngineStart, kEngineStop,  kIncomingOn, kIncomingOff,
                                      kOutgoingOn, kOutgoingOff, kPrivacyOn,   kPrivacyOff};

}  // namespace

CKVToolBarCtrl::CKVToolBarCtrl(CToolbarClnt& client) : m_Model(client) {}

CKVToolBarCtrl::~CKVToolBarCtrl() {
    // Removed first, so the model keeps no callback into this panel while it is destroyed.
    m_Model.SetChangeHandler(nullptr);
    m_Model.Detach();
}

bool CKVToolBarCtrl::Create(const wxRect& rect, wxWindow* parent, CToolBand* band) {
    m_pBand = band;
    if (!wxPanel::Create(parent, kToolBar, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxCLIP_CHILDREN)) {
        return false;
    }
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CKVToolBarCtrl::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CKVToolBarCtrl::OnSysColourChanged, this);
    // The model is attached before the items are made, because CreateItems takes the model's
    // window as the buttons' owner and its PanelInfo for the layout.
    if (!m_Model.Attach()) return false;
    m_LabelFont = wxFont(wxFontInfo(wxSize(0, kLabelFontHeight)).FaceName("Arial").Family(wxFONTFAMILY_SWISS));
    // CreateItems succeeds only when both labels exist, so the two SetFont calls below have
    // windows to act on.
    if (!CreateItems(rect)) return false;
    m_pReceivedLabel->SetFont(m_LabelFont);
    m_pSentLabel->SetFont(m_LabelFont);
    m_Model.SetLogoHandler([this] { OnLogo(); });
    m_Model.SetChangeHandler([this] { ShowState(); });
    // Shows the model's state at once instead of waiting for the first change.
    ShowState();
    return true;
}

CHoverButton* CKVToolBarCtrl::HoverButton(int controlId) const {
    const auto it = m_HoverButtons.find(controlId);
    return it == m_HoverButtons.end() ? nullptr : it->second;
}

CImageListButton* CKVToolBarCtrl::ImageButton(int controlId) const {
    const auto it = m_ImageButtons.find(controlId);
    return it == m_ImageButtons.end() ? nullptr : it->second;
}

ToolBarLabelSize CKVToolBarCtrl::LabelSize() const {
    wxClientDC dc(const_cast<CKVToolBarCtrl*>(this));
    dc.SetFont(m_LabelFont);
    ToolBarLabelSize size{0, 0};
    // The widest text of each unit: 1024.0 TB, 1024.0 GB, the largest
    // 32-bit total, 1024 KB, 1024 B.
    for (const std::uint64_t total : {std::uint64_t{1} << 50, std::uint64_t{1} << 40, std::uint64_t{0xFFFFFFFFu},
                                      std::uint64_t{1048576}, std::uint64_t{1024}}) {
        // Each sample is the top of a unit: 1<<40 is not above kTera, so it reads 1024.0 GB, and
        // 1048576 reads 1024.0 KB; the width is the widest text plus kLabelMargin.
        const wxSize text = dc.GetTextExtent(wxString::FromUTF8(CKVToolBarModel::TotalText(total)));
        size.width = std::max(size.width, text.x + kLabelMargin);
        size.height = std::max(size.height, text.y);
    }
    return size;
}

bool CKVToolBarCtrl::CreateItems(const wxRect& rect) {
    const platform::HWND owner = m_Model.hwnd();
    // Each item's right edge raises m_ItemsRight, which DoGetBestSize reports as the panel's
    // width.
    for (const ToolBarItem& item : ToolBarLayout(rect.x, rect.y, m_Model.PanelInfo(), LabelSize())) {
        const int right = item.x + item.width;
        m_ItemsRight = std::max(m_ItemsRight, right);
        const int bottom = item.y + item.height;
        switch (item.kind) {
        case ToolBarItemKind::HoverButton:
        case ToolBarItemKind::Separator:
            // An item may carry a second look (altId with its own pictures) at the same place; an
            // id of 0 means none, so both looks of a switch are made overlapping and ShowPair
            // shows one.
            for (const auto& [id, pictures] : {std::pair{item.id, item.pictures}, std::pair{item.altId, item.altPictures}}) {
                if (id == 0) continue;
                auto* button = new CHoverButton;
                // Separators only divide: the keyboard passes them by.
                const bool tabStop = item.kind == ToolBarItemKind::HoverButton;
                if (!button->Create(this, owner, item.command, item.x, item.y, right, bottom, id, pictures[0],
                                    pictures[1], pictures[2], pictures[3], tabStop)) {
                    // Any item that fails makes the whole Create fail.
                    button->Destroy();
                    return false;
                }
                m_HoverButtons[id] = button;
            }
            break;
        case ToolBarItemKind::ImageList: {
            auto* button = new CImageListButton;
            if (!button->Create(this, owner, item.command, wxRect(item.x, item.y, item.width, item.height), item.id)) {
                button->Destroy();
                return false;
            }
            m_ImageButtons[item.id] = button;
            // A first picture of 0 leaves the button without images, as with the animations that
            // ShowState fills from the model's frames.
            if (item.pictures[0] != 0 && !button->SetImages(item.pictures[0], item.pictures[1], item.pictures[2])) {
                return false;
            }
            break;
        }
        case ToolBarItemKind::Label: {
            // Any label whose id is not kReceivedLabel becomes the sent label.
            auto* label = new wxStaticText(this, wxID_ANY, "", wxPoint(item.x, item.y), wxSize(item.width, item.height),
                                           wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
            (item.id == kReceivedLabel ? m_pReceivedLabel : m_pSentLabel) = label;
            break;
        }
        }
    }
    // Both labels are required because ShowState reads and sets them on every change.
    return m_pReceivedLabel && m_pSentLabel;
}

wxSize CKVToolBarCtrl::DoGetBestSize() const {
    return {m_ItemsRight, CToolBand::kHeight};
}

void CKVToolBarCtrl::ShowState() {
    // Only a value of 1 counts as on; with the engine running, for example, the kEngineStop look
    // is shown and kEngineStart hidden.
    ShowPair(m_Model.running() == 1 ? kEngineStop : kEngineStart, m_Model.running() == 1 ? kEngineStart : kEngineStop);
    ShowPair(m_Model.incoming() == 1 ? kIncomingOn : kIncomingOff, m_Model.incoming() == 1 ? kIncomingOff : kIncomingOn);
    ShowPair(m_Model.outgoing() == 1 ? kOutgoingOn : kOutgoingOff, m_Model.outgoing() == 1 ? kOutgoingOff : kOutgoingOn);
    ShowPair(m_Model.privacy() == 1 ? kPrivacyOn : kPrivacyOff, m_Model.privacy() == 1 ? kPrivacyOff : kPrivacyOn);
    if (m_pReceivedLabel->GetLabel() != m_Model.ReceivedText()) m_pReceivedLabel->SetLabel(m_Model.ReceivedText());
    if (m_pSentLabel->GetLabel() != m_Model.SentText()) m_pSentLabel->SetLabel(m_Model.SentText());
    for (const auto& [id, frame] : {std::pair{kCmdReceivedAnimation, m_Model.ReceivedFrame()},
                                    std::pair{kCmdSentAnimation, m_Model.SentFrame()}}) {
        CImageListButton* animation = ImageButton(id);
        // Pictures are reloaded only when the frame changed, so repeated totals do not reload
        // them.
        if (animation->NormalPicture() != frame) animation->SetImages(frame, frame, frame);
        animation->Enable();
    }
}

void CKVToolBarCtrl::ShowPair(int shownId, int hiddenId) {
    CHoverButton* shown = HoverButton(shownId);
    CHoverButton* hidden = HoverButton(hiddenId);
    // Switches the toolbar does not offer have no buttons.
    if (!shown || !hidden) return;
    // The look shown in the place of the one that has the keyboard takes
    // it over, so a switch pressed from the keyboard keeps it.
    const bool hadFocus = hidden->HasFocus();
    hidden->Hide();
    shown->Show();
    shown->Enable();
    hidden->Enable();
    if (hadFocus) shown->SetFocus();
}

void CKVToolBarCtrl::OnLogo() {
    if (m_pBand) m_pBand->NavigateToMakerPage();
}

// The band shows the host's background.
void CKVToolBarCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxWindow* parent = GetParent();
    // Clears to the parent's background colour, or to its own when it has no parent.
    dc.SetBackground(wxBrush(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
    dc.Clear();
}

void CKVToolBarCtrl::OnSysColourChanged(wxSysColourChangedEvent& event) {
    // Ids with no button, because the layout does not offer them, are skipped.
    for (const int id : kRecolouredButtons) {
        if (CHoverButton* button = HoverButton(id)) button->SysColorChange();
    }
    Refresh();
    event.Skip();
}
