#pragma once
// The add-document screen of case maintenance (F1): the ID and volume fields, the full-text
// directory of F9, the file test, the document information with its corrections written back
// into the .X file, the duplicate test, the sorted insert and the annotation file.

#include <string>

namespace vbtx {

class CaseMaintenance;

class AddDocumentScreen {
 public:
  explicit AddDocumentScreen(CaseMaintenance& program);

  // Runs until a document is added or Esc at the ID leads back to the menu.
  void run();
  // The ID and volume fields, their rules and the message line.
  void draw();

 private:
  // The directory of F9: a path, then a pick-list of its documents. Returns false on Esc.
  bool full_text_directory(std::string& name, std::string& volume);

  CaseMaintenance& program_;
};

}  // namespace vbtx
