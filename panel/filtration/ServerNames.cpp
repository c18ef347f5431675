/*
 * Compares, sorts and checks server names for the filtration lists, folding only the ASCII letters
 * A to Z to lower case. The sorted list boxes depend on LessNoCase, which InsertSorted and
 * SortedLines use to keep lines in order.
 */
#include "panel/filtration/ServerNames.h"

#include <algorithm>

#include "platform/MessageBox.h"
#include "settings/ServerEntry.h"

namespace servernames {
namespace {
// Bytes outside A to Z, including any non-ASCII byte, stay unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool LessNoCase(std::string_view a, std::string_view b) {
    const auto byLower = [](char x, char y) {
        // Compared as unsigned, so bytes above 127 sort after ASCII ones.
        return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byLower)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), byLower)) return false;
    // Names that are equal apart from case are ordered byte-wise, which keeps the order strict:
    // "ABC" comes before "abc" because 'A' is 65 and 'a' is 97.
    return a < b;
}

std::string ToLower(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool ContainsNoCase(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return EqualNoCase(e, name); });
}

std::size_t EraseNoCase(std::vector<std::string>& list, std::string_view name) {
    return std::erase_if(list, [&](const std::string& e) { return EqualNoCase(e, name); });
}

std::size_t InsertSorted(std::vector<std::string>& lines, std::string name) {
    // upper_bound places name after every line it is not less than. Example: inserting "B.com"
    // into {"a.com","b.com"} lands at index 1, before "b.com".
    const auto at = std::upper_bound(lines.begin(), lines.end(), name,
                                     [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
    return static_cast<std::size_t>(lines.insert(at, std::move(name)) - lines.begin());
}

std::vector<std::string> SortedLines(const std::vector<std::string>& list) {
    std::vector<std::string> lines;
    for (const std::string& entry : list) {
        if (!entry.empty()) InsertSorted(lines, entry);
    }
    return lines;
}

bool RefusedAsUnusable(std::string_view name) {
    const std::optional<std::string> refusal = serverentry::Refusal(name);
    if (!refusal) return false;
    // The message box has no owner window and offers only an OK button.
    platform::MessageBox(platform::HWND(), *refusal, "Kavelin Professional Edition", platform::MB_OK);
    return true;
}

}  // namespace servernames
