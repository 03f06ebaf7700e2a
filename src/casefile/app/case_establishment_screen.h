#pragma once
// The case establishment screen of case maintenance (F6, and from the start without a usable
// case): the case ID with its tests, the case title, and the new case file, which becomes the
// selected case.

namespace vbtx {

class CaseMaintenance;

class CaseEstablishmentScreen {
 public:
  explicit CaseEstablishmentScreen(CaseMaintenance& program);

  // Runs until a case is established or Esc at the case ID. Returns false when that Esc was
  // meant to leave the suite: `without_case`, the establishment reached because no case could
  // be opened.
  bool run(bool without_case = false);

 private:
  CaseMaintenance& program_;
};

}  // namespace vbtx
