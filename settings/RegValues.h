#pragma once
// Value tables of the settings sections: each section lists its numbers as
// {value name, field} rows in write order, and one loop reads or writes them.

#include <cstddef>
#include <string_view>

#include "platform/Registry.h"
#include "platform/Types.h"

namespace regvalues {

// A row of a section's table, with what a read keeps of the stored number:
// a flag reads as 0 or 1 (it is on when nonzero, and pages test for 1); a
// number outside low..high, which the programs cannot work with (a listener
// port of 0, a chain of no hops), reads as fallback and the program log says
// so. Anything else is kept as stored.
template <class Section>
struct DwordValue {
    const char* name;
    platform::DWORD Section::*field;
    bool flag = false;
    platform::DWORD low = 0;
    platform::DWORD high = 0xFFFFFFFFu;
    platform::DWORD fallback = 0;
};

template <class Section>
constexpr DwordValue<Section> Flag(const char* name, platform::DWORD Section::*field) {
    return {name, field, true};
}

template <class Section>
constexpr DwordValue<Section> Ranged(const char* name, platform::DWORD Section::*field, platform::DWORD low,
                                     platform::DWORD high, platform::DWORD fallback) {
    return {name, field, false, low, high, fallback};
}

// The number a value holds: a REG_DWORD, or a REG_SZ holding a decimal
// number (an older version or a hand edit stored some numbers as text). False
// when the value is missing or holds no such number; a text that is not one
// is told in the program log.
bool QueryNumber(const platform::RegKey& key, std::string_view name, platform::DWORD& value);

// Tells that the value name below key held stored, and fallback is used.
void TellReplaced(const platform::RegKey& key, std::string_view name, platform::DWORD stored,
                  platform::DWORD fallback);

template <class Section>
platform::DWORD Kept(const platform::RegKey& key, const DwordValue<Section>& row, platform::DWORD value) {
    if (row.flag) return value != 0 ? 1 : 0;
    if (value >= row.low && value <= row.high) return value;
    TellReplaced(key, row.name, value, row.fallback);
    return row.fallback;
}

// Leaves field alone when the value is missing or holds no number.
inline void ReadDWORD(const platform::RegKey& key, std::string_view name, platform::DWORD& field) {
    platform::DWORD value = 0;
    if (QueryNumber(key, name, value)) field = value;
}

// While one lives on this thread, a required number that is missing leaves
// its field as it is instead of ending the read: a save reads what is stored
// this way, so that it keeps the values a failed read never reached.
class LenientReads {
public:
    LenientReads();
    ~LenientReads();
    LenientReads(const LenientReads&) = delete;
    LenientReads& operator=(const LenientReads&) = delete;

    static bool Active();
};

// The sections whose numbers must all be present signal a missing one by
// throwing bool; CSettings catches it.
inline bool RequireDWORD(const platform::RegKey& key, std::string_view name, platform::DWORD& field) {
    platform::DWORD value = 0;
    if (!QueryNumber(key, name, value)) {
        if (LenientReads::Active()) return false;
        throw false;
    }
    field = value;
    return true;
}

template <class Section, std::size_t N>
void WriteDWORDs(platform::RegKey& key, const Section& section, const DwordValue<Section> (&table)[N]) {
    for (const auto& row : table) key.SetDWORDValue(row.name, section.*(row.field));
}

template <class Section, std::size_t N>
void ReadDWORDs(const platform::RegKey& key, Section& section, const DwordValue<Section> (&table)[N]) {
    for (const auto& row : table) {
        platform::DWORD value = 0;
        if (QueryNumber(key, row.name, value)) section.*(row.field) = Kept(key, row, value);
    }
}

// Every value of the table is a flag.
template <class Section, std::size_t N>
void ReadFlags(const platform::RegKey& key, Section& section, const DwordValue<Section> (&table)[N]) {
    for (const auto& row : table) {
        platform::DWORD value = 0;
        if (QueryNumber(key, row.name, value)) section.*(row.field) = value != 0 ? 1 : 0;
    }
}

template <class Section, std::size_t N>
void RequireDWORDs(const platform::RegKey& key, Section& section, const DwordValue<Section> (&table)[N]) {
    for (const auto& row : table) {
        platform::DWORD value = 0;
        if (RequireDWORD(key, row.name, value)) section.*(row.field) = Kept(key, row, value);
    }
}

}  // namespace regvalues
