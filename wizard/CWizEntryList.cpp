/*
 * Keeps a list of text lines sorted without regard to ASCII case, together with the enabled state
 * of the list's controls. Load and Append insert each line after any equal ones, so lines that
 * differ only in case keep their arrival order. Append and Replace refuse text that begins any
 * existing line, ignoring case. AskRemove asks before it erases a line, and then leaves edit and
 * remove disabled until EnableEditAndRemove is called.
 */
#include "wizard/CWizEntryList.h"

#include <algorithm>

#include "common/AsciiText.h"
#include "platform/MessageBox.h"
#include "wizard/WizTexts.h"

namespace wizard {
namespace {

char Lower(char c) { return asciitext::ToLower(c); }

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

// Only the first %s is replaced. For example, "Remove %s?" with "a.com" gives "Remove a.com?". A
// pattern without %s comes back unchanged.
std::string Format(const std::string& pattern, const std::string& line) {
    const auto at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + line + pattern.substr(at + 2);
}

}  // namespace

void CWizEntryList::Load(const std::vector<std::string>& lines) {
    lines_.clear();
    for (const std::string& line : lines) {
        lines_.insert(std::upper_bound(lines_.begin(), lines_.end(), line, LessNoCase), line);
    }
}

void CWizEntryList::SetBoxChecked(bool checked) {
    // Edit and remove need a line to act on: with the box checked and the list empty, only the
    // list and Add are enabled.
    const bool lines = checked && !lines_.empty();
    state_ = {.list = checked, .add = checked, .edit = lines, .remove = lines};
}

bool CWizEntryList::HasLineBeginningWith(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& line) { return asciitext::StartsWithNoCase(line, text); });
}

bool CWizEntryList::Append(const std::string& text) {
    if (HasLineBeginningWith(text)) return false;
    lines_.insert(std::upper_bound(lines_.begin(), lines_.end(), text, LessNoCase), text);
    return true;
}

bool CWizEntryList::Replace(std::size_t index, const std::string& text) {
    // Unlike Append, Replace writes at the given index without moving the line to a sorted place.
    if (index >= lines_.size() || text.empty() || HasLineBeginningWith(text)) return false;
    lines_[index] = text;
    return true;
}

void CWizEntryList::AskRemove(std::size_t index) {
    if (index >= lines_.size()) return;
    if (platform::MessageBox(nullptr, Format(removeQuestion_, lines_[index]), text::kCaption,
                             platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Both flags drop whatever the answer was, No included.
    state_.edit = false;
    state_.remove = false;
}

void CWizEntryList::EnableEditAndRemove() {
    state_.edit = true;
    state_.remove = true;
}

// Strips spaces only, not tabs. For example, "  a b " becomes "a b", and text of spaces alone
// gives an empty string.
std::string CWizEntryList::Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace wizard
