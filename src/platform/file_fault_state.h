#pragma once
// The process-wide state behind FaultInjection and the journal of changes that are not yet
// durable, shared by file_calls.cpp and file_faults.cpp. Nothing else includes this.

#include <atomic>

namespace vbtx::file_fault_state {

// True while an injection is active; the only thing a file call checks when none is.
extern std::atomic<bool> active;

enum class Effect { none, error, crash };

void begin(long k, Effect effect, int error);
void end();
long calls();
bool fired();
// Replays the journal backwards, putting back every change that is not durable (with
// `keep_latest_names`, all but the latest name change of each folder), then clears the
// crashed state and the journal (the injection stays active and keeps counting).
void lose_unsynced_data(bool keep_latest_names);

}  // namespace vbtx::file_fault_state
