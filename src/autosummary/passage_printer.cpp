/*
 * Walks the token stream from the first line of a window and writes it out as report lines until a
 * line key passes the last one wanted. Tokens either start a line, change the page or give text,
 * and each text token goes through one output routine that handles spacing and highlighting. The
 * annotations of a line are held back until the next line or page begins, so they come after its
 * text. The page index, the held annotations and the spacing counter must stay in step with the
 * tokens.
 */
#include "autosummary/passage_printer.h"

#include "autosummary/note_lines.h"
#include "viewer/text_file.h"

namespace vbtx {

namespace {

constexpr int flag_cross_reference = 1;
constexpr int flag_issue = 2;
constexpr int flag_note = 4;

// Serves one passage. It keeps references to the sink, document and options, which must therefore
// outlive it.
class PassageWriter {
 public:
  PassageWriter(ReportSink& sink, const PassageDocument& document, const PassageOptions& options)
      : sink_(sink), document_(document), options_(options) {}

  PassageEnd run(long first_page, int first_line, std::int16_t last_key);

 private:
  void output(std::string_view text, bool highlighted);
  void write_blocks(int flags, std::int16_t key);
  void bracket_block(const char* label, AnnotationType type, std::int16_t key);
  void note_block(std::int16_t key);
  // Turns the searched kinds into the same bits that a line token's digit carries, so the two can
  // be combined with &.
  int searched_flags() const {
    return (options_.switches.cross_references ? flag_cross_reference : 0) |
           (options_.switches.issues ? flag_issue : 0) | (options_.switches.notes ? flag_note : 0);
  }

