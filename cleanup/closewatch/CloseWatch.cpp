#include "cleanup/closewatch/CloseWatch.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "cleanup/closewatch/CloseWatchRecord.h"
#include "cleanup/closewatch/ShellHook.h"
#include "platform/TopWindowWatch.h"

namespace {

// Registered when the library is loaded, as every process that maps it
// needs the number.
const platform::UINT WM_LASTBROWSERCLOSED = platform::RegisterWindowMessage(kLastBrowserClosedName);

platform::DWORD CurrentProcess() { return static_cast<platform::DWORD>(::getpid()); }

std::mutex g_hookLock;

// The watch this process armed and the record it holds. A process that ends
// while armed gives the record up on its way out: left behind, the record
// would name a process id the system may hand to another program, which
// would then seem to hold it and refuse every later arming.
class ArmedWatch {
public:
    ArmedWatch() = default;
    ArmedWatch(const ArmedWatch&) = delete;
    ArmedWatch& operator=(const ArmedWatch&) = delete;
    ~ArmedWatch() {
        const std::lock_guard lock(g_hookLock);
        Disarm();
    }

    bool IsArmed() const { return mWatch != nullptr; }
    void Arm(std::unique_ptr<platform::TopWindowWatch> watch, CloseWatchRecord record) {
        mWatch = std::move(watch);
        mRecord.emplace(std::move(record));
    }
    // Stops the watch's thread before the record is given up.
    void Disarm() {
        mWatch.reset();
        if (mRecord) mRecord->Release(CurrentProcess());
        mRecord.reset();
    }

private:
    std::unique_ptr<platform::TopWindowWatch> mWatch;
    std::optional<CloseWatchRecord> mRecord;
};

ArmedWatch g_hook;

}  // namespace

extern "C" bool SetHook(platform::HWND notify) {
    if (!notify) return false;
    const std::lock_guard lock(g_hookLock);
    auto record = CloseWatchRecord::Open();
    if (!record || !record->Reserve(CurrentProcess())) return false;
    // The hook procedure changes the record through a mapping of its own.
    auto hookRecord = CloseWatchRecord::Open();
    auto watch = hookRecord ? platform::TopWindowWatch::Open() : nullptr;
    if (!watch) {
        record->Release(CurrentProcess());
        return false;
    }
    // Frames open now count as if they had opened under the watch, so that
    // closing them is counted down to the last one.
    const auto& open = watch->InitialClasses();
    record->SeedFrames(static_cast<std::int32_t>(std::count(open.begin(), open.end(), kBrowserFrameClass)));
    record->Publish(notify);
    auto hook = std::make_shared<ShellHook>(std::move(*hookRecord), WM_LASTBROWSERCLOSED,
                                            [bell = watch.get()] { bell->Bell(); });
    watch->Start([hook](platform::TopWindowWatch::Change change, std::string_view className) {
        hook->ShellHookProc(change == platform::TopWindowWatch::Change::Created ? HSHELL_WINDOWCREATED
                                                                                : HSHELL_WINDOWDESTROYED,
                            className);
    });
    g_hook.Arm(std::move(watch), std::move(*record));
    return true;
}

extern "C" bool ClearHook(platform::HWND notify) {
    if (!notify) return false;
    const std::lock_guard lock(g_hookLock);
    auto record = CloseWatchRecord::Open();
    if (!record || !g_hook.IsArmed() || record->owner() != CurrentProcess() || record->hNotifyWnd() != notify)
        return false;
    g_hook.Disarm();
    return true;
}
