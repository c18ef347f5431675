/*
 * Each command override appends its step's name to the shared log through Note and, only when
 * passThrough_ is set, then calls CEngineControl's own method, so the log keeps the order in which
 * the host drove the engine. Without pass-through, nothing reaches an engine: the queries
 * IsRunning, IsShuttingDown, ProxyServer, EngineSettings and BallonText answer from the public
 * fields settings, ballonText and live or from the local shutting-down flag, and they log nothing.
 * Tests read that log, for instance to compare the exit steps with an expected list.
 */
#include "RecordingEngine.h"

#include "relay/engine/CProxyServer.h"

namespace coretest {

// Without pass-through this always answers true, so the host's start-up goes on past engine
// creation; with it, the real engine's result decides.
bool RecordingEngine::InitEngine() {
    Note("InitEngine");
    return !passThrough_ || CEngineControl::InitEngine();
}

// Same rule as InitEngine: true unless pass-through is on and the real call fails.
bool RecordingEngine::CreateServerThread() {
    Note("CreateServerThread");
    return !passThrough_ || CEngineControl::CreateServerThread();
}

void RecordingEngine::SetAnalyzerOnlyHttp(bool onlyHttp) {
    Note(onlyHttp ? "SetAnalyzerOnlyHttp(true)" : "SetAnalyzerOnlyHttp(false)");
    if (passThrough_) CEngineControl::SetAnalyzerOnlyHttp(onlyHttp);
}

void RecordingEngine::AttachView(platform::HWND view) {
    Note("AttachView");
    if (passThrough_) CEngineControl::AttachView(view);
}

void RecordingEngine::DettachView() {
    Note("DettachView");
    if (passThrough_) CEngineControl::DettachView();
}

void RecordingEngine::StartServer() {
    Note("StartServer");
    if (passThrough_) CEngineControl::StartServer();
}

void RecordingEngine::StopServer() {
    Note("StopServer");
    if (passThrough_) CEngineControl::StopServer();
}

// Always false without pass-through, so the host never sees a running engine; it logs nothing,
// being a query.
bool RecordingEngine::IsRunning() const { return passThrough_ && CEngineControl::IsRunning(); }

void RecordingEngine::SetShuttingDown(bool shuttingDown) {
    Note(shuttingDown ? "SetShuttingDown(true)" : "SetShuttingDown(false)");
    // The flag is stored in both modes but read only without pass-through, where IsShuttingDown
    // answers from it.
    shuttingDown_ = shuttingDown;
    if (passThrough_) CEngineControl::SetShuttingDown(shuttingDown);
}

bool RecordingEngine::IsShuttingDown() const {
    return passThrough_ ? CEngineControl::IsShuttingDown() : shuttingDown_;
}

void RecordingEngine::StopAnalyzer() {
    Note("StopAnalyzer");
    if (passThrough_) CEngineControl::StopAnalyzer();
}

void RecordingEngine::StopHunter() {
    Note("StopHunter");
    if (passThrough_) CEngineControl::StopHunter();
}

void RecordingEngine::StopAnalyzingPrivateList() {
    Note("StopAnalyzingPrivateList");
    if (passThrough_) CEngineControl::StopAnalyzingPrivateList();
}

void RecordingEngine::PostQuitToServerThread() {
    Note("PostQuitToServerThread");
    if (passThrough_) CEngineControl::PostQuitToServerThread();
}

void RecordingEngine::PostQuitToUtilThread() {
    Note("PostQuitToUtilThread");
    if (passThrough_) CEngineControl::PostQuitToUtilThread();
}

void RecordingEngine::WaitForServerThread() {
    Note("WaitForServerThread");
    if (passThrough_) CEngineControl::WaitForServerThread();
}

void RecordingEngine::WaitForUtilThread() {
    Note("WaitForUtilThread");
    if (passThrough_) CEngineControl::WaitForUtilThread();
}

void RecordingEngine::ExitEngine() {
    Note("ExitEngine");
    if (passThrough_) CEngineControl::ExitEngine();
}

// With live false this answers nullptr. With live true the first call makes one CProxyServer and
// every later call returns the same pointer; server_ is mutable so this const query can keep it.
CProxyServer* RecordingEngine::ProxyServer() const {
    if (passThrough_) return CEngineControl::ProxyServer();
    if (!live) return nullptr;
    if (!server_) server_ = std::make_shared<CProxyServer>();
    return server_.get();
}

CSettings RecordingEngine::EngineSettings() const {
    return passThrough_ ? CEngineControl::EngineSettings() : settings;
}

std::string RecordingEngine::BallonText() const {
    return passThrough_ ? CEngineControl::BallonText() : ballonText;
}

// The applied settings are stored before forwarding, so EngineSettings without pass-through
// answers the last settings applied, not only what the test put in settings.
bool RecordingEngine::ApplySettings(CSettings& applied) {
    Note("ApplySettings");
    settings = applied;
    if (passThrough_) return CEngineControl::ApplySettings(applied);
    return true;
}

void RecordingEngine::HandleSettingsChange() {
    Note("HandleSettingsChange");
    if (passThrough_) CEngineControl::HandleSettingsChange();
}

void RecordingEngine::SendProxyStatusChange(unsigned state) {
    // The state number is written into the entry, so a call with 2 logs
    // "SendProxyStatusChange(2)".
    Note("SendProxyStatusChange(" + std::to_string(state) + ")");
    if (passThrough_) CEngineControl::SendProxyStatusChange(state);
}

void RecordingEngine::RestoreConfiguration() {
    Note("RestoreConfiguration");
    if (passThrough_) CEngineControl::RestoreConfiguration();
}

void RecordingEngine::SetToIE() {
    Note("SetToIE");
    if (passThrough_) CEngineControl::SetToIE();
}

}  // namespace coretest
