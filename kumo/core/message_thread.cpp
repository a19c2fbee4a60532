#include "kumo/core/message_thread.h"

#include "kumo/core/api_lock.h"
#include "kumo/core/bodies.h"
#include "kumo/core/system_record.h"
#include "kumo/platform/sync.h"

namespace kumo {

namespace {

constexpr uint32_t kPumpIntervalMillis = 17;

// Ends the wait between two pumps early.
platform::Event* PumpWake() {
  static platform::Event* const wake = platform::CreateEvent();
  return wake;
}

}  // namespace

void RunMessageThread(int (*pump)()) {
  SystemRecord& system = System();
  platform::ResetEvent(PumpWake());  // what an earlier run's end left
  while (system.quitRequested.load() == 0) {
    if (!ApiEnterUnlessQuit()) break;
    const int result = pump();
    ApiLeaveWithoutYield();
    if (result == -1) break;
    if (platform::WaitEventFor(PumpWake(), kPumpIntervalMillis)) platform::ResetEvent(PumpWake());
  }
  ApiWithdraw();
  system.messageThreadEnded.store(1);
}

void MessageThreadEntry(void*) { RunMessageThread(ProcessMessageBody); }

void WakeMessageThread() {
  platform::SignalEvent(PumpWake());
  ApiWakeWaiters();  // it may be queued for the lock
}

}  // namespace kumo
