#include "panel/tray/CSystemTray.h"

#include "controls/CPictureImage.h"

#include <chrono>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/notifmsg.h>
#include <wx/settings.h>
#include <wx/taskbar.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace {

wxIcon MakeIcon(platform::UINT picture) { return CSystemTray::IconOf(picture); }

void PresentBalloon(const TrayBalloon& balloon, wxWindow* owner) {
    wxNotificationMessage message(wxString::FromUTF8(balloon.title), wxString::FromUTF8(balloon.text), owner,
                                  wxICON_INFORMATION);
    // The toolkit counts whole seconds.
    message.Show(static_cast<int>((balloon.timeout + 999) / 1000));
}

}  // namespace

// The toolkit's icon. A right click opens the menu of the current form (see
// CSystemTray::PopupMenu).
class CTrayIconWidget : public wxTaskBarIcon {
public:
    CTrayIconWidget(CSystemTray& tray, wxWindow* owner) : m_Tray(tray), m_pOwner(owner) {
        Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { DoubleClick(); });
        // A desktop tray reports each left click alone (and the toolkit
        // turns a click left unhandled into a double click): two of them
        // within the desktop's double-click time make the double click.
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) {
            const auto limit = std::chrono::milliseconds(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC));
            if (m_Tray.m_Model.TakeLeftClick(std::chrono::steady_clock::now(), limit)) DoubleClick();
        });
        Bind(wxEVT_TASKBAR_CLICK, [this](wxTaskBarIconEvent&) {
            m_Tray.OnTrayNotification(m_Tray.m_Model.IconId(), CTrayModel::WM_RBUTTONUP);
        });
    }

    wxWindow* Owner() const { return m_pOwner.get(); }

private:
    void DoubleClick() { m_Tray.OnTrayNotification(m_Tray.m_Model.IconId(), CTrayModel::WM_LBUTTONDBLCLK); }

    CSystemTray& m_Tray;
    wxWeakRef<wxWindow> m_pOwner;
};

CSystemTray::CSystemTray() = default;

CSystemTray::~CSystemTray() { RemoveIcon(); }

bool CSystemTray::Create(wxWindow* owner, platform::UINT callbackMessage, std::string_view tip,
                         platform::UINT icon, platform::UINT menuId) {
    RemoveIcon();
    m_Model.Create(callbackMessage, tip, menuId, icon);
    m_pIcon = std::make_unique<CTrayIconWidget>(*this, owner);
    AddIcon();
    return IsEnabled();
}

void CSystemTray::AddIcon() {
    if (!m_pIcon) return;
    m_Model.SetEnabled(m_pIcon->SetIcon(wxBitmapBundle(MakeIcon(m_Model.IconPicture())),
                                        wxString::FromUTF8(m_Model.Tip())));
}

// An icon that is up takes the other form in place: removed and added
// again, it would be a new icon to the desktop's tray each time, and a
// tray may keep an empty place for every icon that went before it had
// taken it in (the relay restarts at every Apply).
void CSystemTray::SetRunning() {
    m_Model.SetRunning();
    AddIcon();
}

void CSystemTray::SetStopped() {
    m_Model.SetStopped();
    AddIcon();
}

bool CSystemTray::ShowBalloon(std::string_view title, std::string_view text, platform::DWORD timeout) {
    if (!IsEnabled()) return false;
    const TrayBalloon balloon = m_Model.MakeBalloon(title, text, timeout);
    if (m_Presenter) m_Presenter(balloon);
    else PresentBalloon(balloon, GetOwner());
    return true;
}

void CSystemTray::RemoveIcon() {
    if (!m_pIcon) return;
    if (IsEnabled()) m_pIcon->RemoveIcon();
    m_Model.SetEnabled(false);
    m_pIcon.reset();
}

platform::LRESULT CSystemTray::OnTrayNotification(platform::WPARAM wParam, platform::LPARAM lParam) {
    eTrayAction action = eTrayAction::None;
    const platform::LRESULT handled = m_Model.OnNotification(wParam, lParam, action);
    if (action == eTrayAction::ShowMenu && m_pIcon) {
        PopupMenu();
    } else if (action == eTrayAction::RestoreWindow) {
        RestoreOwner();
    }
    return handled;
}

wxIcon CSystemTray::IconOf(platform::UINT picture) {
    CPictureImage image;
    wxIcon icon;
    if (image.LoadFromResource("GIF", picture)) icon.CopyFromBitmap(wxBitmap(image.Picture()));
    return icon;
}

// The menu belongs to the owner, the panel's main window: the toolkit drops
// the commands of a menu whose window is not a dialog while a modal dialog
// runs, and the main window always runs modally. The owner need not be
// shown; the menu opens at the pointer.
void CSystemTray::PopupMenu() {
    std::unique_ptr<wxMenu> menu = BuildMenu();
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { PostMenuCommand(CommandOfMenuItem(event.GetId())); });
    if (wxWindow* owner = GetOwner()) owner->PopupMenu(menu.get());
    else m_pIcon->PopupMenu(menu.get());
}

wxWindow* CSystemTray::GetOwner() const { return m_pIcon ? m_pIcon->Owner() : nullptr; }

std::unique_ptr<wxMenu> CSystemTray::BuildMenu() const {
    auto menu = std::make_unique<wxMenu>();
    for (const TrayMenuItem& item : m_Model.CurrentMenu()) {
        if (item.command == 0) menu->AppendSeparator();
        else menu->Append(item.command - kMenuIdOffset, wxString::FromUTF8(item.text));
    }
    return menu;
}

void CSystemTray::RestoreOwner() {
    wxWindow* owner = GetOwner();
    if (owner == nullptr) return;
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(owner)) top->Iconize(false);
    owner->Show(true);
    owner->Raise();
}

void CSystemTray::PostMenuCommand(int command) {
    // Queued, as a menu's command arrives after the menu has closed; the
    // application gets the commands its owner does not handle.
    wxEvtHandler* target = GetOwner() ? GetOwner()->GetEventHandler() : wxTheApp;
    if (target != nullptr) wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, command));
}
