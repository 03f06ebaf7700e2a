#pragma once
// Fault injection for the platform file layer, in the manner of the fault-injecting file
// layers of SQLite's and leveldb's tests. Every call of file_calls.h that changes a file or a
// folder (create, write, truncate, sync, rename, remove) is numbered from 1 while an injection
// is active. A test can
//  - count the calls an operation makes (`FaultInjection::count_calls`);
//  - make the Kth call fail with an errno value, as a full disk or an I/O error would
//    (`FaultInjection::fail_at`); only that call fails, the program goes on with its own error
//    handling;
//  - stop the program at the Kth call (`FaultInjection::crash_at`): that call does nothing and
//    throws `InjectedCrash`, and every later changing call does nothing and fails with EIO, as
//    if the process had been killed there and its destructors and handlers never ran. The test
//    then calls `lose_unsynced_data()`, which puts back every change that was not yet durable:
//    the content of each file written since its last fdatasync, and the names created, renamed
//    or removed in a folder since that folder was last synced. What is left is what a power
//    cut at that point could leave on the disk.
//
// While an injection is active the journal alone decides what is durable: the host's fdatasync
// and folder fsync are not called. Only one injection is active at a time (the state is
// process-wide); the destructor ends it.

#include <cerrno>

namespace vbtx {

// A simulated crash. It is not a std::exception, so that no handler of the programs that
// recovers from errors takes it for one.
struct InjectedCrash {
  long call = 0;
};

class FaultInjection {
 public:
  enum class Effect { none, error, crash };

  static FaultInjection count_calls() { return FaultInjection(0, Effect::none, 0); }
  static FaultInjection fail_at(long k, int error = ENOSPC) { return FaultInjection(k, Effect::error, error); }
  static FaultInjection crash_at(long k) { return FaultInjection(k, Effect::crash, 0); }

  FaultInjection(FaultInjection&& other) noexcept;
  FaultInjection& operator=(FaultInjection&&) = delete;
  FaultInjection(const FaultInjection&) = delete;
  ~FaultInjection();

  // Changing calls made since the injection began, the faulty one included.
  long calls() const;
  // True once the armed call has been reached.
  bool fired() const;
  // Puts back what was not durable at the crash (or now, if there was none) and ends the
  // crashed state, so that the test can run the program again on what is left.
  void lose_unsynced_data();
  // The same, but the latest name created, renamed or removed in each folder since its last
  // sync reaches the disk while the earlier ones are put back: a file system writes a folder's
  // changed blocks in any order, so a name change that was not synced may land without the
  // ones made before it. A program whose last rename is meant to follow the others (a file
  // that completes a set) must sync the folder between them.
  void lose_unsynced_data_but_the_latest_names();
  // Ends the injection early; the changes made stay as they are.
  void end();

 private:
  FaultInjection(long k, Effect effect, int error);
  bool owner_ = false;
};

}  // namespace vbtx
