// The locale-independent text helpers give the C locale's answers under
// every user locale: 'I' folds to 'i', only ASCII letters are letters, and
// decimals are written with a point.

#include <gtest/gtest.h>

#include <string>

#include "common/AsciiText.h"
#include "support/ScopedLocale.h"

namespace {

// The same checks run under each locale, so the C locale's answers form the baseline; bytes of
// 0x80 or more must pass through case changes unchanged and never count as letters, digits or
// space.
void ExpectCLocaleAnswers() {
    EXPECT_EQ(asciitext::Lowered("IDLE If-Modified-Since \xDD\xFD\xC7"), "idle if-modified-since \xDD\xFD\xC7");
    EXPECT_EQ(asciitext::Uppered("idle \xFD\xE7"), "IDLE \xFD\xE7");
    EXPECT_TRUE(asciitext::EqualNoCase("CONTENT-DISPOSITION", "Content-Disposition"));
    EXPECT_TRUE(asciitext::EqualNoCase("/EMBEDDING", "/embedding"));
    EXPECT_FALSE(asciitext::EqualNoCase("\xFDndex", "Index"));
    EXPECT_FALSE(asciitext::EqualNoCase("Index", "Index.dat"));
    EXPECT_TRUE(asciitext::StartsWithNoCase("KVDESK.EXE", "kvdesk"));
    EXPECT_FALSE(asciitext::StartsWithNoCase("kv", "kvdesk"));
    EXPECT_LT(asciitext::CompareNoCase("Index", "jam"), 0);
    EXPECT_GT(asciitext::CompareNoCase("images", "IMAGE"), 0);
    EXPECT_EQ(asciitext::CompareNoCase("INFO", "info"), 0);
    // The byte 0xE7 sorts after 'z', so bytes are compared as unsigned values.
    EXPECT_LT(asciitext::CompareNoCase("zebra", "\xE7"), 0);

    for (const unsigned char c : {0xAAu, 0xBAu, 0xC7u, 0xDDu, 0xE7u, 0xFDu}) {
        EXPECT_FALSE(asciitext::IsAlpha(static_cast<char>(c))) << int(c);
        EXPECT_FALSE(asciitext::IsAlnum(static_cast<char>(c))) << int(c);
        EXPECT_FALSE(asciitext::IsSpace(static_cast<char>(c))) << int(c);
    }
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_TRUE(asciitext::IsSpace(c)) << int(c);
    EXPECT_FALSE(asciitext::IsSpace('\0'));
    EXPECT_TRUE(asciitext::IsAlnum('I') && asciitext::IsAlnum('7') && asciitext::IsDigit('0'));

    // 1.25 is an exact tie and is expected to round to the even digit; -0.5 with no decimals keeps
    // its sign as "-0".
    EXPECT_EQ(asciitext::Fixed(1.25, 1), "1.2");
    EXPECT_EQ(asciitext::Fixed(1536.0 / 1024, 1), "1.5");
    EXPECT_EQ(asciitext::Fixed(12345.6789, 3), "12345.679");
    EXPECT_EQ(asciitext::Fixed(-0.5, 0), "-0");
    EXPECT_EQ(asciitext::Fixed(0, 3), "0.000");
}

TEST(AsciiTextTest, AnswersAsTheCLocaleUnderEveryUserLocale) {
    {
        SCOPED_TRACE("C");
        ExpectCLocaleAnswers();
    }
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        // GTEST_SKIP returns from the test body, so a missing locale skips the locales after it as
        // well.
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        ExpectCLocaleAnswers();
    }
}

}  // namespace
