/*
 * Tests CFiltrationManager's response filtering. Each test builds a manager through the fixture's
 * Manager from an Adjust that edits CFiltrationSettings, then passes it buffers along with a
 * CScriptFilterState that belongs to one connection. The table-driven cases filter one buffer each
 * and check that every rule overwrites its match in place with blanks or a same-length substitute,
 * and they also check the counters. The later tests cover several things: state carried across
 * buffers and response heads, which heads turn body filtering on, that any split of a body gives
 * the same output as the whole, the flag queries, and title growth.
 */
#include <string>
#include <vector>

#include "filter/FilterFixture.h"

namespace filtertest {
namespace {

// Expected output for bytes the filter overwrote in place, e.g. Blanks(20) for the 20 bytes of
// "<SCRIPT>x()</Script>".
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Turns incoming filtering on before applying more, so each case only states its own rule; more is
// called unconditionally, so cases that need nothing pass an empty lambda rather than an empty
// function.
Adjust Incoming(std::function<void(CFiltrationSettings&)> more) {
    return [more](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        more(f);
    };
}

// Incoming filtering with script-element blocking as its only rule.
const Adjust kScripts = Incoming([](CFiltrationSettings& f) { f.mInFiltration.setBlockScripts(true); });

// One row of the single-buffer table; name becomes the gtest parameter suffix, and counters are
// the values ReadCounters must report after the one filter pass.
struct ResponseCase {
    const char* name;
    Adjust adjust;
    std::string response;
    std::string expected;
    Counters counters;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const ResponseCase& c, std::ostream* out) { *out << c.name; }

// Filters one buffer with a fresh connection state.
std::string FilterOnce(CFiltrationManager& manager, const std::string& text, CScriptFilterState& state) {
    // FilterResponse must see a NUL right after the text, which the final check below relies on
    // staying in place.
    std::string buffer = Buffer(text);
    int length = static_cast<int>(text.size());
    // In single-buffer mode the call must return 1 and hand back the full length: no bytes are
    // held back for a next buffer, unlike FilterInPieces.
    EXPECT_EQ(manager.FilterResponse(buffer.data(), length, state), 1);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    // The terminator stays where it was.
    EXPECT_EQ(buffer.back(), '\0');
    // Drops the terminator so the result compares against the plain expected text.
    return buffer.substr(0, text.size());
}

// FilterTest supplies Manager and ReadCounters; the parameter supplies the row.
class ResponseFilterTest : public FilterTest, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ResponseFilterTest, EditsInPlaceKeepingTheLengthAndCounts) {
    const ResponseCase& c = GetParam();
    CFiltrationManager manager = Manager(c.adjust);
    CScriptFilterState state;
    EXPECT_EQ(FilterOnce(manager, c.response, state), c.expected);
    EXPECT_EQ(ReadCounters(), c.counters);
}

// Turns on every body rule but leaves incoming filtering disabled, to show the enable switch gates
// all of them; the chained assignment at the end sets the four advanced DWORD flags to 1.
const Adjust kEverythingButEnable = [](CFiltrationSettings& f) {
    CInFiltration& in = f.mInFiltration;
    in.setBlockScripts(true);
    in.setBlockPopUps(true);
    in.setIsBlockTitle(true);
    in.setBlockTitle("X");
    CAdvancedFiltration& a = f.mAdvancedFiltration;
    a.mDisableTimerScripts = a.mDisableWndCloseupEvents = a.mRemoveStatusModifier = a.mRemoveContextMenu = 1;
};

// The same rules with incoming filtering enabled, so the statement rules meet one another in one
// body.
Adjust kEverythingButEnableOn() {
    return [](CFiltrationSettings& f) {
        kEverythingButEnable(f);
        f.mInFiltration.setEnable(true);
    };
}

// title is captured as a raw pointer, so callers pass string literals that outlive the returned
// Adjust.
Adjust Title(const char* title) {
    return Incoming([title](CFiltrationSettings& f) {
        f.mInFiltration.setIsBlockTitle(true);
        f.mInFiltration.setBlockTitle(title);
    });
}

// A pointer to member selects which advanced DWORD flag to set, so one helper serves each advanced
// rule.
Adjust Advanced(platform::DWORD CAdvancedFiltration::*flag) {
    return Incoming([flag](CFiltrationSettings& f) { f.mAdvancedFiltration.*flag = 1; });
}

// Holds a title, a script element, a pop-up call and a status write; cases that expect no change
// use it as both input and output.
const std::string kPage = "<title>Page</title><script>window.open('x');window.status='s';</script>";

// Each expected string has the input's length. For example, "window.open" (11 bytes) becomes
// "1;''.concat" (11 bytes). In "EndTagsWithBlanks", "<script>a</script >" is 19 bytes and is
// blanked whole. The stray "</script x>" is a closing tag with no opening tag, so only its 11
// bytes go. "</scripts>" inside a script does not end it, so the last 29 bytes up to "</script>"
// go. In the title cases, "Hello" is 5 bytes, so "Hi" is padded with three blanks and a 20-letter
// title is cut to "ABCDE".
const ResponseCase kResponseCases[] = {
    {"IncomingOffChangesNothing", kEverythingButEnable, kPage, kPage, {}},
    {"ScriptElementIsBlanked", kScripts, "a<SCRIPT>x()</Script>b", "a" + Blanks(20) + "b", {}},
    {"EveryScriptElementIsBlanked", kScripts, "<script>1</script>k<script>2</script>z",
     Blanks(18) + "k" + Blanks(18) + "z", {}},
    // Only the tag: what comes before a close without an open was never
    // seen as script (and may have gone to the client already).
    {"CloseWithoutOpenBlanksOnlyTheTag", kScripts, "abc</script>d", "abc" + Blanks(9) + "d", {}},
    // As a browser reads end tags: blanks or a "/" may stand before the ">";
    // a longer tag name is another tag.
    {"EndTagsWithBlanksEndTheScript", kScripts,
     "<script>a</script >b<script>c</SCRIPT\n\t/>d</scripts>e</script x>f<script>x</scripts>y</script>z",
     Blanks(19) + "b" + Blanks(21) + "d</scripts>e" + Blanks(11) + "f" + Blanks(29) + "z", {}},
    {"ScriptsFlagOffKeepsScripts", Incoming([](CFiltrationSettings&) {}), kPage, kPage, {}},
    {"PopUpsAreNeutralisedAndCounted", Incoming([](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); }),
     "a=window.open('x');Window.Open('y');", "a=1;''.concat('x');1;''.concat('y');", Only(PopUps, 2)},
    // Only the name changes: what follows it stays valid script.
    {"PopUpNameKeepsTheByteAfterIt",
     Incoming([](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); }),
     "f=window.open;window.open (u);window.open.call(w,u)", "f=1;''.concat;1;''.concat (u);1;''.concat.call(w,u)",
     Only(PopUps, 3)},
    {"PopUpAtTheEndIsCutToTheBuffer",
     Incoming([](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); }), "x=window.open",
     "x=1;''.concat", Only(PopUps, 1)},
    {"ShorterTitleIsPaddedWithBlanks", Title("Hi"), "<html><TITLE lang=en>Hello</TITLE>",
     "<html><TITLE lang=en>Hi   </TITLE>", {}},
    {"LongerTitleIsCutToTheOldLength", Title("ABCDEFGHIJKLMNOPQRST"), "<title>Hello</title>",
     "<title>ABCDE</title>", {}},
    {"TitleEndTagWithABlankEndsTheTitle", Title("Hi"), "<title>Hello</titles>b</title >",
     "<title>Hi" + Blanks(13) + "</title >", {}},
    {"OnlyTheFirstTitleChanges", Title("T"), "<title>a</title><title>b</title>", "<title>T</title><title>b</title>",
     {}},
    {"TitleWithoutCloseStays", Title("T"), "<title>Hello", "<title>Hello", {}},
    {"TimerScriptsAreBlankedUncounted", Advanced(&CAdvancedFiltration::mDisableTimerScripts),
     "window.setTimeout(f,1);x;window.SetInterval(g,2);y", Blanks(23) + "x;" + Blanks(24) + "y", {}},
    {"CloseEventWithoutSemicolonIsBlankedToTheEnd", Advanced(&CAdvancedFiltration::mDisableWndCloseupEvents),
     "a;window.onunload=f;window.onclose=g", "a;" + Blanks(18) + Blanks(16), {}},
    {"StatusModifiersAreBlankedThroughBothSemicolons", Advanced(&CAdvancedFiltration::mRemoveStatusModifier),
     "window.status=x; window.defaultstatus=y;", Blanks(40), Only(StatusBars, 2)},
    // A ";" inside the brackets a statement opens is not its end; a bracket
    // it did not open ends it.
    {"StatementEndsAtItsOwnSemicolonOrTheBlockAroundIt", kEverythingButEnableOn(),
     "window.setTimeout(function () { a(); }, 10);c();if(x){window.status=g}d;",
     Blanks(44) + "c();if(x){" + Blanks(15) + "}d;", Only(StatusBars, 1)},
    {"BracketsAndSemicolonsInAStatementsStringsAreText", kEverythingButEnableOn(),
     "window.status=\"Hi :-( \\\" ;\";a();window.status='}';b();", Blanks(28) + "a();" + Blanks(18) + "b();",
     Only(StatusBars, 2)},
    {"ContextMenuDisablersAreBlankedAndCounted", Advanced(&CAdvancedFiltration::mRemoveContextMenu),
     "document.oncontextmenu=f;k;document.onMouseDown=g;", Blanks(25) + "k;" + Blanks(23), Only(ContextMenus, 2)},
    {"LongerNamesAreNoMarkers", kEverythingButEnableOn(),
     "a=window.opener;b=Window.StatusBar;c=window.onunloaded;d=window.setTimeout2;window.open",
     "a=window.opener;b=Window.StatusBar;c=window.onunloaded;d=window.setTimeout2;1;''.concat", Only(PopUps, 1)},
    {"FiltersStopAtTheFirstNul", Incoming([](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); }),
     std::string("ok\0window.open(", 15), std::string("ok\0window.open(", 15), {}},
};