  ReportSink& sink_;
  const PassageDocument& document_;
  const PassageOptions& options_;
  int no_space_ = 0;  // tokens still to be written without a space after them
};

// Adds a space after the token unless no_space_ holds it back. "[" sets the counter to 2, used up
// by "[" and "sic"; "]" then gets its space, giving "[sic] ".
void PassageWriter::output(std::string_view text, bool highlighted) {
  std::string out;
  if (highlighted) out += sink_.print_on_codes();
  out += text;
  if (highlighted) out += sink_.print_off_codes();
  if (no_space_ > 0) {
    --no_space_;
  } else {
    out += ' ';
  }
  sink_.write(out);
}

void PassageWriter::bracket_block(const char* label, AnnotationType type, std::int16_t key) {
  sink_.check_page(0);
  sink_.write("\r\n");
  ++sink_.line_count();
  const FoundAnnotation found = document_.annotations.find_annotation(key, type);
  sink_.write(sink_.margin() + label + "      " + sink_.print_on_codes() + "[" + found.text + "]" +
              sink_.print_off_codes());
}

// Each further line of the note checks the page for itself, so a long note can run over a page
// end.
void PassageWriter::note_block(std::int16_t key) {
  sink_.check_page(4);
  sink_.write("\r\n");
  ++sink_.line_count();
  sink_.write(sink_.margin() + "[N]");
  const FoundAnnotation found = document_.annotations.find_annotation(key, AnnotationType::note);
  bool first = true;
  for (const std::string& piece : note_lines(found.text)) {
    if (!first) {
      sink_.check_page(0);
      ++sink_.line_count();
      sink_.write("\r\n" + sink_.margin(3));
    }
    first = false;
    sink_.write("  " + sink_.print_on_codes() + piece + sink_.print_off_codes());
  }
}

void PassageWriter::write_blocks(int flags, std::int16_t key) {
  if (flags & flag_cross_reference) bracket_block("[X]", AnnotationType::cross_reference, key);
  if (flags & flag_issue) bracket_block("[I]", AnnotationType::issue, key);
  if (flags & flag_note) note_block(key);
}

// The start is looked up before anything is written, so not_found leaves the report as it was.
// After that, the passage ends at a key above last_key, at Esc, at the end of the text or, with a
// limit of 0, after the hit line.
PassageEnd PassageWriter::run(long first_page, int first_line, std::int16_t last_key) {
  const XHeader& header = document_.header;
  // Back from printed page to index: page 12 in a document starting at page 10 is index 3.
  const long page_index = first_page - header.first_page + 1;
  const std::optional<std::size_t> start = locate_line(document_.text, header, page_index, first_line);
  if (!start) return PassageEnd::not_found;
  sink_.check_page(5);
  if (!options_.summary_mode && options_.hit_header) options_.hit_header();

  const auto& tokens = document_.text.tokens;
  // With -1 neither of the tests for 0 can end a summary passage early.
  const int limit = options_.summary_mode ? -1 : options_.line_limit;
  long page = page_index;
  // Keeps the line token that opens the passage from being taken for the end of a line, which
  // would stop a passage with limit 0 before it printed anything.
  bool line_started = false;
  int pending = 0;
  std::int16_t pending_key = 0;
  bool esc = false;
  bool ended = false;
  // A page change is written when the passage goes on after it, so a window that ends with
  // the last line of a page (or of the document) does not end with a "Page" line.
  bool page_line_due = false;
  const auto write_page_line = [&] {
    if (!page_line_due) return;
    page_line_due = false;
    ++sink_.line_count();
    sink_.write("\r\n" + sink_.margin() + "Page " + printed_number(page + header.first_page - 1));
    no_space_ = 0;
  };
  for (std::size_t i = *start; i < tokens.size(); ++i) {
    // Esc is polled once per record of tokens, not for each token.
    if (i != *start && i % text_file::tokens_per_record == 0 && sink_.esc_pressed()) {
      esc = true;
      break;
    }
    const Token& token = tokens[i];
    const int v = token.value;
    if (v < 2 || v == report_token::marker_slot) continue;
    // A new line or page closes the line before it. Its annotations go out here, ahead of the
    // last_key test below, so the final line of the window keeps its own.
    if (v >= report_token::first_numbered_line && v <= report_token::page_start && line_started) {
      if (pending) {
        write_blocks(pending, pending_key);
        pending = 0;
      }
      if (limit == 0) {
        ended = true;
        break;
      }
    }
    if (is_numbered_line(v)) {
      const int line = v - 96;
      const std::int16_t key = key_of_place(page, line, header.lines_per_page);
      if (key > last_key) {
        ended = true;
        break;
      }
      write_page_line();
      sink_.check_page(0);
      if (!options_.summary_mode) {
        // The low three bits say which annotations the line has: 5 is 4 + 1, a note and a
        // cross-reference.
        int flags = token.digit & 7;
        if (limit == 0) {
          flags &= searched_flags();
          // With no context, an annotation of a searched kind is printed in place of the hit line.
          if (flags) {
            write_blocks(flags, key);
            ended = true;
            break;
          }
        }
        pending = flags;
        pending_key = key;
      }
      ++sink_.line_count();
      sink_.write("\r\n" + sink_.margin());
      no_space_ = 0;
      const bool hit_line = !options_.summary_mode && options_.hit_lines && options_.hit_lines->count(key) > 0;
      output(right_aligned(line, 2), hit_line);
      line_started = true;
      continue;
    }
    write_page_line();
    if (v == report_token::extra_line) {
      sink_.write("\r\n" + sink_.margin(2));
      no_space_ = 0;
      continue;
    }
    if (v == report_token::page_start) {
      // Counted at once, because the keys of the following lines depend on it; only the "Page"
      // line waits.
      ++page;
      page_line_due = true;
      continue;
    }
    std::string text;
    bool highlighted = false;
    if (v < report_token::first_numbered_line) {
      text = apply_token_digit(std::string(1, token_character(v)), token.digit);
    } else {
      text = document_.dictionary.print_word(v, token.digit);
      highlighted = !options_.summary_mode && v >= report_token::first_indexed_word && options_.hit_words &&
                    options_.hit_words->count(v) > 0;
    }
    // No space follows "[" nor the token after it: "[sic]".
    if (v == report_token::open_bracket) no_space_ = 2;
    output(text, highlighted);
  }
  // Reached with annotations still held when the text ran out before another line or page began.
  if (!ended && !esc && pending) write_blocks(pending, pending_key);
  // Lines are begun with CR LF, so the last one still has to be ended here.
  sink_.write("\r\n");
  ++sink_.line_count();
  return esc ? PassageEnd::esc : PassageEnd::done;
}

}  // namespace

PassageEnd print_passage(ReportSink& sink, const PassageDocument& document, long first_page, int first_line,
                         std::int16_t last_key, const PassageOptions& options) {
  PassageWriter writer(sink, document, options);
  return writer.run(first_page, first_line, last_key);
}

}  // namespace vbtx
