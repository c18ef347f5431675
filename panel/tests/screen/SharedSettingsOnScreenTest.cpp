// Two programs changing the settings at once, as the user sees it in the
// real main window with its real pages.

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "GuiTest.h"
#include "MainDlgTest.h"
#include "panel/main/CMainDlg.h"
#include "panel/main/MainDlgIds.h"
#include "panel/pages/GeneralPageIds.h"
#include "settings/CSettings.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using coretest::TestHost;

// Two panels at once (or the wizard and a panel): an Apply in this one keeps
// what the other stored since this one read the settings, and the page on
// screen shows it afterwards, so that its next change does not put the old
// value back.
class SharedSettingsMainWindowTest : public coretest::MainDlgTest {
protected:
    SharedSettingsMainWindowTest() : MainDlgTest(true) {}
    void SetUp() override {
        ASSERT_TRUE(host_.GetSettings().QueryRegistry());
        ShowMainWindow();
    }
    wxCheckBox* Box(int control) { return dynamic_cast<wxCheckBox*>(dialog_->FindWindow(control)); }
};

TEST_F(SharedSettingsMainWindowTest, ApplyKeepsAnotherProgramsSaveAndThePageShowsIt) {
    Click(IDC_TAB_GENERAL);
    wxCheckBox* firewall = Box(IDC_FIREWALL);
    wxCheckBox* notify = Box(IDC_TRAY_NOTIFY);
    ASSERT_TRUE(firewall && notify);
    ASSERT_FALSE(firewall->GetValue());
    ASSERT_TRUE(notify->GetValue());

    CSettings other;
    ASSERT_TRUE(other.QueryRegistry());
    other.getGeneralSettings()->setBehindFireWall(true);
    ASSERT_TRUE(other.SetRegistry());

    notify->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, notify->GetId());
    click.SetEventObject(notify);
    click.SetInt(0);
    notify->ProcessWindowEvent(click);
    Click(IDC_APPLY);
    kvtest::PumpUi(20ms);

    CSettings stored;
    ASSERT_TRUE(stored.QueryRegistry());
    EXPECT_EQ(stored.getGeneralSettings()->mBehindFireWall, 1u) << "the other program's save was undone";
    EXPECT_EQ(stored.getGeneralSettings()->mIsBallonShow, 0u);

    firewall = Box(IDC_FIREWALL);
    notify = Box(IDC_TRAY_NOTIFY);
    ASSERT_TRUE(firewall && notify);
    EXPECT_TRUE(firewall->IsShownOnScreen());
    EXPECT_TRUE(firewall->GetValue()) << "the page shows what is stored";
    EXPECT_FALSE(notify->GetValue());
}

}  // namespace
