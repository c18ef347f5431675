/*
 * Tests CFilterSwitch, the object that turns the out-filter, in-filter and privacy switches on and
 * off from outside the pages. Each operation must change both the engine's static settings and the
 * host's copy, write the change to the registry, apply once, and post its notice only to its own
 * page's window. One suite-wide host is reset by SetUp, and Prepare sets each switch the opposite
 * way first, so every check sees a real change. A further case shows that nothing happens without
 * a live engine, and another that privacy off and on keeps a stored chain length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "FakeEngineHost.h"
#include "panel/automation/CFilterSwitch.h"
#include "relay/engine/CBaseServer.h"
#include "settings/CSettings.h"
#include "support/TempRoot.h"

namespace {

using autotest::RecordingHost;
using autotest::RecordingWindow;

enum Page { kOut, kIn, kPrivacy };

bool IsOn(const CSettings& settings, Page page) {
    switch (page) {
    // The three switches are stored differently: the out filter as an int read through IsEnable,
    // the in filter as a bool, and privacy as an int flag.
    case kOut: return settings.getFiltrationSettings()->mOutFiltration.IsEnable() > 0;
    case kIn: return settings.getFiltrationSettings()->mInFiltration.getEnable();
    case kPrivacy: return settings.getPrivacySettings()->mEnableIPShielding != 0;
    }
    return false;
}

void Set(CSettings& settings, Page page, bool on) {
    switch (page) {
    case kOut: settings.getFiltrationSettings()->mOutFiltration.SetEnable(on ? 1 : 0); break;
    case kIn: settings.getFiltrationSettings()->mInFiltration.setEnable(on); break;
    case kPrivacy: settings.getPrivacySettings()->mEnableIPShielding = on ? 1 : 0; break;
    }
}

CSettings EngineSettings() {
    // The engine's settings are a shared static, so they are copied under its lock.
    std::lock_guard lock(CBaseServer::mSettingsCS);
    return CBaseServer::mSettings;
}

CSettings StoredSettings() {
    CSettings stored;
    // A fresh object read from the registry shows what the switch actually wrote.
    stored.QueryRegistry();
    return stored;
}

struct SwitchCase {
    const char* name;
    bool (CFilterSwitch::*operation)();
    Page page;
    bool on;
    platform::UINT notice;
};

// Each row gives the operation, its page, the state it must leave, and the notice its page's
// window must receive.
const SwitchCase kCases[] = {
    {"StartOutFilter", &CFilterSwitch::StartOutFilter, kOut, true, 0x8C1},
    {"StopOutFilter", &CFilterSwitch::StopOutFilter, kOut, false, 0x8C2},
    {"StartInFilter", &CFilterSwitch::StartInFilter, kIn, true, 0x8BF},
    {"StopInFilter", &CFilterSwitch::StopInFilter, kIn, false, 0x8C0},
    {"StartPrivacy", &CFilterSwitch::StartPrivacy, kPrivacy, true, 0x8C3},
    {"StopPrivacy", &CFilterSwitch::StopPrivacy, kPrivacy, false, 0x8C4},
};

class FilterSwitchTest : public autotest::SuiteHostTest {
protected:
    void SetUp() override {
        autotest::ResetEngineSettings();
        host_->GetSettings() = CSettings();
        host_->applied = 0;
        host_->engine.live = true;
        CFilterSwitch& sw = host_->GetFilterSwitch();
        // The windows are cleared so that no case posts to a window left over from an earlier
        // case.
        sw.SetOutFilterWnd(nullptr);
        sw.SetInFilterWnd(nullptr);
        sw.SetPrivacyWnd(nullptr);
    }

    // Both settings objects start with the page's switch the other way.
    static void Prepare(const SwitchCase& c) {
        CSettings engine = EngineSettings();
        Set(engine, c.page, !c.on);
        {
            std::lock_guard lock(CBaseServer::mSettingsCS);
            CBaseServer::mSettings = engine;
        }
        Set(host_->GetSettings(), c.page, !c.on);
    }
};

TEST_F(FilterSwitchTest, EachSwitchTellsItsPageChangesBothCopiesWritesAndApplies) {
    for (const SwitchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // SetUp is run again for each table row, because the fixture calls it only once per
        // TEST_F.
        SetUp();
        Prepare(c);
        // The windows are made inside the loop, so each row records its own messages and destroys
        // its windows at the end.
        RecordingWindow out, in, privacy;
        CFilterSwitch& sw = host_->GetFilterSwitch();
        sw.SetOutFilterWnd(out.hwnd());
        sw.SetInFilterWnd(in.hwnd());
        sw.SetPrivacyWnd(privacy.hwnd());

        EXPECT_TRUE((sw.*c.operation)());

        const std::vector<platform::UINT> told{c.notice};
        // The notice goes only to the operated page's window; the other two windows must stay
        // empty.
        EXPECT_EQ(c.page == kOut ? told : std::vector<platform::UINT>{}, out.messages);
        EXPECT_EQ(c.page == kIn ? told : std::vector<platform::UINT>{}, in.messages);
        EXPECT_EQ(c.page == kPrivacy ? told : std::vector<platform::UINT>{}, privacy.messages);
        EXPECT_EQ(c.on, IsOn(EngineSettings(), c.page));
        EXPECT_EQ(c.on, IsOn(host_->GetSettings(), c.page));
        EXPECT_EQ(c.on, IsOn(StoredSettings(), c.page));
        // The host counter was reset by SetUp, so exactly one apply per operation is expected.
        EXPECT_EQ(1, host_->applied);
    }
}

TEST_F(FilterSwitchTest, SwitchWithoutItsPageStillChangesWritesAndApplies) {
    const SwitchCase& stopIn = kCases[3];
    Prepare(stopIn);
    RecordingWindow gone;
    const platform::HWND dead = gone.hwnd();
    // The handle is destroyed before it is registered, so the switch must go on to change, write
    // and apply even though its notice has no page to reach.
    platform::DestroyWindow(dead);
    host_->GetFilterSwitch().SetInFilterWnd(dead);

    host_->GetFilterSwitch().StopInFilter();

    EXPECT_TRUE(gone.messages.empty());
    EXPECT_FALSE(IsOn(EngineSettings(), kIn));
    EXPECT_FALSE(IsOn(host_->GetSettings(), kIn));
    EXPECT_FALSE(IsOn(StoredSettings(), kIn));
    EXPECT_EQ(1, host_->applied);
}

// The engine loads its chain configuration from its settings on every
// apply; privacy switched off and on again from outside keeps the user's
// chain of three hops instead of coming back as a chain of none.
TEST_F(FilterSwitchTest, PrivacyOffAndOnAgainKeepsTheChainLength) {
    // Stands in for the engine reloading its chain configuration from its settings, as it does on
    // each apply.
    const auto engineTakesItsSettings = [] {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        CBaseServer::mChainSettings = CBaseServer::mSettings;
    };
    CSettings chain = EngineSettings();
    CPrivacySettings& privacy = *chain.getPrivacySettings();
    privacy.mEnableIPShielding = 1;
    privacy.mEnableProxyChain = 1;
    privacy.mChainLength = 3;
    {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        CBaseServer::mSettings = chain;
    }
    host_->GetSettings() = chain;
    engineTakesItsSettings();

    host_->GetFilterSwitch().StopPrivacy();
    engineTakesItsSettings();
    host_->GetFilterSwitch().StartPrivacy();
    engineTakesItsSettings();

    // The length of three must survive in the engine, the registry, the host copy and the engine's
    // reloaded chain settings.
    EXPECT_EQ(3u, EngineSettings().getPrivacySettings()->mChainLength);
    EXPECT_EQ(3u, StoredSettings().getPrivacySettings()->mChainLength);
    EXPECT_EQ(3u, host_->GetSettings().getPrivacySettings()->mChainLength);
    EXPECT_EQ(3, CBaseServer::mChainSettings.getStoredChainLength());
}

TEST_F(FilterSwitchTest, SwitchesDoNothingWithoutALiveEngine) {
    // The engine drops its proxy-server object, so ProxyServer returns null.
    host_->engine.live = false;
    for (const SwitchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Prepare(c);
        RecordingWindow out, in, privacy;
        CFilterSwitch& sw = host_->GetFilterSwitch();
        sw.SetOutFilterWnd(out.hwnd());
        sw.SetInFilterWnd(in.hwnd());
        sw.SetPrivacyWnd(privacy.hwnd());

        // The operation still reports success even though it does nothing.
        EXPECT_TRUE((sw.*c.operation)());

        EXPECT_TRUE(out.messages.empty() && in.messages.empty() && privacy.messages.empty());
        EXPECT_EQ(!c.on, IsOn(EngineSettings(), c.page));
        EXPECT_EQ(!c.on, IsOn(host_->GetSettings(), c.page));
    }
    // SetUp is not rerun inside this loop, so the counter covers all six operations; none of them
    // applied.
    EXPECT_EQ(0, host_->applied);
}

}  // namespace
