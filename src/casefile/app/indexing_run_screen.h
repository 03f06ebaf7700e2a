#pragma once
// The indexing run screen of case maintenance (F4): the notice and its question, then the line
// of each document while the indexer merges it into the master case index, and the message of
// an indexer failure. The master index channels are open again however the run ends.

namespace vbtx {

class CaseMaintenance;

class IndexingRunScreen {
 public:
  explicit IndexingRunScreen(CaseMaintenance& program);

  // Shows the notice, asks whether to go on and runs the indexer on a yes.
  void run();
  void draw();

 private:
  CaseMaintenance& program_;
};

}  // namespace vbtx
