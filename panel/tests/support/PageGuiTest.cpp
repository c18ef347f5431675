/*
 * Base for page tests: construction turns wxWidgets assertions into non-fatal test failures and
 * shows a 600 by 500 frame, and destruction closes the frame before restoring the earlier assert
 * handler. The helpers build events and hand them straight to ProcessWindowEvent, so handlers run
 * at once without real input.
 */
#include "panel/tests/support/PageGuiTest.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>

namespace paneltest {

PageGuiTest::PageGuiTest(const char* title) {
    previousAssert_ = wxSetAssertHandler([](const wxString& file, int line, const wxString&,
                                            const wxString& cond, const wxString& msg) {
        ADD_FAILURE() << file << ":" << line << ": " << cond << " " << msg;
    });
    frame_ = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(600, 500));
    frame_->Show();
}

PageGuiTest::~PageGuiTest() {
    CloseFrame();
    wxSetAssertHandler(previousAssert_);
}

// A second call does nothing, so a test may close the frame early and the destructor still calls
// this.
void PageGuiTest::CloseFrame() {
    if (frame_ == nullptr) return;
    kvtest::DestroyNow(frame_);
    frame_ = nullptr;
}

void PageGuiTest::Click(wxWindow* control) {
    wxCommandEvent click(wxEVT_BUTTON, control->GetId());
    click.SetEventObject(control);
    control->ProcessWindowEvent(click);
}

void PageGuiTest::Toggle(wxCheckBox* box) {
    box->SetValue(!box->GetValue());
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    // The flag is set before the event goes out, so handlers reading the box or the event see the
    // same new state.
    click.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(click);
}

std::string PageGuiTest::KeysTaken(wxTextCtrl* edit, std::string_view keys) {
    std::string taken;
    for (const char key : keys) {
        wxKeyEvent press(wxEVT_CHAR);
        press.SetEventObject(edit);
        press.m_uniChar = static_cast<wxChar>(key);
        press.m_keyCode = key;
        edit->ProcessWindowEvent(press);
        if (press.GetSkipped()) taken += key;
    }
    return taken;
}

std::string PageGuiTest::Pasted(wxTextCtrl* edit, const std::string& clipboard) {
    // ChangeValue empties the edit without sending a text event; if the clipboard cannot be
    // opened, the paste still goes out with whatever it held.
    edit->ChangeValue({});
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(clipboard)));
        wxTheClipboard->Close();
    }
    wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, edit->GetId());
    paste.SetEventObject(edit);
    edit->ProcessWindowEvent(paste);
    return edit->GetValue().utf8_string();
}

}  // namespace paneltest
