#pragma once
// A real main window shown over a test host, and destroyed with the fixture.

#include <gtest/gtest.h>

#include <wx/event.h>

#include <chrono>

#include "GuiTest.h"
#include "TestHost.h"
#include "panel/main/CMainDlg.h"
#include "support/TempRoot.h"

namespace coretest {

class MainDlgTest : public kvtest::RootedTest {
protected:
    explicit MainDlgTest(bool realEngine = false) : host_({}, realEngine) {}

    // Creates and shows the window; a SetUp prepares the host before.
    void ShowMainWindow() {
        dialog_ = new CMainDlg(&host_);
        host_.shownMainWindow = dialog_;
        ASSERT_TRUE(dialog_->Create());
        dialog_->Show();
        kvtest::PumpUi(std::chrono::milliseconds(20));
    }
    void TearDown() override {
        host_.shownMainWindow = nullptr;
        kvtest::DestroyNow(dialog_);
    }
    // A release of the left button on a control of the window.
    void Click(int control) {
        wxWindow* window = dialog_->FindWindow(control);
        ASSERT_NE(window, nullptr) << control;
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(up);
    }

    TestHost host_;
    CMainDlg* dialog_ = nullptr;
};

}  // namespace coretest
