// F5 "Copy": the range prompt, the copy options and the copied block written through the
// report channel.
//
// A block is the separator, the keyword line and the source line, then the lines of the range
// rebuilt token by token from the text file, from the numbered line-start token of the start
// line on, until a numbered line after the stop position starts or the text ends. Each line
// begins with the channel's own line break, so the block is closed by one line end.

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/record_file.h"
#include "summary/summary_copy.h"

#include "summary/keyword_summary.h"
#include "summary/summary_text.h"
#include "viewer/document_names.h"

namespace vbtx {

namespace {

constexpr std::size_t video_record_length = 5;
constexpr int video_record_offset = 205;

// The video address of line G from the open .Z file; a record beyond the end of the file gives
// five blanks.
std::string video_address(const RecordFile& file, int g) {
  const long record = g + video_record_offset;
  if (record > file.record_count()) return "[     ] ";
  const std::vector<std::uint8_t> bytes = file.read(record);
  return video_address_text(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

SummaryCopy::SummaryCopy(KeywordSummary& program)
    : program_(program),
      session_(program.session()),
      context_(program.context()),
      keyboard_(program.keyboard()),
      window_(program.window()),
      keywords_(program.keyword_list()) {}

const DocumentHeader& SummaryCopy::header() const { return program_.header(); }

std::optional<std::string> SummaryCopy::read_range_number(int column, int width, bool& abandon) {
  for (;;) {
    KeyState key = key_state::esc;
    const std::optional<std::string> text = read_field(25, column, width, &key);
    if (!text || key == key_state::f10) {
      abandon = true;
      return std::nullopt;
    }
    if (key == key_state::ctrl_left || key == key_state::ctrl_right) {
      // The text window scrolls by its height and the entry goes on in the same field.
      window_.scroll_screenful(key == key_state::ctrl_right);
      continue;
    }
    return text;
  }
}

std::optional<CopyRange> SummaryCopy::copy_prompt() {
  Screen& s = session_.screen;
  const std::uint8_t master = colour(ColourElement::master_keyword).attribute();
  const long first_page = header().first_page;
  const long last_page = header().last_page;
  const int lines_per_page = header().lines_per_page;
  const auto position = [&](long page, int line) {
    return global_line(static_cast<int>(page - first_page + 1), line, lines_per_page) - 32000;
  };
  CopyRange range;
  bool abandon = false;
  // Steps 1 and 2: the prompt and the start page.
  for (;;) {
    s.put_text(25, 1,
               " Start at _____:__     Stop at _____:__    Include enhancements ? <" +
                   std::string(1, include_enhancements_) + ">           ",
               master);
    const std::optional<std::string> text = read_range_number(11, 5, abandon);
    if (abandon) return std::nullopt;
    range.start_page = text_value(*text);
    if (range.start_page >= first_page && range.start_page <= last_page) break;
  }
  s.put_text(25, 11, right_aligned(range.start_page, 5) + ":", master);
  // Step 3: the start line.
  for (;;) {
    const std::optional<std::string> text = read_range_number(17, 2, abandon);
    if (abandon) return std::nullopt;
    range.start_line = static_cast<int>(text_value(*text));
    if (range.start_line >= 1 && range.start_line <= lines_per_page) break;
  }
  s.put_text(25, 17, right_aligned(range.start_line, 2), master);
  range.start_position = position(range.start_page, range.start_line);
  for (;;) {
    // Step 4: the stop page.
    s.put_text(25, 32, "_____:__", master);
    for (;;) {
      const std::optional<std::string> text = read_range_number(32, 5, abandon);
      if (abandon) return std::nullopt;
      if (text->empty()) continue;
      range.stop_page = text_value(*text);
      if (range.stop_page >= first_page && range.stop_page <= last_page) break;
    }
    s.put_text(25, 32, right_aligned(range.stop_page, 5) + ":", master);
    // Step 5: the stop line.
    for (;;) {
      const std::optional<std::string> text = read_range_number(38, 2, abandon);
      if (abandon) return std::nullopt;
      range.stop_line = static_cast<int>(text_value(*text));
      if (range.stop_line >= 1 && range.stop_line <= lines_per_page) break;
    }
    s.put_text(25, 38, right_aligned(range.stop_line, 2), master);
    range.stop_position = position(range.stop_page, range.stop_line);
    // Step 6: a stop before the start asks for the stop again.
    if (range.stop_position >= range.start_position) break;
    s.put_text(24, 4,
               "EPAG= " + print_form(range.stop_page) + " SPAG= " + print_form(range.start_page) +
                   " SOC= " + print_form(range.start_position) + " EOC= " + print_form(range.stop_position),
               master);
  }
  // Step 7: include enhancements.
  for (;;) {
    s.put_text(25, 68, std::string(1, include_enhancements_), master);
    const Key key = wait_key_at(25, 68);
    if (key.is_character(keychar::enter)) break;
    if (key.is_character('Y') || key.is_character('y')) {
      include_enhancements_ = 'Y';
      break;
    }
    if (key.is_character('N') || key.is_character('n')) {
      include_enhancements_ = 'N';
      break;
    }
  }
  // Step 8: video addresses, only for a document with video material.
  range.video = false;
  if (program_.has_video()) {
    s.put_text(25, 1, std::string(80, ' '), master);
    s.put_text(25, 5, "Print Video addresses  ? Y      ", master);
    const Key key = wait_key_at(25, 30);
    range.video = !(key.is_character('N') || key.is_character('n'));
  }
  // Step 9: line and page numbers.
  s.put_text(25, 1, std::string(80, ' '), master);
  s.put_text(25, 5, "Print Line and page numbers ? Y      ", master);
  const Key key = wait_key_at(25, 35);
  range.line_numbers = !(key.is_character('N') || key.is_character('n'));
  // Step 10.
  s.put_text(25, 1, summary_strip(summary_copy_strip, window_.keyword_window_on()), master);
  return range;
}

void SummaryCopy::copy_command() {
  const std::optional<CopyRange> range = copy_prompt();
  if (!range) return;
  write_block(*range);
  // Back at the stop page entered, whatever line the copy reached.
  window_.set_top(TextPlace{static_cast<int>(range->stop_page - header().first_page + 1), 0});
}

void SummaryCopy::write_line_annotations(int g, int flags) {
  ReportChannel& channel = *program_.report_channel();
  const PageHeaderText heading = program_.page_header_text();
  const AnnotationFile& annotations = program_.document()->annotation_file();
  struct Kind {
    int flag;
    AnnotationType type;
    const char* tag;
  };
  constexpr Kind kinds[] = {
      {1, AnnotationType::cross_reference, "[X]"}, {2, AnnotationType::issue, "[I]"}, {4, AnnotationType::note, "[N]"}};
  for (const Kind& kind : kinds) {
    if (!(flags & kind.flag)) continue;
    channel.check_page(0, heading);
    channel.write_line();
    channel.line_count += 1;
    channel.write(channel.margin() + kind.tag);
    const FoundAnnotation found = annotations.find_annotation(stored_line(g), kind.type);
    if (kind.type != AnnotationType::note) {
      channel.write("      " + channel.highlighted("[" + found.text + "]"));
      continue;
    }
    const std::vector<std::string> pieces = note_pieces(found.text);
    if (pieces.empty()) continue;
    channel.write("  " + channel.highlighted(pieces[0]));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      channel.check_page(0, heading);
      channel.write_line();
      channel.line_count += 1;
      if (i + 1 < pieces.size()) channel.write(channel.margin(3) + "  " + channel.highlighted(pieces[i + 1]));
    }
  }
}

void SummaryCopy::write_block(const CopyRange& range) {
  ReportChannel& channel = *program_.report_channel();
  const PageHeaderText heading = program_.page_header_text();
  const DocumentHeader& h = header();
  const TextFile& text = program_.document()->text_file();
  const Dictionary& dictionary = program_.document()->dictionary();
  const int lines_per_page = h.lines_per_page;
  int page_index = static_cast<int>(range.start_page - h.first_page + 1);
  const long page_record = h.x.page_table[static_cast<std::size_t>(page_index - 1)];
  const std::optional<TokenPosition> start = text.find_numbered_line(page_record, range.start_line);
  if (!start) {
    // The page holds no line of that number: there is nothing to copy.
    tone();
    return;
  }
  std::optional<RecordFile> video_file;
  if (range.video) {
    try {
      video_file.emplace(document_file_path(program_.document_base(), document_file::z, h.volume), video_record_length,
                         RecordFile::Mode::input);
    } catch (const RunTimeError&) {
      // The video file has gone since the probe: the lines are copied without addresses.
    }
  }

  // Steps 1 and 2: the block's head.
  channel.check_page(5, heading);
  channel.write_first_line(channel.margin(33) + "- - - - -");
  channel.write_line(channel.margin() +
                     (keywords_.empty() ? std::string() : keywords_.entry(keywords_.current()).text));
  channel.write_line(copy_source_line(range.start_page, range.start_line, h.witness, h.date));
  channel.line_count += 3;

  // Step 3: the tokens.
  const bool enhancements = include_enhancements_ == 'Y';
  int stop = range.stop_position;
  long copy_page = range.start_page;
  int pending_flags = 0;
  int pending_g = 0;
  int current_g = 0;
  bool after_bracket = false;
  bool skip_rest_of_line = false;
  bool marker_slot = false;
  const auto flush_annotations = [&] {
    if (enhancements && pending_flags != 0) write_line_annotations(pending_g, pending_flags);
    pending_flags = 0;
  };
  TokenPosition p = *start;
  for (;;) {
    if (p.record > text.last_text_record()) {
      // The text ends before the stop position: the last line's annotations are still
      // written, so that nothing of the range is lost.
      flush_annotations();
      break;
    }
    const Token token = decode_token(text.token_at(p));
    if (marker_slot) {
      marker_slot = false;
    } else if (token.value > token_value::numbered_line && token.value < token_value::unnumbered_line) {
      channel.line_count += 1;
      flush_annotations();
      const int number = token.value - token_value::numbered_line;
      const int g = global_line(page_index, number, lines_per_page);
      if (g - 32000 > stop) break;
      if (number > lines_per_page) {
        // A line number the page cannot hold: the line cannot be placed, so it is skipped.
        skip_rest_of_line = true;
      } else {
        skip_rest_of_line = false;
        channel.check_page(0, heading);
        pending_flags = token.digit & 7;
        pending_g = g;
        current_g = g;
        std::string prefix;
        if (video_file) prefix += video_address(*video_file, g);
        if (range.line_numbers) prefix += right_aligned(number, 2);
        if (!prefix.empty() && window_.hits().line_set.count(stored_line(g))) prefix = channel.highlighted(prefix);
        channel.write(channel.line_break + channel.margin() + prefix + " ");
      }
      after_bracket = false;
    } else if (token.value == token_value::unnumbered_line) {
      channel.line_count += 1;
      flush_annotations();
      skip_rest_of_line = false;
      after_bracket = false;
      channel.write(channel.line_break + channel.margin(2) + " ");
    } else if (token.value == token_value::page_start) {
      flush_annotations();
      ++page_index;
      ++copy_page;
      // The page start after the last page ends the text; a page whose first line lies after
      // the stop position ends the block without a page line of its own.
      if (page_index > static_cast<int>(header().page_count()) ||
          global_line(page_index, 1, lines_per_page) - 32000 > stop)
        break;
      if (range.line_numbers) {
        channel.line_count += 1;
        channel.write_first(channel.line_break + channel.margin() + "Page " + print_form(copy_page));
      }
      marker_slot = true;
      skip_rest_of_line = false;
      after_bracket = false;
    } else if (token.value < 0 || token.value > token_value::last_word) {
      // A token that cannot be read: the rest of its line is skipped.
      skip_rest_of_line = true;
    } else if (token.value > 1 && !skip_rest_of_line &&
               (token.value <= token_value::last_character || token.value >= token_value::first_word)) {
      std::string shown;
      if (token.value >= token_value::first_word) {
        shown = dictionary.print_word(token.value, token.digit);
        if (token.value >= token_value::first_indexed_word && window_.hits().any_words.count(token.value))
          shown = channel.highlighted(shown);
      } else {
        shown = apply_token_digit(std::string(1, token_character(token.value)), token.digit);
      }
      const bool bracket = token.value <= token_value::last_character && token_character(token.value) == '[';
      if (!bracket && !after_bracket) shown += ' ';
      after_bracket = bracket;
      channel.write(shown);
    }
    p = p.next();
    // Step 4: after each record, Esc shortens the block to the line being written.
    if (p.slot == 0 && keyboard_.esc_pressed() && current_g > 0) stop = std::min(stop, current_g - 1 - 32000);
  }
  // Step 5: the block's line end.
  channel.write_line();
  channel.line_count += 1;
}

}  // namespace vbtx
