/*
 * Moves the selection between memory and a file of 2-byte records, one integer to a record, with
 * the count in record 1.
 */
#include "selection/selection_file.h"

#include "platform/byte_order.h"

namespace vbtx {
namespace {

int read_number(const RecordFile& file, long record) {
  std::array<std::uint8_t, selection_file_record_length> bytes{};
  file.read(record, bytes);
  return get_int16(bytes.data());
}

void write_number(RecordFile& file, long record, int value) {
  std::array<std::uint8_t, selection_file_record_length> bytes{};
  put_int16(bytes.data(), value);
  file.write(record, bytes);
}

}  // namespace

SelectionList load_selection(const RecordFile& file, int document_count) {
  SelectionList list;
  const int stored = read_number(file, 1);
  if (stored < 0 || stored > max_selected_documents) return list;
  int count = 0;
  for (int i = 1; i <= stored; ++i) {
    const int number = read_number(file, i + 1);
    // Here i follows the file and count the list, so a dropped number leaves no gap: with 5
    // documents, stored numbers 2, 9, 4 become elements 2 and 4 and a count of 2.
    if (document_count >= 0 && (number < 1 || number > document_count)) continue;
    ++count;
    list[count].document_number = static_cast<std::int16_t>(number);
  }
  list.set_count(count);
  return list;
}

void save_selection(RecordFile& file, const SelectionList& list) {
  int count = list.count();
  if (count < 0) count = 0;
  // Both limits keep the element index within the array, whose access by at() throws outside it.
  if (count > max_selected_documents) count = max_selected_documents;
  for (int i = 1; i <= count; ++i) write_number(file, i + 1, list[i].document_number);
  write_number(file, 1, count);
}

void empty_selection(RecordFile& file, SelectionList& list) {
  // A zero count is enough to empty the file, because load_selection reads no record beyond the
  // count.
  write_number(file, 1, 0);
  list.clear();
}

}  // namespace vbtx
