/*
 * Tests the settings value checks. IsAddress accepts only four dot-separated decimal parts from 0
 * to 255, with no leading zeros, signs, spaces, empty parts or port. IsPort accepts 1 through
 * 65535. IsStorableLine takes a buffer size and refuses control characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/ValueChecks.h"

namespace {

TEST(ValueChecksTest, AddressIsFourNumbersUpTo255) {
    struct Case {
        const char* text;
        bool address;
    };
    const Case cases[] = {
        {"127.0.0.1", true},        {"0.0.0.0", true},         {"255.255.255.255", true},
        {"10.20.30.40", true},      {"", false},               {"1.2.3", false},
        {"1.2.3.4.5", false},       {"256.1.1.1", false},      {"1.2.3.999", false},
        {"01.2.3.4", false},        {"1.2.3.00", false},       {"1000.2.3.4", false},
        {"1..3.4", false},          {".1.2.3", false},         {"1.2.3.4.", false},
        {" 1.2.3.4", false},        {"1.2.3.4 ", false},       {"+1.2.3.4", false},
        {"1.2.3.4:80", false},      {"localhost", false},      {"1.2.3.-4", false},
    };
    for (const Case& c : cases) EXPECT_EQ(valuechecks::IsAddress(c.text), c.address) << '"' << c.text << '"';
}

TEST(ValueChecksTest, PortIsOneTo65535) {
    EXPECT_FALSE(valuechecks::IsPort(0));
    EXPECT_TRUE(valuechecks::IsPort(1));
    EXPECT_TRUE(valuechecks::IsPort(65535));
    EXPECT_FALSE(valuechecks::IsPort(65536));
    // A 32-bit value far above 65535 must fail rather than wrap into range.
    EXPECT_FALSE(valuechecks::IsPort(0xFFFFFFFFu));
}

TEST(ValueChecksTest, StorableLineHasNoControlCharactersAndFitsItsBuffer) {
    struct Case {
        std::string text;
        bool storable;
    };
    const Case cases[] = {
        {"", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {"http://\xD0\xBF\xD1\x80\xD0\xBE.example/ \xF0\x9F\x98\x80", true},
        {"a b", true},
        {"a\nb", false},
        {"a\r\n", false},
        {"a\tb", false},
        {std::string("a\0b", 3), false},
        {"a\x7F", false},
    };
    // With a buffer of 256, 255 characters are the longest line that passes; UTF-8 text and plain
    // spaces pass, while LF, CR, tab, an embedded zero and DEL fail.
    for (const Case& c : cases) EXPECT_EQ(valuechecks::IsStorableLine(c.text, 256), c.storable) << c.text.size();
}

}  // namespace
