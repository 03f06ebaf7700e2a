#pragma once
// F5 "Copy" of the summary screen: the range prompt, the copy options ("Include
// enhancements", line numbers, video addresses) and the copied block written through the
// report channel.

#include <optional>
#include <string>

#include "screen/esc_watch_keyboard.h"
#include "selection/session.h"
#include "viewer/keyword_list.h"
#include "viewer/ui/program_context.h"
#include "viewer/ui/transcript_window.h"

namespace vbtx {

class KeywordSummary;

// The range and the answers of one copy.
struct CopyRange {
  long start_page = 0;
  int start_line = 0;
  long stop_page = 0;
  int stop_line = 0;
  int start_position = 0;  // G - 32000 of the first line
  int stop_position = 0;   // G - 32000 of the last line
  bool video = false;
  bool line_numbers = true;
};

class SummaryCopy {
 public:
  explicit SummaryCopy(KeywordSummary& program);

  // Asks the range and the options and writes the block; the text window is left at the
  // stop page entered. Nothing is written after Esc or F10.
  void copy_command();

  // The "Include enhancements" answer, "Y" at the start of the program and kept between
  // copies.
  char include_enhancements() const { return include_enhancements_; }
  void reset() { include_enhancements_ = 'Y'; }

 private:
  std::optional<CopyRange> copy_prompt();
  std::optional<std::string> read_range_number(int column, int width, bool& abandon);
  void write_block(const CopyRange& range);
  void write_line_annotations(int g, int flags);

  const DocumentHeader& header() const;
  void tone() { context_.tone(); }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  std::optional<std::string> read_field(int row, int column, int width, KeyState* key) {
    return context_.read_field(row, column, width, FieldRequest{{}, false, ' ', false, key});
  }
  Key wait_key_at(int row, int column) { return context_.wait_key_at(row, column); }

  KeywordSummary& program_;
  Session& session_;
  ProgramContext& context_;
  EscWatchKeyboard& keyboard_;
  TranscriptWindow& window_;
  KeywordList& keywords_;
  char include_enhancements_ = 'Y';
};

}  // namespace vbtx
