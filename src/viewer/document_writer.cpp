#include "viewer/document_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/annotation_file.h"
#include "viewer/dictionary.h"
#include "viewer/document_names.h"
#include "viewer/text_file.h"
#include "viewer/x_file.h"

namespace vbtx {

namespace {

constexpr long max_text_records = 32767;
constexpr long max_chain_record = 32767 + x_file::chain_link_bias;
const std::string split_advice = ": split the volume into smaller volumes and import each one";

std::string where(std::size_t page, const DocumentImage& image, int line_number) {
  return "page " + std::to_string(image.first_page + static_cast<long>(page)) +
         (line_number > 0 ? ", line " + std::to_string(line_number) : std::string());
}

// The .T bytes of a volume and what the .X file needs of them. The text is laid out twice:
// once without its tokens, for the size of the .T bytes, then written into them.
struct TextImage {
  std::vector<std::uint8_t> bytes;  // the .T file
  std::array<std::int16_t, x_file::page_table_entries> page_table{};
  // [w - 431]: the number of lines where word w occurs (each line once).
  std::vector<std::uint32_t> occurrence_counts;
};

// Where the next token of the text goes, and the rule that a page-start token is the first of
// its record.
class TextLayout {
 public:
  std::size_t tokens() const { return tokens_; }
  long record_of_next() const { return static_cast<long>(tokens_ / text_file::tokens_per_record) + 1; }
  // The position of the page-start token of a new page, after the filler tokens that give it
  // a record of its own; the page-start token and its marker slot are counted.
  std::size_t start_page() {
    if (record_of_next() == page_start_record_) pad();
    page_start_record_ = record_of_next();
    const std::size_t at = tokens_;
    tokens_ += 2;
    return at;
  }
  void add(std::size_t tokens) { tokens_ += tokens; }
  // Fills the last record.
  void pad() {
    tokens_ =
        (tokens_ + text_file::tokens_per_record - 1) / text_file::tokens_per_record * text_file::tokens_per_record;
  }
  long page_start_record() const { return page_start_record_; }

