#pragma once
// The transcripts of the tests of converting a volume again, and what those tests read back:
// from its .T file the flag digit of every numbered line that carries one ("page:line=digit")
// and the marked pages ("page:M"), as the entries of the annotation file set them; the case
// record of the volume; the files an interrupted conversion may leave.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace vbtx::importer::testing {

// A volume of two pages of three lines, and its conversion again, which has a shorter page 2
// and a page 3 ("Omega seven").
inline const std::string old_text =
    "Page 1\n1 Q. Alpha one?\n2 A. Alpha two.\n3 Q. Alpha three?\n\f"
    "Page 2\n1 A. Alpha four.\n2 Q. Alpha five?\n3 A. Alpha six.\n";
inline const std::string new_text =
    "Page 1\n1 Q. Omega one?\n2 A. Omega two.\n3 Q. Omega three?\n\f"
    "Page 2\n1 A. Omega four.\n2 Q. Omega five?\n\f"
    "Page 3\n1 A. Omega seven.\n";

// The stored form of a global line number, as annotation keys hold it.
inline std::int16_t stored(int global_line) { return static_cast<std::int16_t>(global_line - 32000); }

inline std::vector<std::string> flags_and_markers_of(const std::string& t) {
  std::vector<std::string> out;
  int page = 0;
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
    const int token = get_int16(reinterpret_cast<const std::uint8_t*>(&t[i]));
    const int value = (token + 32000) / 10, digit = (token + 32000) % 10;
    if (value == 130) {
      ++page;
      if (i + 3 < t.size() && t[i + 2] == '!' && t[i + 3] == '!') out.push_back(std::to_string(page) + ":M");
      i += 2;
    } else if (value >= 97 && value <= 128 && digit != 0) {
      out.push_back(std::to_string(page) + ":" + std::to_string(value - 96) + "=" + std::to_string(digit));
    }
  }
  return out;
}
inline std::vector<std::string> flags_and_markers(const std::filesystem::path& t_file) {
  return flags_and_markers_of(read_file(t_file));
}

// The first document record of the case REAL in `folder`.
inline DocumentRecord case_record(const std::filesystem::path& folder) {
  RecordFile cas(folder / "REAL.CAS", case_layout::record_length);
  return read_document(cas, 1);
}

// Files of `folder` whose names end in "~": temporaries and journals.
inline std::vector<std::string> leftovers(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().back() == '~') out.push_back(e.path().filename().string());
  return out;
}

}  // namespace vbtx::importer::testing
