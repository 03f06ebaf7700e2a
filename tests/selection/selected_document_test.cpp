// The record of a selected document after another program (a second station) has added or
// removed documents of the case.

#include "selection/selected_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/run_time_error.h"
#include "support/child_process.h"
#include "support/indexer_test_fixture.h"

namespace vbtx {
namespace {

DocumentRecord record_of(const std::string& witness) {
  DocumentRecord::Fields f;
  f.name = witness;
  f.witness = witness;
  return DocumentRecord::make_new(f);
}

TEST(SelectedDocument, TheRecordFollowsItsDocumentThroughAnotherStationsAddsAndRemovals) {
  struct Case {
    const char* what;
    std::function<void(RecordFile&)> other_station;
    const char* witness;  // the record read for BROWN's selection entry; empty: error 63
  } cases[] = {
      {"nothing changed", [](RecordFile&) {}, "BROWN"},
      {"an add before it", [](RecordFile& f) { add_document(f, record_of("AARON"), "CASE"); }, "BROWN"},
      {"a removal before it", [](RecordFile& f) { remove_document_with_serial(f, 1); }, "BROWN"},
      {"its own removal", [](RecordFile& f) { remove_document_with_serial(f, 2); }, ""},
  };
  for (const auto& c : cases) {
    testing::ScratchDirectory dir;
    RecordFile here(dir / "SMITH.CAS", case_layout::record_length);
    create_case_file(here, "CASE");
    for (const char* w : {"ADAMS", "BROWN", "CARTER"}) add_document(here, record_of(w), "CASE");
    const SelectionEntry brown{2, 2, 0};  // as the selection menu handed it over
    testing::ChildProcess other([&](const auto&) {
      RecordFile file(dir / "SMITH.CAS", case_layout::record_length);
      c.other_station(file);
      return 0;
    });
    ASSERT_EQ(other.wait(), 0) << c.what;
    try {
      EXPECT_EQ(read_selected_document(here, brown).name(), c.witness) << c.what;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(std::string(c.witness), "") << c.what;
      EXPECT_EQ(e.number(), err::bad_record_number) << c.what;
    }
    // An entry without a serial names its document by number alone.
    EXPECT_EQ(read_selected_document(here, SelectionEntry{1, 0, 0}).serial(), read_document(here, 1).serial())
        << c.what;
  }
}

}  // namespace
}  // namespace vbtx
