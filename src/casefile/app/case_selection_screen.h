#pragma once
// The case selection screen of case maintenance (F5, and from the start without a usable
// case): the pick-list of the case files; the case picked, when its files are there and free,
// becomes the selected case, with the selection emptied and the master index opened again.

namespace vbtx {

class CaseMaintenance;

class CaseSelectionScreen {
 public:
  explicit CaseSelectionScreen(CaseMaintenance& program);

  // Runs until a case is selected or the pick-list is left without one.
  void run();

 private:
  CaseMaintenance& program_;
};

}  // namespace vbtx
