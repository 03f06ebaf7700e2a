// The readers of the small files on any bytes: the first byte chooses the case file, the
// control file, the selection file, a keyword list file or a file listing.

#include <cstdint>

#include "casefile/case_file.h"
#include "casefile/case_file_layout.h"
#include "filescan/bx_list.h"
#include "fuzz/fuzz_support.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "selection/selection_file.h"
#include "setup/control_file.h"
#include "setup/control_file_layout.h"
#include "viewer/keyword_list_file.h"

// The first byte modulo 5 picks the reader and the rest becomes SMALL.FIL, so an input that begins
// with 7 goes to the selection file reader (7 % 5 = 2). A RunTimeError is the accepted refusal of
// bad bytes; another exception leaves the function and ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto path = vbtx::fuzz::scratch_directory() / "SMALL.FIL";
  vbtx::fuzz::write_whole_file(path, data + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0: {
        vbtx::RecordFile f(path, vbtx::case_layout::record_length, vbtx::RecordFile::Mode::input);
        auto header = vbtx::read_case_header(f);
        // Two numbers past the header's count are tried as well, so a count of 10 asks for records
        // 1 to 12. The cap of 300 bounds the time a damaged count can take.
        for (int n = 1; n <= std::min(header.document_count() + 2, 300); ++n) vbtx::read_document(f, n);
        break;
      }
      case 1: {
        vbtx::RecordFile f(path, vbtx::control_layout::record_length, vbtx::RecordFile::Mode::input);
        vbtx::unsigned_file_fallback(vbtx::read_control_file(f));
        vbtx::has_signature(f);
        break;
      }
      case 2: {
        vbtx::RecordFile f(path, vbtx::selection_file_record_length, vbtx::RecordFile::Mode::input);
        vbtx::load_selection(f, 4);
        break;
      }
      case 3: vbtx::read_keyword_list_file(path); break;
      default:
        for (const auto& e : vbtx::read_bx_list(path)) vbtx::entry_base_name(e);
    }
  } catch (const vbtx::RunTimeError&) {
  }
  return 0;
}
