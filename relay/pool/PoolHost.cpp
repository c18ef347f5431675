/*
 * Keeps the installed host in an atomic pointer and hands out the idle host while none is
 * installed, so GetPoolHost always gives a reference. The release store and acquire load let a
 * thread that sees the pointer also see the host's setup.
 */
#include <atomic>

#include "platform/InternetConnection.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/IPoolHost.h"

namespace {

class CIdlePoolHost final : public IPoolHost {
public:
    CPrivacySettings GetPrivacySettings() override { return CPrivacySettings(); }
    bool GetMixChain() override { return true; }
    bool GetUsePrivateProxies() override { return false; }
    bool IsShuttingDown() override { return false; }
    bool IsHunterRunning() override { return false; }
    void StartHunterWithAnalysis() override {}
    // Returning drops the argument, which frees the proxy.
    bool PostAddProxy(std::unique_ptr<CProxy>) override { return false; }
    void SetListenerType(eProxyType) override {}
    bool IsNetworkConnected() override { return platform::HasInternetConnection(); }
};

CIdlePoolHost gIdleHost;
std::atomic<IPoolHost*> gHost{nullptr};

}  // namespace

void SetPoolHost(IPoolHost* host) { gHost.store(host, std::memory_order_release); }

IPoolHost& GetPoolHost() {
    IPoolHost* host = gHost.load(std::memory_order_acquire);
    return host ? *host : gIdleHost;
}
