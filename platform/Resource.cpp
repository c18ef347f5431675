/*
 * Keeps one process-wide table of resource bytes keyed by a (type, name) pair, both folded to
 * upper case so that lookups ignore ASCII case. Registration and lookup fold keys the same way and
 * take the table's mutex for each call.
 */
#include "platform/Resource.h"

#include <map>
#include <mutex>

#include "common/AsciiText.h"

namespace platform {

namespace {

std::string Folded(std::string_view text) {
    return asciitext::Uppered(text);
}

struct Table {
    std::mutex lock;
    std::map<std::pair<std::string, std::string>, ResourceBytes> entries;
};

// Never destroyed: modules register from static initialisers and may look
// up from static destructors.
Table& Resources() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

// Numbered names take a leading "#", so 5 becomes "#5", and they cannot collide with a plain name
// "5".
std::string ResourceNumber(unsigned number) {
    return "#" + std::to_string(number);
}

void RegisterResource(std::string_view type, std::string_view name, ResourceBytes bytes) {
    Table& table = Resources();
    std::lock_guard guard(table.lock);
    // A later registration under the same folded pair replaces the earlier one.
    table.entries[{Folded(type), Folded(name)}] = bytes;
}

std::optional<ResourceBytes> FindResource(std::string_view type, std::string_view name) {
    Table& table = Resources();
    std::lock_guard guard(table.lock);
    const auto found = table.entries.find({Folded(type), Folded(name)});
    if (found == table.entries.end()) return std::nullopt;
    return found->second;
}

}  // namespace platform