// Uses each row's name as the test name, so names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Rules, ResponseFilterTest, ::testing::ValuesIn(kResponseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Script blocking only; each test makes its own CScriptFilterState per simulated connection.
class ScriptStateTest : public FilterTest {
protected:
    CFiltrationManager manager_ = Manager(kScripts);
};

// An open script tag left unclosed sets mInsideScript, so following buffers are blanked whole
// until a close tag. In "=1;</script>after<script>b" the first 12 bytes end the script, "after"
// survives and the 9 bytes of "<script>b" open a new one.
TEST_F(ScriptStateTest, ScriptSpanningBuffersIsBlankedToItsClose) {
    CScriptFilterState state;
    const std::pair<std::string, std::string> buffers[] = {
        {"text<script>var a", "text" + Blanks(13)},
        {"middle", Blanks(6)},
        {"=1;</script>after<script>b", Blanks(12) + "after" + Blanks(9)},
        {"</script>end", Blanks(9) + "end"},
        {"plain", "plain"},
    };
    // The same state goes to every buffer; its order in the array is the order on the connection.
    for (const auto& [in, out] : buffers) EXPECT_EQ(FilterOnce(manager_, in, state), out) << in;
    EXPECT_FALSE(state.mInsideScript);
}

// Blanking from an unclosed script in first must not leak into second. Reset clears the
// inside-script flag, so the following buffer passes unchanged.
TEST_F(ScriptStateTest, EachConnectionKeepsItsOwnState) {
    CScriptFilterState first;
    CScriptFilterState second;
    EXPECT_EQ(FilterOnce(manager_, "<script>a", first), Blanks(9));
    EXPECT_EQ(FilterOnce(manager_, "plain", second), "plain");
    EXPECT_EQ(FilterOnce(manager_, "more", first), Blanks(4));
    first.Reset();
    EXPECT_EQ(FilterOnce(manager_, "fresh", first), "fresh");
}

