/*
 * Each test here gets one engine of its own. The constructor cuts the process off from the host:
 * toolbar port 0, a forced connected state, and every message box recorded in boxes_ under
 * boxesMutex_. StartEngine builds settings with MakeSettings, applies them, attaches view_ and
 * starts a CProxyServer thread. StopEngine takes these down in the reverse order, and running_
 * makes any call after the first, including the destructor's, do nothing. The destructor undoes
 * the box handler and the connected state only after the engine has stopped.
 */
#include "engine/EngineFixture.h"

#include <cstdlib>
#include <filesystem>

#include "platform/InternetConnection.h"
#include "platform/Wait.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/CProxyServer.h"
#include "relay/engine/CUtilThread.h"
#include "relay/engine/EngineMessages.h"
#include "relay/pool/CThread.h"
#include "rig/Loopback.h"

namespace srvtest {
namespace {

// Run returns 1 at once and does no work. The destructor calls Stop so the thread has ended before
// the object is freed.
class IdlePrivateListAnalysis : public CThread {
public:
    ~IdlePrivateListAnalysis() override { Stop(); }
    platform::DWORD Run() override { return 1; }
};

}  // namespace

EngineTest::EngineTest() {
    // Test programs run side by side: each engine's toolbar channel takes a
    // free port.
    setenv("KAVELIN_TOOLBAR_PORT", "0", 1);
    // The engine blames and analyses proxies only while the machine counts
    // as connected; the tests' peers are on loopback, so whether this
    // machine has a network must not decide what they see.
    platform::internet_test::SetConnectedState(platform::INTERNET_CONNECTION_LAN);
    // Each box is recorded and answered IDOK, so engine code that would wait on a user takes the
    // OK path. The lock is needed because boxes can be raised on engine threads while Boxes()
    // copies the list.
    previousBoxHandler_ = platform::SetMessageBoxHandler(
        [this](platform::HWND, const std::string& text, const std::string& caption, platform::UINT type) {
            std::lock_guard lock(boxesMutex_);
            boxes_.push_back({text, caption, type});
            return platform::IDOK;
        });
}

// StopEngine must run while the box handler and the forced connected state are still in place, so
// the engine's shutdown sees the same conditions as its run.
EngineTest::~EngineTest() {
    StopEngine();
    platform::SetMessageBoxHandler(previousBoxHandler_);
    platform::internet_test::SetConnectedState(std::nullopt);
}

// chain turns on both IP shielding and the proxy chain. adjust runs after the privacy and
// filtration fields but before the CSysConfig block, so it cannot change the auto-configure flags:
// all of them are forced to 0 except mAutoIE.
CSettings EngineTest::MakeSettings(const EngineSettings& settings, std::uint16_t port) {
    CSettings s;
    CPrivacySettings& privacy = *s.getPrivacySettings();
    privacy.mEnableIPShielding = settings.chain ? 1 : 0;
    privacy.mEnableProxyChain = settings.chain ? 1 : 0;
    privacy.mChainLength = static_cast<platform::DWORD>(settings.chainLength);
    privacy.mProxyBestChoice = 0;
    privacy.mListenerPort = port;
    privacy.mListenerType = 2;
    privacy.mUsePrivateProxies = 1;
    s.getFiltrationSettings()->mInFiltration.setEnable(settings.incomingFilter);
    if (settings.adjust) settings.adjust(s);
    CSysConfig& sys = *s.getSysConfig();
    sys.mAutoIE = settings.autoIE ? 1 : 0;
    sys.mAutoNetscape = sys.mAutoYahooIM = sys.mAutoMSN = sys.mAutoWsFTP = sys.mAutoOpera = 0;
    sys.mAutoKaza = sys.mAutoCuteFtp = sys.mAutoMirc = 0;
    return s;
}

void EngineTest::StartEngine(const EngineSettings& settings) {
    // A port of 0 in settings means a free loopback port is taken here. It is kept in port_ for
    // port() and ProxyAddress().
    port_ = settings.port ? settings.port : kvtest::FreeLoopbackPort();
    ASSERT_TRUE(CBaseServer::InitEngine());
    // The analyser is set before the server thread exists, so the first start already finds the
    // one chosen here.
    CBaseServer::m_ProxyPool.SetPrivateListAnalyzer(settings.privateListAnalyzer
                                                        ? settings.privateListAnalyzer()
                                                        : std::make_unique<IdlePrivateListAnalysis>());
    CSettings s = MakeSettings(settings, port_);
    CBaseServer::ApplySettings(s);
    CBaseServer::AttachView(view_.hwnd());
    auto* server = new CProxyServer;
    CBaseServer::mpProxyServer.store(server);
    // If this ASSERT or the one above fails, the function returns before running_ is set, so
    // StopEngine and the destructor skip the shutdown.
    ASSERT_TRUE(server->CreateThread());
    // The thread handle is copied before StartServer so StopEngine can wait on it without reading
    // mpProxyServer.
    serverThread_ = server->thread();
    running_ = true;
    server->StartServer();
}

void EngineTest::StartRunningEngine(const EngineSettings& settings) {
    StartEngine(settings);
    ASSERT_TRUE(view_.WaitFor(WM_RELAY_SERVER_RUNNING, 1, kEngineLimit));
}

void EngineTest::StopEngine() {
    // The order matters. m_bShuttingDown is set before the posts. The stop is queued ahead of
    // WM_QUIT so the listener ends before the message loop does. The server thread and
    // CUtilThread::mStopped are each waited for up to 20 s before the view is detached and the
    // engine exits.
    if (!running_) return;
    running_ = false;
    CProxyServer::m_bShuttingDown.store(true);
    CProxyServer::PostToThread(WM_RELAY_STOP_SERVER, 0, 0);
    CProxyServer::PostToThread(platform::WM_QUIT, 0, 0);
    EXPECT_TRUE(serverThread_.Wait(20000));
    EXPECT_EQ(platform::WaitForSingleObject(CUtilThread::mStopped, 20000), platform::WAIT_OBJECT_0);
    CBaseServer::DettachView();
    CBaseServer::ExitEngine();
}

std::string EngineTest::ProxyAddress() const { return kvtest::LoopbackAddress(port_); }

std::vector<RecordedBox> EngineTest::Boxes() const {
    std::lock_guard lock(boxesMutex_);
    return boxes_;
}

int EngineTest::OpenDescriptors() {
    int count = 0;
    // The count only means something when compared with another count taken the same way, because
    // the directory walk itself opens a descriptor.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace srvtest
