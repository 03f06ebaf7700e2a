#include "viewer/document_writer.h"

#include <array>
#include <cstdint>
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

struct TextImage {
  std::vector<std::int16_t> tokens;
  std::array<std::int16_t, x_file::page_table_entries> page_table{};
  std::vector<std::vector<std::int16_t>> occurrences;  // [w - 431]: G - 32000 of each line
};

TextImage build_text(const DocumentImage& image) {
  TextImage out;
  const int word_count = 130 + static_cast<int>(image.words.size());
  if (word_count > x_file::first_chained_word - 1)
    out.occurrences.resize(static_cast<std::size_t>(word_count - (x_file::first_chained_word - 1)));
  long page_start_record = 0;
  auto record_of_next = [&] { return static_cast<long>(out.tokens.size() / text_file::tokens_per_record) + 1; };
  auto start_page = [&] {
    // A page-start token must be the first one of its record.
    if (record_of_next() == page_start_record)
      while (out.tokens.size() % text_file::tokens_per_record != 0) out.tokens.push_back(text_file::filler_token);
    page_start_record = record_of_next();
    out.tokens.push_back(encode_token(token_value::page_start, 0));
    out.tokens.push_back(text_file::filler_token);  // the marker slot, unmarked
    return page_start_record;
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
      if (line.numbered) {
        if (line.number < 1 || line.number > lpp)
          throw DocumentTooLarge("line number " + std::to_string(line.number) + " on " + where(p, image, 0) +
                                 " is outside 1 to " + std::to_string(lpp) + " (lines per page)");
        out.tokens.push_back(encode_token(token_value::numbered_line + line.number, 0));
        current = line.number;
      } else {
        out.tokens.push_back(encode_token(token_value::unnumbered_line, 0));
      }
      const std::int16_t stored = stored_line(global_line(static_cast<int>(p) + 1, current, lpp));
      for (const auto& tok : line.tokens) {
        if (tok.digit < 0 || tok.digit > 9)
          throw DocumentTooLarge("a token on " + where(p, image, line.number) + " has the digit " +
                                 std::to_string(tok.digit) + "; digits run from 0 to 9");
        const bool character = tok.value >= token_value::first_character && tok.value <= token_value::last_character;
        const bool word = tok.value >= token_value::first_word && tok.value <= word_count;
        if (!character && !word) {
          if (tok.value > token_value::last_word)
            throw DocumentTooLarge("word number " + std::to_string(tok.value) + " on " + where(p, image, line.number) +
                                   " is beyond 6476, the largest the text format holds" + split_advice);
          throw DocumentTooLarge("a token on " + where(p, image, line.number) + " has the value " +
                                 std::to_string(tok.value) + ", which is neither a character (1-96) nor a word of " +
                                 "the dictionary (131-" + std::to_string(word_count) + ")");
        }
        if (10 * tok.value + tok.digit - 32000 > 32767)
          throw DocumentTooLarge("word number " + std::to_string(tok.value) + " on " + where(p, image, line.number) +
                                 " with the digit " + std::to_string(tok.digit) +
                                 " does not fit a token (word 6476 takes digits 0-7 only)" + split_advice);
        out.tokens.push_back(encode_token(tok.value, tok.digit));
        if (word && tok.value >= x_file::first_chained_word) {
          auto& lines = out.occurrences[static_cast<std::size_t>(tok.value - x_file::first_chained_word)];
          if (lines.empty() || lines.back() != stored) lines.push_back(stored);
        }
      }
    }
    if (record_of_next() > max_text_records)
      throw DocumentTooLarge("the text needs more than 32767 records of 32 bytes" + split_advice);
  }
  const long end_record = start_page();
  if (image.pages.size() < x_file::page_table_entries)
    out.page_table[image.pages.size()] = static_cast<std::int16_t>(end_record);
  while (out.tokens.size() % text_file::tokens_per_record != 0) out.tokens.push_back(text_file::filler_token);
  if (static_cast<long>(out.tokens.size() / text_file::tokens_per_record) > max_text_records)
    throw DocumentTooLarge("the text needs more than 32767 records of 32 bytes" + split_advice);
  return out;
}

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
  h.last_text_record = static_cast<int>(text.tokens.size() / text_file::tokens_per_record);
  h.page_table = text.page_table;
  std::vector<std::uint8_t> bytes = encode_x_header(h);

  using namespace x_file;
  const int word_count = 130 + static_cast<int>(image.words.size());
  // The records that hold the heads of all chained words are always present.
  long records = std::max<long>(first_chain_record - 1, word_count - head_word_bias);
  long next_record = first_chain_record;
  std::vector<long> heads(text.occurrences.size(), 0);
  for (std::size_t i = 0; i < text.occurrences.size(); ++i) {
    const auto& lines = text.occurrences[i];
    if (lines.empty()) continue;
    heads[i] = next_record;
    next_record += static_cast<long>((lines.size() + occurrences_per_record - 1) / occurrences_per_record);
  }
  records = std::max(records, next_record - 1);
  if (records > max_chain_record)
    throw DocumentTooLarge("the occurrence chains need " + std::to_string(records) +
                           " records of the .X file; its links reach record " + std::to_string(max_chain_record) +
                           split_advice);
  bytes.resize(static_cast<std::size_t>(records) * record_length, 0);
  auto record_at = [&](long r) { return &bytes[static_cast<std::size_t>(r - 1) * record_length]; };
  for (std::size_t i = 0; i < text.occurrences.size(); ++i) {
    const int word = first_chained_word + static_cast<int>(i);
    put_int16(record_at(word - head_word_bias) + head_offset,
              heads[i] > 0 ? static_cast<int>(heads[i] - chain_link_bias) : 0);
    const auto& lines = text.occurrences[i];
    long r = heads[i];
    for (std::size_t at = 0; at < lines.size(); at += occurrences_per_record, ++r) {
      std::uint8_t* rec = record_at(r);
      put_int16(rec + owner_offset, word);
      const bool last = at + occurrences_per_record >= lines.size();
      put_int16(rec + next_offset, last ? 0 : static_cast<int>(r + 1 - chain_link_bias));
      for (std::size_t k = 0; k < occurrences_per_record && at + k < lines.size(); ++k)
        put_int16(rec + occurrences_offset + 2 * k, lines[at + k]);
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
  const TextImage text = build_text(image);
  out.x = build_x_file(image, text);
  out.t.resize(text.tokens.size() * 2);
  for (std::size_t i = 0; i < text.tokens.size(); ++i) put_int16(&out.t[2 * i], text.tokens[i]);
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