// Builds a response head ending in the blank line; fields must end each field with CRLF, and type
// defaults to an HTML page.
std::string Head(const std::string& fields, const std::string& type = "text/html") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n" + fields + "\r\n";
}

// FilterResponseHead returns whether the body that follows is filtered. An allowed site in a
// Location field marks the state as exempt, and that exemption outlives later heads that have no
// Location. A different Location clears it again, and bodies are then blanked as usual. The same
// site name in any other field has no effect, and each fresh state starts without the exemption.
TEST_F(ScriptStateTest, AllowedSiteInTheLocationExemptsThisAndLaterResponses) {
    CScriptFilterState state;
    // Scripts are the only filter on: an exempt body is not filtered at all.
    EXPECT_FALSE(manager_.FilterResponseHead(Head("Location: http://login.PASSPORT.example/\r\n"), state));
    EXPECT_FALSE(manager_.FilterResponseHead(Head(""), state));
    // Another location ends the exemption.
    ASSERT_TRUE(manager_.FilterResponseHead(Head("location: http://other/\r\n"), state));
    EXPECT_EQ(FilterOnce(manager_, "<script>z</script>", state), Blanks(18));
    ASSERT_TRUE(manager_.FilterResponseHead(Head(""), state));
    EXPECT_EQ(FilterOnce(manager_, "<script>w</script>", state), Blanks(18));
    CScriptFilterState other;
    EXPECT_FALSE(manager_.FilterResponseHead(Head("Location: http://a.hotmail.b/\r\n"), other));
    // The site counts only inside the location field.
    CScriptFilterState third;
    EXPECT_TRUE(manager_.FilterResponseHead(Head("Location: /x\r\nX-Note: .passport.\r\n"), third));
}

