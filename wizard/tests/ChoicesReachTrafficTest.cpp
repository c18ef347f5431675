// What the proxy, filtration and protection pages store reaches the relay:
// each box checked alone, over each protection level the settings may hold
// (and over filtration or privacy switched off from the toolbar), changes
// the route or what the origin receives or what the client gets, as the box
// says.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "relay/pool/CChainSettings.h"
#include "relay/pool/IPoolHost.h"
#include "relay/filter/CFiltrationManager.h"
#include "settings/CSettings.h"
#include "support/TempRoot.h"
#include "wizard/CWizAdvProxyModel.h"
#include "wizard/CWizFiltrationModel.h"
#include "wizard/CWizProtectionModel.h"
#include "wizard/CWizProxyModel.h"
#include "wizard/DialogIds.h"

namespace wizard {
namespace {

// One request that carries each header a protection box acts on: a user agent, a referrer and a
// cookie.
constexpr const char* kPage = "GET http://h.example/page.html HTTP/1.1\r\nHost: h.example\r\n"
                              "User-Agent: Firefox/115\r\nReferer: http://r.example/\r\nCookie: a=1\r\n\r\n";
// A page body with one instance of each construct a filtration box removes: a script block,
// window.open, a status write, a context-menu handler, an unload handler and a timer.
constexpr const char* kBody = "<title>T</title><script>var a=1;</script>window.open('p');"
                              "window.status='s';document.oncontextmenu=f;window.onunload=g;"
                              "window.setTimeout(h,1);";

// What one pass through the filter engine leaves: the request verdict and both sides of the
// exchange.
struct Traffic {
    eRequestState verdict = REQUEST_STATE_PASS;
    std::string request;  // what the origin receives
    std::string body;     // what the client gets
};

// Filters the request with a fresh CFiltrationManager taken from the settings, and filters the
// fixed body too when incoming filtration is on.
Traffic Relay(const CSettings& settings, std::string request) {
    CFiltrationManager manager;
    manager = settings;
    Traffic seen;
    // The terminator makes the buffer a C string, and length leaves it out. FilterRequest updates
    // length to the filtered request's size, which bounds the text kept.
    request.push_back('\0');
    int length = static_cast<int>(request.size()) - 1;
    seen.verdict = manager.FilterRequest(request.data(), length);
    seen.request = request.substr(0, static_cast<std::size_t>(length));
    std::string body = kBody;
    CScriptFilterState state;
    // The engine filters answers only while incoming filtration is on.
    if (settings.getFiltrationSettings()->mInFiltration.getEnable() &&
        manager.FilterResponseHead("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n", state)) {
        int bodyLength = static_cast<int>(body.size());
        manager.FilterResponse(body.data(), bodyLength, state, true);
    }
    seen.body = body;
    return seen;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// One page check box. onFiltrationPage picks which model's table holds it, request is what is sent
// through the engine, and takesEffect judges from the Traffic whether the box did what its label
// says.
struct Box {
    const char* name;
    bool onFiltrationPage;
    int box;
    const char* request;
    std::function<bool(const Traffic&)> takesEffect;
};

// OS Shielding must keep the User-Agent header but drop the browser's own value. Pop-up blocking
// must replace window.open with the text the engine puts in its place. Images and Flash are judged
// only by the verdict: a .gif or .swf request must be closed.
const Box kBoxes[] = {
    {"OS Shielding", false, protection::kOsShielding, kPage,
     [](const Traffic& t) { return !Has(t.request, "Firefox/115") && Has(t.request, "User-Agent:"); }},
    {"Referrer Blocking", false, protection::kReferrer, kPage,
     [](const Traffic& t) { return !Has(t.request, "r.example"); }},
    {"Disable all Cookies", false, protection::kAllCookies, kPage,
     [](const Traffic& t) { return !Has(t.request, "a=1"); }},
    {"Pop-up Windows", true, filtration::kPopUps, kPage,
     [](const Traffic& t) { return !Has(t.body, "window.open") && Has(t.body, "1;''.concat("); }},
    {"Scripts", true, filtration::kScripts, kPage, [](const Traffic& t) { return !Has(t.body, "var a=1"); }},
    {"Status Bar Modifiers", true, filtration::kStatusModifiers, kPage,
     [](const Traffic& t) { return !Has(t.body, "window.status"); }},
    {"Context Menu Disablers", true, filtration::kContextMenu, kPage,
     [](const Traffic& t) { return !Has(t.body, "oncontextmenu"); }},
    {"Windows Close-up Event Processing", true, filtration::kCloseupEvents, kPage,
     [](const Traffic& t) { return !Has(t.body, "onunload"); }},
    {"Timer Based Processing", true, filtration::kTimerScripts, kPage,
     [](const Traffic& t) { return !Has(t.body, "setTimeout"); }},
    {"Images", true, filtration::kImages, "GET http://h.example/a.gif HTTP/1.1\r\nHost: h.example\r\n\r\n",
     [](const Traffic& t) { return t.verdict == REQUEST_STATE_CLOSE; }},
    {"Flash Banners", true, filtration::kFlash, "GET http://h.example/a.swf HTTP/1.1\r\nHost: h.example\r\n\r\n",
     [](const Traffic& t) { return t.verdict == REQUEST_STATE_CLOSE; }},
};

// A named way to prepare the settings before the pages store over them.
struct Start {
    const char* name;
    std::function<void(CSettings&)> prepare;
};

// The engine's privacy settings as the chain settings read them.
class PrivacyHost final : public IPoolHost {
public:
    // CChainSettings reads privacy through the pool host, so this copy is what it sees; every
    // other call gives a fixed answer.
    CPrivacySettings privacy;
    CPrivacySettings GetPrivacySettings() override { return privacy; }
    bool GetMixChain() override { return true; }
    bool GetUsePrivateProxies() override { return privacy.mUsePrivateProxies != 0; }
    bool IsShuttingDown() override { return false; }
    bool IsHunterRunning() override { return false; }
    void StartHunterWithAnalysis() override {}
    bool PostAddProxy(std::unique_ptr<CProxy>) override { return false; }
    void SetListenerType(eProxyType) override {}
    bool IsNetworkConnected() override { return true; }
};

// How many proxies the relay puts before the origin with these settings.
int Hops(CSettings settings) {
    // The pool host is global, so it is set only for the assignment and reset before returning.
    // The settings are taken by value, so the caller's copy is not touched.
    PrivacyHost host;
    host.privacy = *settings.getPrivacySettings();
    SetPoolHost(&host);
    CChainSettings chain;
    chain = settings;
    const int hops = chain.getChainLength();
    SetPoolHost(nullptr);
    return hops;
}

// Covers the three protection levels, plus medium with either toolbar switch off. In the first of
// those, answers are filtered only while incoming filtration is on, so storing a filtration box
// must turn that switch back on for the box to show.
const Start kStarts[] = {
    {"Maximum", [](CSettings& s) { s.SetToMaximumProtection(); }},
    {"Default", [](CSettings& s) { s.SetToMediumProtection(); }},
    {"Minimum", [](CSettings& s) { s.SetToMinimumProtection(); }},
    {"filtration switched off",
     [](CSettings& s) {
         s.SetToMediumProtection();
         s.getFiltrationSettings()->mInFiltration.setEnable(false);
         s.getFiltrationSettings()->mOutFiltration.SetEnable(0);
     }},
    {"privacy switched off",
     [](CSettings& s) {
         s.SetToMediumProtection();
         s.getPrivacySettings()->mEnableIPShielding = 0;
     }},
};

class ChoicesReachTrafficTest : public kvtest::RootedTest {};

// Every box on both pages is cleared, one is checked, and both pages store over the start. The
// relayed traffic must then show that box's effect: 5 starts times 11 boxes gives 55 cases.
TEST_F(ChoicesReachTrafficTest, EachBoxCheckedAloneChangesTheTrafficAsItSays) {
    for (const Start& start : kStarts) {
        for (const Box& box : kBoxes) {
            SCOPED_TRACE(std::string(box.name) + " over " + start.name);
            CSettings s;
            start.prepare(s);
            CWizFiltrationModel filtration;
            CWizProtectionModel protection;
            for (CWizBoxTable* table : {&filtration.Boxes(), &protection.Boxes()}) {
                // Clearing every row first keeps the models' starting checks out of the case.
                for (const SBoxRow& row : table->Rows()) table->SetChecked(row.box, false);
            }
            (box.onFiltrationPage ? filtration.Boxes() : protection.Boxes()).SetChecked(box.box, true);
            filtration.Store(s);
            protection.Store(s);

            EXPECT_TRUE(box.takesEffect(Relay(s, box.request)));
        }
    }
}

// "Connect through proxy chain" on the proxy page, and the chain box of its
// advanced dialog, send the traffic through proxies whatever the privacy
// switch was; left clear, they leave the route as it was.
TEST_F(ChoicesReachTrafficTest, ChainChosenInTheWizardRoutesThroughProxies) {
    for (const Start& start : kStarts) {
        for (const bool chain : {true, false}) {
            SCOPED_TRACE(std::string(chain ? "chain" : "no chain") + " over " + start.name);
            CSettings before;
            start.prepare(before);
            // When the chain box is clear, whether the start already shields the address decides
            // the expected route.
            const bool shielded = before.getPrivacySettings()->mEnableIPShielding != 0;

            CSettings page = before;
            CWizProxyModel proxy;
            proxy.Load(page);
            proxy.SetChainBox(chain);
            // The port given is the page's own loaded value, so only the chain flag changes.
            ASSERT_TRUE(proxy.Store(page, std::to_string(proxy.Port())));
            // The route must have proxies when the chain was chosen or shielding was already on.
            EXPECT_EQ(Hops(page) > 0, chain || shielded);

            CSettings dialog = before;
            // The dialog opens with the chain flag, and Ok with length 2 and timer 10 must be
            // accepted.
            CWizAdvProxyModel advanced(dialog, chain ? 1 : 0);
            ASSERT_TRUE(advanced.Ok(dialog, "2", "10").has_value());
            EXPECT_EQ(Hops(dialog) > 0, chain || shielded);
        }
    }
}

// With every box cleared except those that store nothing, the stores must leave both filtration
// switches as they were, off or on.
TEST_F(ChoicesReachTrafficTest, PagesWithEveryBoxClearedLeaveTheFiltrationSwitchesAsTheyWere) {
    for (const bool on : {false, true}) {
        CSettings s;
        s.getFiltrationSettings()->mInFiltration.setEnable(on);
        s.getFiltrationSettings()->mOutFiltration.SetEnable(on ? 1 : 0);
        CWizFiltrationModel filtration;
        CWizProtectionModel protection;
        for (CWizBoxTable* table : {&filtration.Boxes(), &protection.Boxes()}) {
            for (const SBoxRow& row : table->Rows()) table->SetChecked(row.box, false);
        }
        // The boxes stored nowhere switch nothing on.
        filtration.Boxes().SetChecked(filtration::kHideTitle, true);
        protection.Boxes().SetChecked(protection::kBrowserShielding, true);
        protection.Boxes().SetChecked(protection::kUnsafeCookies, true);
        filtration.Store(s);
        protection.Store(s);
        // Incoming and outgoing switches are compared separately, since one is a bool and the
        // other an int.
        EXPECT_EQ(s.getFiltrationSettings()->mInFiltration.getEnable(), on);
        EXPECT_EQ(s.getFiltrationSettings()->mOutFiltration.IsEnable(), on ? 1 : 0);
    }
}

}  // namespace
}  // namespace wizard
