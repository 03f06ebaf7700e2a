#include "viewer/document_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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

// A line where a chained word occurs, as its chain lists it: the word in the low 16 bits,
// the stored line (stored_line of G) in the high 16 bits.
using Occurrence = std::uint32_t;

// The .T bytes of a volume and what the .X file needs of them. The text is laid out twice:
// once without its tokens, for the size of the .T bytes, then written into them; the lines of
// the chained words are gathered as the tokens are written.
struct TextImage {
  std::vector<std::uint8_t> bytes;  // the .T file
  std::array<std::int16_t, x_file::page_table_entries> page_table{};
  // Every token of a chained word, in text order.
  std::unique_ptr<Occurrence[]> occurrences;
  std::size_t occurrence_count = 0;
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
  auto v = static_cast<std::uint16_t>(encode_token(value, digit));
  if constexpr (std::endian::native == std::endian::big) v = static_cast<std::uint16_t>(v << 8 | v >> 8);
  std::memcpy(at, &v, sizeof v);
}

// Whether a token fits the text format: a digit 0-9 and a character (1-96) or a word of the
// dictionary (131 to the word count) whose token stays within 16 bits. `words` is the number
// of words of the dictionary. The test is made in 16-bit numbers, so that a page's tokens are
// tested many at once: negative values and digits are 32768 and more, beyond every range, and
// a value beyond the word count fails its range test whatever its token would wrap round to.
bool token_fits(const ImageToken& tok, std::uint16_t words) {
  const auto value = static_cast<std::uint16_t>(tok.value);
  const auto digit = static_cast<std::uint16_t>(tok.digit);
  const bool character = static_cast<std::uint16_t>(value - token_value::first_character) < token_value::last_character;
  const bool word = (static_cast<std::uint16_t>(value - token_value::first_word) < words) &
                    (static_cast<std::uint16_t>(10 * value + digit) <= 32767 + 32000);
  return (digit <= 9) & (character | word);
}

// The number of words of a dictionary whose last word number is `word_count`.
std::uint16_t dictionary_words(int word_count) {
  return static_cast<std::uint16_t>(word_count - token_value::first_word + 1);
}

// Whether every token of a page fits, tested all at once (no line's tokens lie outside the
// page's).
bool page_tokens_fit(const ImagePage& page, int word_count) {
  const std::uint16_t words = dictionary_words(word_count);
  std::uint16_t refused = 0;
  for (const ImageToken& tok : page.tokens) refused |= static_cast<std::uint16_t>(!token_fits(tok, words));
  return refused == 0;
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

// Writes the tokens of a line (which fit) from `at` on, and each token of a chained word as an
// occurrence from `next` on. Returns the place of the next occurrence. Kept out of line: within
// build_text the loop runs short of registers and keeps its place in memory, which every
// token then waits for.
[[gnu::noinline]] Occurrence* put_line_tokens(std::span<const ImageToken> tokens, std::uint8_t* at,
                                              std::uint32_t line_bits, Occurrence* next) {
  for (const ImageToken tok : tokens) {
    put_token(at, tok.value, tok.digit);
    at += 2;
    // Every token is written; only a chained word's is kept.
    const auto v = static_cast<std::uint16_t>(tok.value);
    *next = line_bits | v;
    next += v >= x_file::first_chained_word;
  }
  return next;
}

TextImage build_text(const DocumentImage& image) {
  TextImage out;
  const std::size_t length = text_length(image);
  out.bytes.resize(2 * length);
  const int word_count = 130 + static_cast<int>(image.words.size());
  // Every token is written as the next occurrence and a chained word's is kept by moving
  // past it; build_x_file drops the repeats of a word on its line.
  out.occurrences = std::make_unique_for_overwrite<Occurrence[]>(length + 1);
  Occurrence* next_occurrence = out.occurrences.get();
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
    // A page with a token that does not fit has its lines' tokens checked one by one, so that
    // the refusal names the first in text order.
    const bool all_fit = page_tokens_fit(page, word_count);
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
      const std::uint32_t line_bits = static_cast<std::uint32_t>(static_cast<std::uint16_t>(stored_line(global))) << 16;
      // text_length has checked the line's range.
      const std::span<const ImageToken> tokens(page.tokens.data() + line.first_token, line.token_count);
      if (!all_fit)
        for (const ImageToken& tok : tokens)
          if (!token_fits(tok, dictionary_words(word_count))) refuse_token(tok, p, image, line.number, word_count);
      next_occurrence = put_line_tokens(tokens, at, line_bits, next_occurrence);
      layout.add(1 + tokens.size());
      written = layout.tokens();
    }
    if (layout.record_of_next() > max_text_records)
      throw DocumentTooLarge("the text needs more than 32767 records of 32 bytes" + split_advice);
  }
  out.occurrence_count = static_cast<std::size_t>(next_occurrence - out.occurrences.get());
  const long end_record = start_page();
  if (image.pages.size() < x_file::page_table_entries)
    out.page_table[image.pages.size()] = static_cast<std::int16_t>(end_record);
  put_fillers(out.bytes, written, out.bytes.size() / 2);
  if (static_cast<long>(out.bytes.size() / 2 / text_file::tokens_per_record) > max_text_records)
    throw DocumentTooLarge("the text needs more than 32767 records of 32 bytes" + split_advice);
  return out;
}