// HTML pages are filtered whatever the media-type parameters and letter case. Script types are
// filtered only when a statement rule such as pop-ups is on, not for script blocking alone.
// Images, binary data, heads without Content-Type, and any head while incoming filtering is off
// are passed unfiltered.
TEST_F(FilterTest, OnlyPagesAndScriptsWithAFilterThatAppliesAreFiltered) {
    const Adjust popUps = Incoming([](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); });
    const struct {
        const char* name;
        Adjust adjust;
        std::string head;
        bool filtered;
    } cases[] = {
        {"page", kScripts, Head("", "text/html; charset=utf-8"), true},
        {"xhtml page", kScripts, Head("", "Application/XHTML+XML"), true},
        {"script with script blocking only", kScripts, Head("", "application/javascript"), false},
        {"script with pop-ups", popUps, Head("", "text/javascript"), true},
        {"image", popUps, Head("", "image/png"), false},
        {"binary", popUps, Head("", "application/octet-stream"), false},
        {"no type", popUps, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", false},
        {"incoming off", [](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); }, Head(""), false},
    };
    for (const auto& c : cases) {
        CFiltrationManager manager = Manager(c.adjust);
        CScriptFilterState state;
        EXPECT_EQ(manager.FilterResponseHead(c.head, state), c.filtered) << c.name;
    }
}

// Once a head has selected a script body, markup rules (script elements, titles) no longer apply
// to it, but pop-up rewriting still does.
TEST_F(FilterTest, ScriptBodiesGetTheStatementFiltersOnly) {
    CFiltrationManager manager = Manager([](CFiltrationSettings& f) {
        f.mInFiltration.setEnable(true);
        f.mInFiltration.setBlockScripts(true);
        f.mInFiltration.setBlockPopUps(true);
        f.mInFiltration.setIsBlockTitle(true);
        f.mInFiltration.setBlockTitle("T");
    });
    CScriptFilterState state;
    ASSERT_TRUE(manager.FilterResponseHead(Head("", "application/x-javascript"), state));
    // The markup sits inside a script string literal and must stay exactly as sent.
    const std::string script = "document.write('<title>a</title><script>b</script>');w=window.open(u);";
    EXPECT_EQ(FilterOnce(manager, script, state),
              "document.write('<title>a</title><script>b</script>');w=1;''.concat(u);");
}

// A page with every marker the filter knows, some split in awkward places.
const std::string kMarkedPage =
    "<html><head><TITLE id=t>A title</title\n><script src=x></script></head><body>"
    "text </script> more <SCRIPT>var a = '</scr' + 'ipt>';</Script>"
    "<a onclick=\"window.open('p')\">x</a><script>q</script\n>after"
    "<script>never closed... window.status='s';";
// Statement markers ended by a semicolon, by a closing brace the statement did not open, or by the
// end of the body, mixed with longer names that are not markers.
const std::string kStatementPage =
    "a;window.setTimeout(f,1);b;window.onunload=g;c;window.status=1;"
    "document.oncontextmenu=h;d;window.opener;window.open(e);window.statusbar;"
    "window.setTimeout(function(){q(1);},[5]);if(y){window.status=z}window.onclose=i";

// "Replaced title" is longer than the 7-byte "A title" it replaces, so the body result is cut to
// "Replace".
const Adjust kEveryResponseFilter = [](CFiltrationSettings& f) { EveryResponseFilter(f, "Replaced title"); };