 private:
  std::size_t tokens_ = 0;
  long page_start_record_ = 0;
};

std::size_t text_length(const DocumentImage& image) {
  TextLayout layout;
  for (const ImagePage& page : image.pages) {
    layout.start_page();
    for (const ImageLine& line : page.lines) layout.add(1 + page.tokens_of(line).size());
  }
  layout.start_page();
  layout.pad();
  return layout.tokens();
}

void put_token(std::uint8_t* at, int value, int digit) {
  const auto v = static_cast<std::uint16_t>(encode_token(value, digit));
  at[0] = static_cast<std::uint8_t>(v & 0xFF);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

// The filler tokens between `from` and `to` (token positions).
void put_fillers(std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) put_int16(&bytes[2 * i], text_file::filler_token);
}

// Throws the refusal of a token that does not fit the text format.
[[noreturn]] void refuse_token(const ImageToken& tok, std::size_t p, const DocumentImage& image, int line_number,
                               int word_count) {
  if (tok.digit < 0 || tok.digit > 9)
    throw DocumentTooLarge("a token on " + where(p, image, line_number) + " has the digit " +
                           std::to_string(tok.digit) + "; digits run from 0 to 9");
  const bool character = tok.value >= token_value::first_character && tok.value <= token_value::last_character;
  const bool word = tok.value >= token_value::first_word && tok.value <= word_count;
  if (!character && !word) {
    if (tok.value > token_value::last_word)
      throw DocumentTooLarge("word number " + std::to_string(tok.value) + " on " + where(p, image, line_number) +
                             " is beyond 6476, the largest the text format holds" + split_advice);
    throw DocumentTooLarge("a token on " + where(p, image, line_number) + " has the value " +
                           std::to_string(tok.value) + ", which is neither a character (1-96) nor a word of " +
                           "the dictionary (131-" + std::to_string(word_count) + ")");
  }
  if (10 * tok.value + tok.digit - 32000 > 32767)
    throw DocumentTooLarge("word number " + std::to_string(tok.value) + " on " + where(p, image, line_number) +
                           " with the digit " + std::to_string(tok.digit) +
                           " does not fit a token (word 6476 takes digits 0-7 only)" + split_advice);
  throw std::logic_error("a token that fits was refused");
}

TextImage build_text(const DocumentImage& image) {
  TextImage out;
  out.bytes.resize(2 * text_length(image));
  const int word_count = 130 + static_cast<int>(image.words.size());
  if (word_count > x_file::first_chained_word - 1)
    out.occurrence_counts.resize(static_cast<std::size_t>(word_count - (x_file::first_chained_word - 1)));
  // The line where each chained word was last counted.
  std::vector<int> last_line(out.occurrence_counts.size(), 0);
  TextLayout layout;
  std::size_t written = 0;  // tokens laid down so far
  auto start_page = [&] {
    const std::size_t at = layout.start_page();
    put_fillers(out.bytes, written, at);
    put_token(&out.bytes[2 * at], token_value::page_start, 0);
    put_int16(&out.bytes[2 * at + 2], text_file::filler_token);  // the marker slot, unmarked
    written = at + 2;
    return layout.page_start_record();
  };

  const int lpp = image.lines_per_page;
  for (std::size_t p = 0; p < image.pages.size(); ++p) {
    const auto& page = image.pages[p];
    out.page_table[p] = static_cast<std::int16_t>(std::min<long>(start_page(), max_text_records));
    int first_numbered = 0;
    for (const auto& line : page.lines)
      if (line.numbered) {
        first_numbered = line.number;
        break;
      }
    int current = first_numbered > 0 ? first_numbered : 1;
    for (const auto& line : page.lines) {
      std::uint8_t* at = &out.bytes[2 * written];
      if (line.numbered) {
        if (line.number < 1 || line.number > lpp)
          throw DocumentTooLarge("line number " + std::to_string(line.number) + " on " + where(p, image, 0) +
                                 " is outside 1 to " + std::to_string(lpp) + " (lines per page)");
        put_token(at, token_value::numbered_line + line.number, 0);
        current = line.number;
      } else {
        put_token(at, token_value::unnumbered_line, 0);
      }
      at += 2;
      const int global = global_line(static_cast<int>(p) + 1, current, lpp);
      const std::span<const ImageToken> tokens = page.tokens_of(line);
      for (const ImageToken& tok : tokens) {
        const bool fits = tok.digit >= 0 && tok.digit <= 9 &&
                          ((tok.value >= token_value::first_character && tok.value <= token_value::last_character) ||
                           (tok.value >= token_value::first_word && tok.value <= word_count &&
                            10 * tok.value + tok.digit - 32000 <= 32767));
        if (!fits) refuse_token(tok, p, image, line.number, word_count);
        put_token(at, tok.value, tok.digit);
        at += 2;
        if (tok.value >= x_file::first_chained_word) {
          const auto w = static_cast<std::size_t>(tok.value - x_file::first_chained_word);
          if (last_line[w] != global) {
            last_line[w] = global;
            ++out.occurrence_counts[w];
          }
        }
      }
      layout.add(1 + tokens.size());
      written = layout.tokens();
    }
    if (layout.record_of_next() > max_text_records)
      throw DocumentTooLarge("the text needs more than 32767 records of 32 bytes" + split_advice);
  }
  const long end_record = start_page();
  if (image.pages.size() < x_file::page_table_entries)
    out.page_table[image.pages.size()] = static_cast<std::int16_t>(end_record);
  put_fillers(out.bytes, written, out.bytes.size() / 2);
  if (static_cast<long>(out.bytes.size() / 2 / text_file::tokens_per_record) > max_text_records)
    throw DocumentTooLarge("the text needs more than 32767 records of 32 bytes" + split_advice);
  return out;
}

// The .X file: the header, the page table and the occurrence chains. Chain records follow
// record 61 in word order, so the place of every occurrence is known from the counts alone;
// the lines are laid down in one more pass over the text.
std::vector<std::uint8_t> build_x_file(const DocumentImage& image, const TextImage& text) {
  XHeader h;
  h.reporting_firm = image.reporting_firm;
  h.case_name = image.case_name;
  h.witness = image.witness;
  h.date = image.date;
  h.reporter = image.reporter;
  h.lines_per_page = image.lines_per_page;
  h.first_page = image.first_page;
  h.last_page = image.first_page + static_cast<long>(image.pages.size()) - 1;
  h.last_text_record = static_cast<int>(text.bytes.size() / 2 / text_file::tokens_per_record);
  h.page_table = text.page_table;
  const std::vector<std::uint8_t> header = encode_x_header(h);

  using namespace x_file;
  const int word_count = 130 + static_cast<int>(image.words.size());
  const std::vector<std::uint32_t>& counts = text.occurrence_counts;
  // The records that hold the heads of all chained words are always present.
  long records = std::max<long>(first_chain_record - 1, word_count - head_word_bias);
  long next_record = first_chain_record;
  std::vector<long> heads(counts.size(), 0);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    heads[i] = next_record;
    next_record += static_cast<long>((counts[i] + occurrences_per_record - 1) / occurrences_per_record);
  }
  records = std::max(records, next_record - 1);
  if (records > max_chain_record)
    throw DocumentTooLarge("the occurrence chains need " + std::to_string(records) +
                           " records of the .X file; its links reach record " + std::to_string(max_chain_record) +
                           split_advice);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * record_length, 0);
  std::copy(header.begin(), header.end(), bytes.begin());
  auto record_at = [&](long r) { return &bytes[static_cast<std::size_t>(r - 1) * record_length]; };
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const int word = first_chained_word + static_cast<int>(i);
    put_int16(record_at(word - head_word_bias) + head_offset,
              heads[i] > 0 ? static_cast<int>(heads[i] - chain_link_bias) : 0);
    const long chain_records = static_cast<long>((counts[i] + occurrences_per_record - 1) / occurrences_per_record);
    for (long k = 0; k < chain_records; ++k) {
      std::uint8_t* rec = record_at(heads[i] + k);
      put_int16(rec + owner_offset, word);
      put_int16(rec + next_offset, k + 1 == chain_records ? 0 : static_cast<int>(heads[i] + k + 1 - chain_link_bias));
    }
  }

  // The lines of every chain, in text order, each line once (build_text has checked the text).
  std::vector<std::uint32_t> filled(counts.size(), 0);
  std::vector<int> last_line(counts.size(), 0);
  const int lpp = image.lines_per_page;
  for (std::size_t p = 0; p < image.pages.size(); ++p) {
    const ImagePage& page = image.pages[p];
    int current = 1;
    for (const auto& line : page.lines)
      if (line.numbered) {
        current = line.number;
        break;
      }
    for (const auto& line : page.lines) {
      if (line.numbered) current = line.number;
      const int global = global_line(static_cast<int>(p) + 1, current, lpp);
      for (const ImageToken& tok : page.tokens_of(line)) {
        if (tok.value < first_chained_word) continue;
        const auto w = static_cast<std::size_t>(tok.value - first_chained_word);
        if (last_line[w] == global) continue;
        last_line[w] = global;
        const std::uint32_t k = filled[w]++;
        put_int16(record_at(heads[w] + static_cast<long>(k / occurrences_per_record)) + occurrences_offset +
                      2 * (k % occurrences_per_record),
                  stored_line(global));
      }
    }
  }
  return bytes;
}

