#pragma once
// The selection file VBTX.SEL and the selection list it fills.
//
// The file is a sequence of 2-byte records, 16-bit little-endian integers: record 1 holds the
// number of selected documents (0 to 999), records 2 to count + 1 the selected documents'
// numbers (positions in the case file) in selection order; the first is the master document.
// Records behind count + 1 may hold numbers of an earlier, longer selection and are not part
// of the selection. The file is never shortened.

#include <array>
#include <cstdint>

#include "platform/record_file.h"

namespace vbtx {

inline constexpr std::size_t selection_file_record_length = 2;
inline constexpr const char* selection_file_name = "VBTX.SEL";
// Elements of the selection list: element 0 and up to 999 selected documents.
inline constexpr int selection_list_size = 1000;
inline constexpr int max_selected_documents = selection_list_size - 1;

// One element of the selection list. Element 0 holds the number of selected documents in
// `document_number` and the case's document count in `serial`; elements 1 .. count the
// selected documents, completed with their serial and master-index flag when the selection
// menu hands over.
struct SelectionEntry {
  std::int16_t document_number = 0;
  std::int16_t serial = 0;
  std::int16_t master_index_flag = 0;
  friend bool operator==(const SelectionEntry&, const SelectionEntry&) = default;
};

struct SelectionList {
  std::array<SelectionEntry, selection_list_size> elements{};

  // The number of selected documents (element 0). Always 0 .. 999 for a list built here.
  int count() const { return elements[0].document_number; }
  void set_count(int n) { elements[0].document_number = static_cast<std::int16_t>(n); }
  // The case's document count, kept in element 0 beside the selection count.
  int case_document_count() const { return elements[0].serial; }
  void set_case_document_count(int n) { elements[0].serial = static_cast<std::int16_t>(n); }

  // Selected document i, 1 <= i <= count().
  SelectionEntry& operator[](int i) { return elements.at(static_cast<std::size_t>(i)); }
  const SelectionEntry& operator[](int i) const { return elements.at(static_cast<std::size_t>(i)); }

  // Clears every element, element 0 included.
  void clear() { elements.fill(SelectionEntry{}); }
};

// Loads the selection: record 1 is the count; a count below 0 or above 999 (a damaged or
// foreign file) gives an empty selection. Records 2 .. count + 1 become elements 1 .. count.
// When `document_count` is 0 or more it is the case's document count: a number outside
// 1 .. document_count names no document of the case and is dropped, the others keep their
// order. Serials and flags are left 0; the selection menu fills them in when it hands over.
// Element 0's case document count is left 0 as well.
SelectionList load_selection(const RecordFile& file, int document_count = -1);

// Saves the selection: elements 1 .. count as records 2 .. count + 1, then the count as
// record 1, so that a program stopped half-way leaves the old count over the records it
// already covered. The file is not shortened.
void save_selection(RecordFile& file, const SelectionList& list);

// Empties the selection: writes 0 as record 1 and clears the whole list in memory.
void empty_selection(RecordFile& file, SelectionList& list);

}  // namespace vbtx