// Drops the occurrences of a word on the line of its occurrence before, so that each line of
// a word is listed once. Returns, by word, the number of lines left.
std::vector<std::uint32_t> keep_one_per_line(TextImage& text, int word_count) {
  const std::size_t values = static_cast<std::size_t>(std::max(word_count, token_value::page_start)) + 1;
  std::vector<std::uint32_t> counts(values, 0);
  // The stored line of the word's last occurrence; none yet is beyond every stored line.
  std::vector<std::uint32_t> last_line(values, 0xFFFFFFFF);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.occurrence_count; ++i) {
    const Occurrence o = text.occurrences[i];
    const std::size_t word = o & 0xFFFF;
    const std::uint32_t line = o >> 16;
    if (last_line[word] == line) continue;
    last_line[word] = line;
    ++counts[word];
    text.occurrences[kept++] = o;
  }
  text.occurrence_count = kept;
  return counts;
}

// The .X file: the header, the page table and the occurrence chains. Chain records follow
// record 61 in word order, so the place of every occurrence is known from the counts alone;
// the lines gathered with the text are then laid down in their order.
std::vector<std::uint8_t> build_x_file(const DocumentImage& image, TextImage& text) {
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
  const std::vector<std::uint32_t> counts = keep_one_per_line(text, word_count);
  // The records that hold the heads of all chained words are always present.
  long records = std::max<long>(first_chain_record - 1, word_count - head_word_bias);
  long next_record = first_chain_record;
  // [v]: the first chain record of word v, 0 when it has none.
  std::vector<long> heads(counts.size(), 0);
  for (int word = first_chained_word; word <= word_count; ++word) {
    const auto v = static_cast<std::size_t>(word);
    if (counts[v] == 0) continue;
    heads[v] = next_record;
    next_record += static_cast<long>((counts[v] + occurrences_per_record - 1) / occurrences_per_record);
  }
  records = std::max(records, next_record - 1);
  if (records > max_chain_record)
    throw DocumentTooLarge("the occurrence chains need " + std::to_string(records) +
                           " records of the .X file; its links reach record " + std::to_string(max_chain_record) +
                           split_advice);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(records) * record_length, 0);
  std::copy(header.begin(), header.end(), bytes.begin());
  auto record_at = [&](long r) { return &bytes[static_cast<std::size_t>(r - 1) * record_length]; };
  for (int word = first_chained_word; word <= word_count; ++word) {
    const long head = heads[static_cast<std::size_t>(word)];
    put_int16(record_at(word - head_word_bias) + head_offset, head > 0 ? static_cast<int>(head - chain_link_bias) : 0);
    const long chain_records = static_cast<long>((counts[static_cast<std::size_t>(word)] + occurrences_per_record - 1) /
                                                 occurrences_per_record);
    for (long k = 0; k < chain_records; ++k) {
      std::uint8_t* rec = record_at(head + k);
      put_int16(rec + owner_offset, word);
      put_int16(rec + next_offset, k + 1 == chain_records ? 0 : static_cast<int>(head + k + 1 - chain_link_bias));
    }
  }

  // The lines of every chain, in text order: each word's next free slot, and the slots left
  // in its record before the chain goes on in the next one.
  struct Slot {
    std::uint32_t at;    // offset in the file
    std::uint32_t left;  // slots left in the record
  };
  std::vector<Slot> slots(counts.size());
  for (int word = first_chained_word; word <= word_count; ++word) {
    const auto v = static_cast<std::size_t>(word);
    if (counts[v] == 0) continue;
    slots[v] = {static_cast<std::uint32_t>(static_cast<std::size_t>(heads[v] - 1) * record_length + occurrences_offset),
                static_cast<std::uint32_t>(occurrences_per_record)};
  }
  constexpr auto to_next_record = static_cast<std::uint32_t>(record_length - 2 * occurrences_per_record);
  for (std::size_t i = 0; i < text.occurrence_count; ++i) {
    const Occurrence o = text.occurrences[i];
    Slot& slot = slots[o & 0xFFFF];
    put_int16(&bytes[slot.at], static_cast<std::int16_t>(o >> 16));
    slot.at += 2;
    if (--slot.left == 0) {
      slot.at += to_next_record;
      slot.left = static_cast<std::uint32_t>(occurrences_per_record);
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
    out.d = build_dictionary_file(image.words);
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
