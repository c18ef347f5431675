#include "controls/WxMessageBoxes.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/toplevel.h>

#include "platform/FileChooser.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/NativeDialog.h"

namespace wxboxes {

namespace {

long StyleOf(platform::UINT type) {
    long style = 0;
    switch (type & platform::MB_TYPEMASK) {
    case platform::MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case platform::MB_YESNO: style = wxYES_NO; break;
    case platform::MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    default: style = wxOK; break;
    }
    switch (type & platform::MB_ICONMASK) {
    case platform::MB_ICONERROR: style |= wxICON_ERROR; break;
    case platform::MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case platform::MB_ICONWARNING: style |= wxICON_WARNING; break;
    case platform::MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
    }
    return style;
}

// Left to itself the toolkit takes the active window, or else the
// application's first one: with no active window the box came over the
// wizard's first page, which it then raised over the page the user was on.
wxWindow* NewestShownWindow() {
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
        wxWindow* window = *it;
        if (window->IsShown() && !window->IsBeingDeleted()) return window;
    }
    return nullptr;
}

struct SBox {
    std::string text;
    std::string caption;
    platform::UINT type;
};

// GUI thread only: the boxes another thread asked for that wait for the one
// on screen, and how many boxes are on screen. The toolkit raises a box's
// parent just before the box comes, so a second box shown while one is
// open would bury the first under that window, where it still holds the
// program and waits for a click the user cannot give.
std::deque<SBox> gWaiting;
int gOnScreen = 0;

void ShowWaiting();

// While it lives a box or dialog is on screen; once it is gone the next
// waiting box comes.
class SOnScreen {
public:
    SOnScreen() { ++gOnScreen; }
    ~SOnScreen() {
        --gOnScreen;
        if (!gWaiting.empty() && wxTheApp) wxTheApp->CallAfter([] { ShowWaiting(); });
    }
    SOnScreen(const SOnScreen&) = delete;
    SOnScreen& operator=(const SOnScreen&) = delete;
};

// The dialogs on screen now, innermost last, for EndNewest.
std::vector<wxDialog*> gDialogs;

// While it lives a dialog is on screen and EndNewest can reach it.
class SShown {
public:
    explicit SShown(wxDialog& dialog) : dialog_(dialog) { gDialogs.push_back(&dialog); }
    ~SShown() { std::erase(gDialogs, &dialog_); }
    SShown(const SShown&) = delete;
    SShown& operator=(const SShown&) = delete;

private:
    wxDialog& dialog_;
};

// A wxID_ answer.
int Answer(const std::string& text, const std::string& caption, platform::UINT type) {
    long style = StyleOf(type);
    // The toolkit's message box picks an icon when none is asked for.
    if (!(style & wxICON_MASK)) style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(NewestShownWindow(), Shown(text), Shown(caption), style);
    const SOnScreen onScreen;
    const SShown shown(dialog);
    return dialog.ShowModal();
}

int Show(const std::string& text, const std::string& caption, platform::UINT type) {
    switch (Answer(text, caption, type)) {
    case wxID_YES: return platform::IDYES;
    case wxID_NO: return platform::IDNO;
    case wxID_CANCEL: return platform::IDCANCEL;
    default: return platform::IDOK;
    }
}

void ShowWaiting() {
    if (gOnScreen > 0 || gWaiting.empty()) return;
    const SBox box = std::move(gWaiting.front());
    gWaiting.pop_front();
    Show(box.text, box.caption, box.type);
}

// "All Files (*.*)" as the toolkit's "description|pattern"; the pattern is
// the text in the last parentheses, and "*.*" means every file (here a name
// needs no dot).
wxString WildcardOf(const std::string& filter) {
    const auto open = filter.rfind('(');
    const auto close = filter.rfind(')');
    std::string pattern = "*";
    if (open != std::string::npos && close != std::string::npos && close > open + 1) {
        pattern = filter.substr(open + 1, close - open - 1);
    }
    if (pattern == "*.*") pattern = "*";
    const std::string description = filter.empty() ? pattern : filter;
    return Shown(description + "|" + pattern);
}

std::optional<std::filesystem::path> AskForFile(const platform::FileDialogRequest& request) {
    const bool save = request.kind == platform::FileDialogKind::Save;
    long style = save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (save && (request.flags & platform::OFN_OVERWRITEPROMPT)) style |= wxFD_OVERWRITE_PROMPT;
    // A name with wildcards is a pattern to list by, never a name to keep.
    const bool pattern = request.fileName.find_first_of("*?") != std::string::npos;
    // It opens in the working folder, as the standard dialog does.
    wxFileDialog dialog(NewestShownWindow(), save ? "Save As" : "Open", wxGetCwd(),
                        pattern ? wxString() : Shown(request.fileName), WildcardOf(request.filter),
                        style);
    const int answer = [&dialog] {
        const SOnScreen onScreen;
        const SShown shown(dialog);
        return dialog.ShowModal();
    }();
    if (answer != wxID_OK) return std::nullopt;
    if (auto chosen = platform::ChosenFile(dialog.GetHandle())) return chosen;
    return std::filesystem::path(dialog.GetPath().utf8_string());
}

}  // namespace

bool EndNewest() {
    gWaiting.clear();
    if (gDialogs.empty()) return false;
    wxDialog* dialog = gDialogs.back();
    // The message box runs the toolkit's own loop, which only an answer
    // ends; the file dialog runs ours.
    if (dynamic_cast<wxMessageDialog*>(dialog) != nullptr) {
        platform::DismissNativeDialog(dialog->GetHandle());
    } else if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
    }
    return true;
}

wxString Shown(std::string_view text) {
    wxString shown = wxString::FromUTF8(text.data(), text.size());
    if (!shown.empty() || text.empty()) return shown;
    // A UTF-8 sequence is at most 4 bytes long: the shortest prefix that
    // converts is the next character.
    constexpr std::size_t kLongestSequence = 4;
    for (std::size_t at = 0; at < text.size();) {
        wxString next;
        std::size_t length = 1;
        for (; length <= kLongestSequence && at + length <= text.size(); ++length) {
            next = wxString::FromUTF8(text.data() + at, length);
            if (!next.empty()) break;
        }
        if (next.empty()) {
            shown += wxUniChar(0xFFFD);
            ++at;
        } else {
            shown += next;
            at += length;
        }
    }
    return shown;
}

void Install() {
    // Only the GUI thread can ask the user; another thread's request is
    // answered as cancelled.
    platform::SetFileDialogHandler([](const platform::FileDialogRequest& request) {
        if (!wxThread::IsMain()) return std::optional<std::filesystem::path>();
        return AskForFile(request);
    });
    platform::SetMessageBoxHandler(
        [](platform::HWND, const std::string& text, const std::string& caption, platform::UINT type) {
            if (wxThread::IsMain()) return Show(text, caption, type);
            if (wxTheApp) {
                wxTheApp->CallAfter([box = SBox{text, caption, type}] {
                    gWaiting.push_back(box);
                    ShowWaiting();
                });
            }
            return platform::DefaultMessageBoxAnswer(type);
        });
}

}  // namespace wxboxes
