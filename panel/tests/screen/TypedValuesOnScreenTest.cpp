// Ports and addresses typed with the keyboard into the real pages, then
// Apply pressed on the screen: a value the relay cannot use is refused with
// a message that names the field, the field gets the focus, and nothing is
// stored.

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <string>

#include "GuiTest.h"
#include "MainDlgTest.h"
#include "support/MessageBoxRecorder.h"
#include "RealInput.h"
#include "panel/main/CMainDlg.h"
#include "panel/main/MainDlgIds.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/privacy/AdvancedPageIds.h"
#include "settings/CSettings.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Key codes handed to PressKeyOnScreen for End and BackSpace, which TypeInto uses to clear an edit
// before typing.
constexpr unsigned kEnd = 0xff57;
constexpr unsigned kBackSpace = 0xff08;

class TypedValuesMainWindowTest : public coretest::MainDlgTest {
protected:
    TypedValuesMainWindowTest() : MainDlgTest(true) {}
    void SetUp() override {
        // A firewall and a custom proxy in use, both sound, so that only the
        // typed value can be refused.
        CSettings stored;
        ASSERT_TRUE(stored.QueryRegistry());
        stored.getPrivacySettings()->mListenerPort = 31517;
        CGnrlSettings& general = *stored.getGeneralSettings();
        general.setBehindFireWall(true);
        general.setFireWallIP("10.1.2.3");
        general.setFireWallPort(3128);
        general.setFireWallType(2);
        CPrivacySettings& privacy = *stored.getPrivacySettings();
        privacy.mEnableIPShielding = 1;
        privacy.mEnableProxyChain = 0;
        privacy.mProxyBestChoice = 0;
        privacy.mUserIP = "10.9.8.7";
        privacy.mUserPort = 8080;
        privacy.mUserType = 2;
        ASSERT_TRUE(stored.SetRegistry());
        // The store is written first and the host reads it afterwards, so the window shown next
        // starts from these values.
        ASSERT_TRUE(host_.GetSettings().QueryRegistry());
        ShowMainWindow();
    }

    wxTextCtrl* Edit(int control) { return dynamic_cast<wxTextCtrl*>(dialog_->FindWindow(control)); }

    // Replaces the edit's text key by key, as a user would.
    void TypeInto(wxTextCtrl& edit, const std::string& text) {
        // The click goes through the display, and the keys go to whatever window has the focus, so
        // this waits until the focus has arrived.
        kvtest::ClickOnScreen(edit);
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return wxWindow::FindFocus() == &edit; }));
        kvtest::PressKeyOnScreen(kEnd);
        // The length is read once, before any deleting: with the caret at the end after End, one
        // BackSpace per character empties the edit, so "3128" takes four.
        for (std::size_t i = edit.GetValue().length(); i > 0; --i) kvtest::PressKeyOnScreen(kBackSpace);
        for (const char c : text) kvtest::PressKeyOnScreen(static_cast<unsigned char>(c));
        // Keys arrive asynchronously, so this waits until the text matches and prints the actual
        // text if it never does.
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return edit.GetValue() == wxString(text); })) << edit.GetValue();
    }
};

TEST_F(TypedValuesMainWindowTest, ApplyRefusesATypedValueThatCannotWorkAndFocusesItsField) {
    // After typing, the user clicks into another field of the page before
    // pressing Apply.
    struct Case {
        int tab;
        int field;
        int other;
        const char* typed;
        const char* message;
    };
    const char* const firewallIp = "The firewall IP address must be four numbers from 0 to 255 separated by dots.";
    const char* const firewallPort = "The firewall port must be a number from 1 to 65535.";
    const char* const proxyIp = "The proxy IP address must be four numbers from 0 to 255 separated by dots.";
    const char* const proxyPort = "The proxy port must be a number from 1 to 65535.";
    // Each typed value breaks the rule its message states: 999 and 256 are over 255, "10.1.2" has
    // only three numbers, 99999 and 70000 are over 65535, and empty and "x" are no number at all.
    const Case cases[] = {
        {IDC_TAB_GENERAL, IDC_FIREWALL_IP, IDC_FIREWALL_PORT, "999.999.999.999", firewallIp},
        {IDC_TAB_GENERAL, IDC_FIREWALL_IP, IDC_FIREWALL_PORT, "10.1.2", firewallIp},
        {IDC_TAB_GENERAL, IDC_FIREWALL_PORT, IDC_FIREWALL_IP, "99999", firewallPort},
        {IDC_TAB_GENERAL, IDC_FIREWALL_PORT, IDC_FIREWALL_IP, "", firewallPort},
        {IDC_TAB_ADVANCED, IDC_USER_PORT, IDC_USER_IP, "70000", proxyPort},
        {IDC_TAB_ADVANCED, IDC_USER_PORT, IDC_USER_IP, "x", proxyPort},
        {IDC_TAB_ADVANCED, IDC_USER_IP, IDC_USER_PORT, "256.1.1.1", proxyIp},
    };
    // Snapshot of the stored settings file, which each refused Apply must leave unchanged byte for
    // byte.
    const std::string before = kvtest::ReadFile(root() / "registry/HKCU.reg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(host_.GetSettings().QueryRegistry());
        // Leaving for the other tab and coming back shows the case's page anew; a case on the
        // General tab clicks Advanced, then General.
        Click(c.tab == IDC_TAB_GENERAL ? IDC_TAB_ADVANCED : IDC_TAB_GENERAL);
        Click(c.tab);
        kvtest::PumpUi(50ms);
        wxTextCtrl* edit = Edit(c.field);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return edit->IsShownOnScreen() && edit->IsEnabled(); }));
        TypeInto(*edit, c.typed);
        // Typing alone must mark the dialog modified; the reset at the end of the loop keeps an
        // earlier case from meeting this check.
        ASSERT_TRUE(dialog_->IsModified());
        wxTextCtrl* other = Edit(c.other);
        ASSERT_NE(other, nullptr);
        // Moving the focus away first means the focus check after Apply proves the refused field
        // was focused again, not merely kept.
        kvtest::ClickOnScreen(*other);
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return wxWindow::FindFocus() == other; }));

        // Created before Apply so that it records the message box Apply raises.
        kvtest::MessageBoxRecorder boxes;
        kvtest::ClickOnScreen(*dialog_->FindWindow(IDC_APPLY));
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !boxes.boxes().empty(); }));
        // A further pause gives a second box time to appear, which the count check would then
        // catch.
        kvtest::PumpUi(50ms);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_TRUE(dialog_->IsModified()) << "Apply stays lit";
        EXPECT_EQ(wxWindow::FindFocus(), edit) << "the refused field takes the focus";
        EXPECT_EQ(edit->GetValue(), wxString(c.typed)) << "the typed text stays for the user to mend";
        EXPECT_EQ(kvtest::ReadFile(root() / "registry/HKCU.reg"), before) << "nothing was stored";
        // Clears the modified state by hand, since the refused Apply left it set.
        dialog_->SetModified(false, 0);
    }
}

}  // namespace
