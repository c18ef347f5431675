/*
 * Checks how CKVDeskCommandLine::Parse picks the start-up action from a list of arguments: one
 * table of cases runs as a parameterized test, and the capitalized flags run again under each
 * locale in kvtest::kUserLocales.
 */
#include <gtest/gtest.h>

#include "panel/app/CKVDeskCommandLine.h"
#include "support/ScopedLocale.h"

namespace {

using Action = CKVDeskCommandLine::eAction;

struct LineCase {
    std::vector<std::string> arguments;
    Action action;
};

// Lets gtest print a failing case as its argument list instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "arguments:";
    for (const std::string& argument : c.arguments) *out << ' ' << argument;
}

class CommandLineActionTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineActionTest, ChoosesTheStartUpAction) {
    EXPECT_EQ(CKVDeskCommandLine::Parse(GetParam().arguments).Action(), GetParam().action);
}

// Flags are matched regardless of case with either prefix; words that are not flags, such as
// notes.txt, leave the action unchanged.
INSTANTIATE_TEST_SUITE_P(
    Flags, CommandLineActionTest,
    ::testing::Values(LineCase{{}, Action::Panel}, LineCase{{"/Regserver"}, Action::Register},
                      LineCase{{"-register"}, Action::Register}, LineCase{{"/UNREGSERVER"}, Action::Unregister},
                      LineCase{{"-Unregister"}, Action::Unregister}, LineCase{{"/Embedding"}, Action::Automation},
                      LineCase{{"-automation"}, Action::Automation},
                      // Window-less mode is checked before registration.
                      LineCase{{"/Regserver", "/Embedding"}, Action::Automation},
                      // The last registration flag wins.
                      LineCase{{"/Unregserver", "/Regserver"}, Action::Register},
                      LineCase{{"/Regserver", "-Unregserver"}, Action::Unregister},
                      // Without "/" or "-" a word is a file name, not a flag.
                      LineCase{{"Regserver"}, Action::Panel}, LineCase{{"/RegserverX"}, Action::Panel},
                      LineCase{{"/"}, Action::Panel}, LineCase{{"/Register", "notes.txt"}, Action::Register}));

// Flags in capitals mean the same under a Turkish locale, whose 'I' is no
// capital of 'i'.
TEST(CommandLineLocaleTest, ReadsCapitalFlagsTheSameUnderEveryLocale) {
    // The last case must match no flag, so it falls back to the panel.
    const LineCase cases[] = {{{"/EMBEDDING"}, Action::Automation}, {{"-AUTOMATION"}, Action::Automation},
                              {{"/REGISTER"}, Action::Register},    {{"/UNREGISTER"}, Action::Unregister},
                              {{"/REGSERVER"}, Action::Register},   {{"/EMBEDD\xDDNG"}, Action::Panel}};
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        // GTEST_SKIP ends the whole test, so any locales after the first missing one go unchecked.
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        for (const LineCase& c : cases) EXPECT_EQ(CKVDeskCommandLine::Parse(c.arguments).Action(), c.action) << c.arguments[0];
    }
}

}  // namespace
