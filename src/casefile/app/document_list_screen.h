#pragma once
// The document list screen of case maintenance: pages of twenty documents of the case with the
// page keys and GoTo; for a removal (F2) with the pointer and the removal of the document under
// it, for the display (F3) with the printing of the listing on F7.

#include <vector>

namespace vbtx {

class CaseMaintenance;

class DocumentListScreen {
 public:
  // `remove`: the list of F2, which removes documents; otherwise the list of F3.
  DocumentListScreen(CaseMaintenance& program, bool remove);

  // Runs the list from its first page until F10 (or, on the display, the printing).
  void run();
  void draw();

 private:
  void draw_page();
  void draw_pointer();
  bool remove_under_pointer();

  CaseMaintenance& program_;
  bool remove_;
  int page_ = 0;
  int pointer_ = 1;
  // The serials of the documents on the page as it was drawn, row by row (0 on a row without
  // a document): the document a removal takes is the one the user saw.
  std::vector<int> shown_serials_;
};

}  // namespace vbtx
