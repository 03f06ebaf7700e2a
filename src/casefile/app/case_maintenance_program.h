#pragma once
// VBTX007, case maintenance: adds documents to the selected case and removes them, shows and
// prints the document listing, runs the indexing run into the master case index, selects,
// establishes and eliminates cases, and runs the set-up utility and the user's shell. It
// chains back to the selection menu, and restarts itself after an error.

#include <memory>
#include <string_view>

#include "indexer/indexer.h"
#include "selection/program.h"

namespace vbtx {

// What a test puts in place of the real world: faults in the indexer's merges (a full disk,
// a broken file).
struct CaseMaintenanceOptions {
  IndexerFaultHook indexer_fault_hook;
};

class CaseMaintenanceProgram final : public Program {
 public:
  CaseMaintenanceProgram() = default;
  explicit CaseMaintenanceProgram(CaseMaintenanceOptions options) : options_(std::move(options)) {}
  std::string_view name() const override { return program_name::case_maintenance; }
  Chain run(Session& session) override;

 private:
  CaseMaintenanceOptions options_;
};

std::unique_ptr<Program> make_case_maintenance_program();

}  // namespace vbtx
