// The master index reader on any .DIC/.DIX pair: the first two bytes give the length of the
// .DIC part of the input, the rest is the .DIX. Every entry and its postings chain are read.

#include <cstdint>
#include <span>

#include "casefile/master_index.h"
#include "fuzz/fuzz_support.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t dic = std::min<std::size_t>(size - 2, static_cast<std::size_t>(data[0]) | (data[1] << 8));
  const auto& dir = vbtx::fuzz::scratch_directory();
  vbtx::fuzz::write_whole_file(dir / "FUZZ.DIC", data + 2, dic);
  vbtx::fuzz::write_whole_file(dir / "FUZZ.DIX", data + 2 + dic, size - 2 - dic);
  try {
    vbtx::RecordFile d, x;
    vbtx::MasterIndexHeader header = vbtx::open_master_index(d, x, dir, "FUZZ");
    vbtx::MasterIndexReader reader(d, x, header);
    reader.for_each_entry(reader.all_blocks(), [&](std::string_view, double first) {
      try {
        reader.postings(first);
      } catch (const vbtx::RunTimeError&) {
      }
      return true;
    });
    for (const char* word : {"court", "objection", "exhibit 12"})
      if (auto first = reader.find_word(word)) reader.postings(*first);
  } catch (const vbtx::RunTimeError&) {
  }
  // The same over the bytes of the two files, as the search reads them mapped.
  try {
    const std::span<const std::uint8_t> dictionary(data + 2, dic), index(data + 2 + dic, size - 2 - dic);
    vbtx::MasterIndexReader reader(dictionary, index, vbtx::master_index_header_of(index));
    reader.for_each_entry(reader.all_blocks(), [&](std::string_view, double first) {
      try {
        reader.postings(first);
      } catch (const vbtx::RunTimeError&) {
      }
      return true;
    });
  } catch (const vbtx::RunTimeError&) {
  }
  return 0;
}
