/*
 * Reads and writes a keyword list as fixed-length records. Reading takes the count record first,
 * since it decides how many text records are fetched. Writing builds the whole file in memory and
 * hands it over in one call, so a text refused halfway leaves the file on disk untouched.
 */
#include "viewer/keyword_list_file.h"

#include <algorithm>
#include <stdexcept>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"

namespace vbtx {

using namespace keyword_list_file;

KeywordListRecord read_keyword_list_file(const std::filesystem::path& path, std::source_location place) {
  if (!file_exists(path)) throw RunTimeError(err::file_not_found, place, path.string());
  RecordFile f(path, record_length, RecordFile::Mode::input, place);
  KeywordListRecord list;
  const auto count_rec = f.read(count_record, place);
  // Two spaces read as a number would be 8224, which the range check below also takes as an empty
  // list.
  if (count_rec[0] == ' ' && count_rec[1] == ' ') return list;
  const int count = get_int16(count_rec.data());
  // The upper limit also keeps the loop from reading the count record as a text.
  if (count < 1 || count > max_keywords) return list;
  for (int i = 1; i <= count; ++i) {
    const auto rec = f.read(i, place);
    const int length = get_int16(rec.data());
    // Damage is taken as the count's damage is: a length below 0 cannot come from a list
    // that was written, so the file is read as empty; a length above the 44 characters the
    // record holds keeps those 44, without the padding after the text.
    if (length < 0) return KeywordListRecord{};
    std::string text = get_text(rec.data() + 2, std::min<std::size_t>(static_cast<std::size_t>(length), text_width));
    if (static_cast<std::size_t>(length) > text_width) {
      // A length of 50 over the text "lease" reads all 44 characters and is cut back to 5; a field
      // of spaces only becomes an empty text.
      const auto last = text.find_last_not_of(' ');
      text.resize(last == std::string::npos ? 0 : last + 1);
    }
    list.texts.push_back(std::move(text));
  }
  return list;
}

void write_keyword_list_file(const std::filesystem::path& path, const KeywordListRecord& list,
                             std::source_location place) {
  if (list.texts.size() > static_cast<std::size_t>(max_keywords))
    throw std::invalid_argument("a keyword list holds at most 20 keywords");
  // The buffer is 21 * 46 = 966 bytes. Starting from spaces gives the count record its blank bytes
  // 2-45 without a further write.
  std::string bytes(count_record * record_length, ' ');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (int i = 0; i < max_keywords; ++i) {
    std::uint8_t* rec = p + static_cast<std::size_t>(i) * record_length;
    // Slots past the last text are written too, with length 0, so the count record stays at offset
    // 920 whatever the number of keywords.
    const std::string text = static_cast<std::size_t>(i) < list.texts.size() ? list.texts[i] : std::string();
    if (text.size() > text_width) throw std::invalid_argument("a keyword is at most 44 characters long");
    put_int16(rec, static_cast<int>(text.size()));
    put_text(rec + 2, text_width, text);
  }
  put_int16(p + (count_record - 1) * record_length, static_cast<int>(list.texts.size()));
  replace_file(path, bytes, place);
}

}  // namespace vbtx
