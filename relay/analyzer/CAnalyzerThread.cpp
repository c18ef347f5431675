/*
 * Runs one pass of the stored-proxy analysis on a worker thread. Run fetches the work list from
 * the pool's database and hands each row to AnalyzeRow, which checks it with the verifier and
 * stores the result in both the bridge and the pool. Stopping is shared through two flags, the
 * thread's and the bridge's. m_StopCS keeps Run's clearing of the bridge flag from undoing a stop
 * that Cleanup has just set.
 */
#include "relay/analyzer/CAnalyzerThread.h"

#include <cstdint>
#include <exception>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Time.h"
#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyMap.h"
#include "relay/pool/IPoolHost.h"

namespace {
// An exception's text is cut to this many characters before it is shown in a message box.
constexpr std::size_t kMaxErrorText = 299;
constexpr char kNoConnection[] = "No Internet Connection found!";
}

CAnalyzerThread::CAnalyzerThread(CProxyMap& pool) : m_Pool(pool), m_Verifyer(&m_Config, &pool) {}

CAnalyzerThread::~CAnalyzerThread() { CAnalyzerThread::Stop(); }

// Sets everything a stop needs without waiting for the thread. Abort shuts the verifier's socket
// down, so a check blocked on it wakes now.
void CAnalyzerThread::Cleanup() {
    std::lock_guard lock(m_StopCS);
    m_Finished.Set();
    m_Config.GetProxyConfig().setShouldStop(true);
    SetShouldStop(true);
    m_Verifyer.Abort();
}

bool CAnalyzerThread::Stop() {
    Cleanup();
    return CThread::Stop();
}

void CAnalyzerThread::Reset() { m_Config.GetProxyConfig().Reset(); }

bool CAnalyzerThread::Stopping() const {
    return ShouldStop() || m_Config.GetProxyConfig().getShouldStop();
}

platform::DWORD CAnalyzerThread::Run() {
    CProxyConfig& bridge = m_Config.GetProxyConfig();
    {
        // A stop asked for before this run got here stays asked for.
        std::lock_guard lock(m_StopCS);
        // Only a run with no thread stop pending clears the finished event and the bridge flag.
        // Otherwise the earlier stop stays in force and the loop below checks no rows.
        if (!ShouldStop()) {
            m_Finished.Reset();
            bridge.setShouldStop(false);
        }
    }
    bridge.AddToLog("Analysis Operation Begin");
    try {
        CDatasetTranslator rows(true);
        if (!m_Pool.GetAnalyzerWorkList(rows)) {
            bridge.AddToLog(m_Pool.GetDatabase().getLastError().c_str());
            bridge.AddToLog("Try again later!");
        } else {
            // A false row means there is no network, so the rest of the list is left for a later
            // run.
            for (int i = 0; i < rows.GetRowCount() && !Stopping(); ++i) {
                if (!AnalyzeRow(rows.GetRow(i), rows.GetColumnCount())) {
                    bridge.AddToLog(kNoConnection);
                    bridge.AddToLog("Try again later!");
                    break;
                }
            }
        }
        if (bridge.getShouldStop()) {
            bridge.AddToLog("User Stopped Analysis Operation..");
            m_Verifyer.CloseSocket();
            SetShouldStop(true);
            // The thrown bool only jumps to the handler below, which logs the user's stop. Both
            // paths then send the end message and set the finished event.
            throw false;
        }
    } catch (bool) {
        bridge.AddToLog("Analysis Operation Stopped By User!");
    }
    bridge.SendEndProcessMsg();
    bridge.AddToLog("Analysis Operation End");
    m_Finished.Set();
    // Both flags stay set after a run, so Stopping answers true until the next Run clears them.
    bridge.setShouldStop(true);
    SetShouldStop(true);
    m_Verifyer.CloseSocket();
    return 0;
}

// Returns true to go on with the next row. It returns false only when a failed check found no
// network, which ends the run.
bool CAnalyzerThread::AnalyzeRow(const char* const* row, int columns) {
    CProxy proxy;
    proxy.Read(row, columns);
    if (Stopping()) return true;
    try {
        const std::uint64_t sleepMark = platform::SuspendedMs();
        const bool passed = m_Verifyer.CheckProxy(&proxy, PROXY_TYPE_UNKNOWN);
        // A check cut short by a stop says nothing about the proxy: its
        // stored row stays as it was. Neither does one whose connection
        // died with a sleep of the machine, nor one that failed for want
        // of a network, nor would any later one.
        if (m_Config.GetProxyConfig().getShouldStop()) return true;
        if (!passed && platform::SuspendedSince(sleepMark)) return true;
        if (!passed && !GetPoolHost().IsNetworkConnected()) return false;
        m_Config.GetProxyConfig().AddProxy(proxy);
        m_Pool.IAddProxy(proxy);
        // Every row checked to the end is stored again; a failed one carries the rank -1 that
        // FullCheck gave it. Only a proxy that passed reaches the public lists.
        if (passed) m_Pool.AddPublicProxy(proxy);
    } catch (const std::exception& error) {
        platform::MessageBox(platform::HWND(), std::string(error.what()).substr(0, kMaxErrorText), "",
                             platform::MB_OK);
    }
    return true;
}