// Filters a body given in pieces, as the response stream does: the bytes a
// piece leaves undecided come again in front of the next one.
std::string FilterInPieces(CFiltrationManager& manager, const std::vector<std::string>& pieces,
                           CScriptFilterState& state) {
    // out collects decided bytes; work holds the bytes the last call left undecided, followed by
    // the new piece.
    std::string out;
    std::string work;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        work += pieces[i];
        std::string buffer = Buffer(work);
        int length = static_cast<int>(work.size());
        const bool last = i + 1 == pieces.size();
        // With last false the filter may return a shorter length and keep the tail for the next
        // call; with last true everything must be decided, which the check below enforces.
        manager.FilterResponse(buffer.data(), length, state, last);
        EXPECT_GE(length, 0);
        EXPECT_LE(length, static_cast<int>(work.size()));
        if (last) {
            EXPECT_EQ(length, static_cast<int>(work.size()));
        }
        // Only the first length bytes are final and go to the output.
        out += buffer.substr(0, static_cast<std::size_t>(length));
        // The held-back bytes are taken from the buffer after the call, so any edit the filter
        // already made to them is carried forward.
        work = buffer.substr(static_cast<std::size_t>(length), work.size() - static_cast<std::size_t>(length));
    }
    return out;
}

// The single-piece result is the reference, and its size equal to the page's shows lengths are
// kept. Every two-piece cut is tried, including empty first or last pieces at 0 and size. The
// three-piece cuts are sampled with strides 7 and 5 to bound the run time. Each split gets a fresh
// state, while the manager is shared.
TEST_F(FilterTest, EverySplitPointGivesTheSameResultAsTheWholeBody) {
    for (const std::string& page : {kMarkedPage, kStatementPage}) {
        CFiltrationManager manager = Manager(kEveryResponseFilter);
        CScriptFilterState whole;
        const std::string expected = FilterInPieces(manager, {page}, whole);
        ASSERT_EQ(expected.size(), page.size());
        for (std::size_t split = 0; split <= page.size(); ++split) {
            CScriptFilterState state;
            EXPECT_EQ(FilterInPieces(manager, {page.substr(0, split), page.substr(split)}, state), expected)
                << "split at " << split;
        }
        for (std::size_t a = 1; a < page.size(); a += 7) {
            for (std::size_t b = a; b < page.size(); b += 5) {
                CScriptFilterState state;
                EXPECT_EQ(FilterInPieces(manager, {page.substr(0, a), page.substr(a, b - a), page.substr(b)}, state),
                          expected)
                    << "splits at " << a << " and " << b;
            }
        }
    }
}

// Blanks as long as text.
std::string Gone(std::string_view text) { return Blanks(text.size()); }

// Markup page: the title is cut to "Replace". A stray close tag is blanked alone. "</scr' + 'ipt>"
// inside a script is no end tag, so the blanking runs on to "</Script>". The pop-up in an onclick
// attribute is rewritten. The unclosed last script is blanked to the body's end.
TEST_F(FilterTest, WholeBodyResultOfEveryFilter) {
    CFiltrationManager manager = Manager(kEveryResponseFilter);
    CScriptFilterState state;
    EXPECT_EQ(FilterInPieces(manager, {kMarkedPage}, state),
              "<html><head><TITLE id=t>Replace</title\n>" + Gone("<script src=x></script>") + "</head><body>text " +
                  Gone("</script>") + " more " + Gone("<SCRIPT>var a = '</scr' + 'ipt>';</Script>") +
                  "<a onclick=\"1;''.concat('p')\">x</a>" + Gone("<script>q</script\n>") + "after" +
                  Gone("<script>never closed... window.status='s';"));
    // The status write and the context-menu handler are adjacent, so one blanked run covers both,
    // while opener and statusbar stay.
    CScriptFilterState statements;
    EXPECT_EQ(FilterInPieces(manager, {kStatementPage}, statements),
              "a;" + Gone("window.setTimeout(f,1);") + "b;" + Gone("window.onunload=g;") + "c;" +
                  Gone("window.status=1;document.oncontextmenu=h;") + "d;window.opener;1;''.concat(e);window.statusbar;" +
                  Gone("window.setTimeout(function(){q(1);},[5]);") + "if(y){" + Gone("window.status=z") + "}" +
                  Gone("window.onclose=i"));
}

