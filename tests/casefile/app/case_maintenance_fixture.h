#pragma once
// A headless installation for the case maintenance tests: the suite fixture's program
// directory and session, with real document sets built by the document writer and cases made
// through the case setup functions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casefile/app/case_maintenance_program.h"
#include "casefile/case_file.h"
#include "casesetup/case_setup.h"
#include "platform/byte_order.h"
#include "platform/keyboard.h"
#include "selection/app/suite_fixture.h"
#include "selection/hand_over_block.h"
#include "selection/selection_file.h"
#include "setup/control_file.h"
#include "support/indexer_test_fixture.h"
#include "viewer/document_writer.h"

namespace vbtx::testing {

inline constexpr int f(int n) { return scan::f1 + n - 1; }

class CaseMaintenanceTest : public ::testing::Test, public SuiteFixture {
 protected:
  CaseMaintenanceTest() {
    block.colour_pairs = default_colours();
    block.normal_colours = normal_colours(block.colour_pairs);
    block.version = version_text;
  }

  Chain run() { return CaseMaintenanceProgram(options).run(session); }

  // A document set NAME.Xv ... in the program directory with the witness and indexed words.
  void write_document(const std::string& name, int volume, const std::string& witness,
                      const std::vector<std::string>& words = {"contract", "exhibit"}) {
    write_document_set(image_with_words(witness, words), directory, name, volume);
  }

  // Case `id` with its master index, current in the control file and the block.
  void make_case(const std::string& id = "SMITH", const std::string& title = "SMITH V. JONES") {
    ASSERT_EQ(establish_case(directory, id, title).outcome, EstablishOutcome::created);
    block.case_id = id;
  }
  void add(const std::string& name, int volume = 1) {
    ASSERT_EQ(add_document_to_case(directory, block.case_id, name, volume).outcome, AddOutcome::added);
  }

  // The case file's documents, read afresh from the disk.
  std::vector<DocumentRecord> documents(const std::string& id = "SMITH") {
    RecordFile file(path(id + ".CAS"), case_layout::record_length, RecordFile::Mode::input);
    std::vector<DocumentRecord> out;
    const int count = read_case_header(file).document_count();
    for (int i = 1; i <= count; ++i) out.push_back(read_document(file, i));
    return out;
  }
  std::vector<std::string> witnesses(const std::string& id = "SMITH") {
    std::vector<std::string> out;
    for (const auto& d : documents(id)) {
      std::string w = d.witness();
      while (!w.empty() && w.back() == ' ') w.pop_back();
      out.push_back(w);
    }
    return out;
  }
  // Writes a selection of `count` documents into VBTX.SEL and the block.
  void select_documents(int count) {
    RecordFile file(path("VBTX.SEL"), 2);
    SelectionList list;
    for (int i = 1; i <= count; ++i) list[i].document_number = static_cast<std::int16_t>(i);
    list.set_count(count);
    save_selection(file, list);
    block.selection_list = list;
  }
  int selection_file_count() {
    RecordFile file(path("VBTX.SEL"), 2, RecordFile::Mode::input);
    return get_int16(file.read(1).data());
  }
  bool row_contains(int r, const std::string& text) const { return row(r).find(text) != std::string::npos; }
  // Presses F10 on the menu.
  void leave() { keys.press_extended(f(10)); }
  void enter() { keys.press_character('\r'); }
  void field(const std::string& text) {
    keys.type(text);
    enter();
  }

  CaseMaintenanceOptions options;
};

}  // namespace vbtx::testing
