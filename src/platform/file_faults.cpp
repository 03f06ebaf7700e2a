/*
 * Gives tests a handle on the process-wide fault state: constructing it arms that state through
 * begin(), and the queries and roll-back calls pass straight through. The handle itself holds only
 * whether it owns the injection.
 */
#include "platform/file_faults.h"

#include "platform/file_fault_state.h"

namespace vbtx {

namespace {
file_fault_state::Effect state_effect(FaultInjection::Effect effect) {
  switch (effect) {
    case FaultInjection::Effect::error: return file_fault_state::Effect::error;
    case FaultInjection::Effect::crash: return file_fault_state::Effect::crash;
    case FaultInjection::Effect::none: break;
  }
  return file_fault_state::Effect::none;
}
}  // namespace

FaultInjection::FaultInjection(long k, Effect effect, int error) : owner_(true) {
  file_fault_state::begin(k, state_effect(effect), error);
}

// The source gives up ownership, so destroying it does not end the injection that now belongs to
// the new object.
FaultInjection::FaultInjection(FaultInjection&& other) noexcept : owner_(other.owner_) { other.owner_ = false; }

FaultInjection::~FaultInjection() { end(); }

long FaultInjection::calls() const { return file_fault_state::calls(); }

bool FaultInjection::fired() const { return file_fault_state::fired(); }

void FaultInjection::lose_unsynced_data() { file_fault_state::lose_unsynced_data(false); }

void FaultInjection::lose_unsynced_data_but_the_latest_names() { file_fault_state::lose_unsynced_data(true); }

void FaultInjection::end() {
  if (owner_) file_fault_state::end();
  owner_ = false;
}

}  // namespace vbtx