std::vector<std::uint8_t> build_e_file() {
  using namespace annotation_file;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(empty_file_marker_record) * record_length, 0);
  const auto r2 = empty_annotation_record_2();
  std::copy(r2.begin(), r2.end(), bytes.begin() + record_length);
  std::fill(bytes.end() - record_length, bytes.end(), ' ');
  return bytes;
}

void check_image(const DocumentImage& image, int volume) {
  if (volume < 1 || volume > 99) throw DocumentTooLarge("the volume must be a number from 1 to 99");
  if (image.pages.empty()) throw DocumentTooLarge("the transcript has no pages");
  if (image.pages.size() > x_file::page_table_entries)
    throw DocumentTooLarge("the volume has " + std::to_string(image.pages.size()) +
                           " pages; a volume can have at most 500" + split_advice);
  if (image.lines_per_page < 1 || image.lines_per_page > x_file::max_lines_per_page)
    throw DocumentTooLarge("the volume has " + std::to_string(image.lines_per_page) +
                           " lines per page; a page can have 1 to 32 numbered lines");
  const long last_page = image.first_page + static_cast<long>(image.pages.size()) - 1;
  if (image.first_page < 0 || last_page > 99999)
    throw DocumentTooLarge("page numbers must run from 0 to 99999 (here " + std::to_string(image.first_page) + " to " +
                           std::to_string(last_page) + ")");
}

}  // namespace

DocumentSetBytes build_document_set(const DocumentImage& image, int volume) {
  check_image(image, volume);
  DocumentSetBytes out;
  TextImage text = build_text(image);
  out.x = build_x_file(image, text);
  out.t = std::move(text.bytes);
  try {
    out.d = dictionary_file_bytes(build_dictionary_block(image.words));
  } catch (const std::length_error& e) {
    throw DocumentTooLarge(e.what());
  }
  out.e = build_e_file();
  return out;
}

void write_document_set(const DocumentImage& image, const std::filesystem::path& directory,
                        const std::string& base_name, int volume) {
  const DocumentSetBytes set = build_document_set(image, volume);
  const auto& x_bytes = set.x;
  const auto& t_bytes = set.t;
  const auto& d_bytes = set.d;
  const auto& e_bytes = set.e;

  const std::filesystem::path base = directory / upper_case(base_name);
  const std::array<std::pair<char, const std::vector<std::uint8_t>*>, 4> files = {{{document_file::x, &x_bytes},
                                                                                   {document_file::t, &t_bytes},
                                                                                   {document_file::d, &d_bytes},
                                                                                   {document_file::e, &e_bytes}}};
  // Each file is written whole to a temporary beside it and made durable; then all four take
  // their names. A program stopped before the renames leaves the old set as it was.
  std::vector<NewFile> written;
  written.reserve(files.size());
  for (const auto& [kind, bytes] : files) {
    written.emplace_back(document_file_path(base, kind, volume));
    written.back().write(*bytes);
  }
  // The .X, which says that a set is there, takes its name last: a program stopped between
  // the renames leaves no .X beside a part of a new set, so the import can simply be run again.
  std::vector<NewFile*> all;
  for (std::size_t i = 1; i < written.size(); ++i) all.push_back(&written[i]);
  all.push_back(&written[0]);
  commit_together(all);
}

}  // namespace vbtx