// Each query must read its own flag: a manager from Manager(nullptr) reports 0 for all, and
// enabling one setting makes its query report 1. The outgoing and advanced flags are set here
// without turning incoming filtering on.
TEST_F(FilterTest, QueriesReportTheirFlags) {
    const struct {
        int (CFiltrationManager::*query)() const;
        Adjust on;
    } cases[] = {
        {&CFiltrationManager::IsImageBlocker, [](CFiltrationSettings& f) { f.mInFiltration.setBlockImages(true); }},
        {&CFiltrationManager::IsFlashBannersBlocker,
         [](CFiltrationSettings& f) { f.mInFiltration.setBlockBannerFlash(true); }},
        {&CFiltrationManager::IsAdsBlocker, [](CFiltrationSettings& f) { f.mInFiltration.setBlockBannerAdds(true); }},
        {&CFiltrationManager::IsScriptsBlocker, [](CFiltrationSettings& f) { f.mInFiltration.setBlockScripts(true); }},
        {&CFiltrationManager::IsPopUpBlocker, [](CFiltrationSettings& f) { f.mInFiltration.setBlockPopUps(true); }},
        {&CFiltrationManager::IsPageTitleBlock, [](CFiltrationSettings& f) { f.mInFiltration.setIsBlockTitle(true); }},
        {&CFiltrationManager::IsStopServerBlocker, [](CFiltrationSettings& f) { f.mOutFiltration.SetEnableServerList(1); }},
        {&CFiltrationManager::IsOSBlocker, [](CFiltrationSettings& f) { f.mOutFiltration.SetOsShield(1); }},
        {&CFiltrationManager::IsCookiesBlocker, [](CFiltrationSettings& f) { f.mOutFiltration.SetDiabledCookies(1); }},
        {&CFiltrationManager::IsReferrerBlocker, [](CFiltrationSettings& f) { f.mOutFiltration.SetBlockReferrer(1); }},
        {&CFiltrationManager::IsJavaAppletDisabled,
         [](CFiltrationSettings& f) { f.mAdvancedFiltration.mDisableJavaApplets = 1; }},
        {&CFiltrationManager::IsTimerBasedProcessing,
         [](CFiltrationSettings& f) { f.mAdvancedFiltration.mDisableTimerScripts = 1; }},
        {&CFiltrationManager::IsWindowCloseupEvent,
         [](CFiltrationSettings& f) { f.mAdvancedFiltration.mDisableWndCloseupEvents = 1; }},
        {&CFiltrationManager::IsContextMenuDisabler,
         [](CFiltrationSettings& f) { f.mAdvancedFiltration.mRemoveContextMenu = 1; }},
    };
    const CFiltrationManager off = Manager(nullptr);
    for (const auto& c : cases) {
        EXPECT_EQ((off.*c.query)(), 0);
        EXPECT_EQ((Manager(c.on).*c.query)(), 1);
    }
}

// start and end are offsets of the old title text (7 and 9 around "ab"). With 40 spare bytes, the
// 12-byte title grows the 21-byte text by 10 to 31, which is the return value, and end moves to 7
// + 12 = 19. In a buffer with only a terminator spare, the call returns -1 and leaves the buffer
// and end as they were.
TEST_F(FilterTest, BigTitleGrowsTheTextOnlyWhenItFits) {
    CFiltrationManager manager = Manager([](CFiltrationSettings& f) { f.mInFiltration.setBlockTitle("Longer title"); });
    const std::string page = "<title>ab</title>rest";
    std::string buffer = page + std::string(40, '\0');
    int start = 7;
    int end = 9;
    EXPECT_EQ(manager.CopyPktForBigTitleToNewString(buffer.data(), static_cast<int>(buffer.size()), start, end), 31);
    EXPECT_EQ(std::string(buffer.c_str()), "<title>Longer title</title>rest");
    EXPECT_EQ(end, 19);

    std::string tight = page + '\0';
    start = 7;
    end = 9;
    EXPECT_EQ(manager.CopyPktForBigTitleToNewString(tight.data(), static_cast<int>(tight.size()), start, end), -1);
    EXPECT_EQ(tight, page + '\0');
    EXPECT_EQ(end, 9);
}

}  // namespace
}  // namespace filtertest
