/*
 * Turns a document's text into one array of tokens and finds places in it by scanning.
 * read_transcript_tokens fills the array, and locate_line goes from a page and line to an index by
 * way of the page table. hit_window works on the filled array: it converts the stored key to a
 * place, finds that line, walks back for the window's start and forward for its end, and returns
 * the end as a key again. Numbered lines are the tokens 97 to 128, so a value minus 96 is the
 * line, 1 to 32.
 */
#include "autosummary/transcript_tokens.h"

#include "platform/byte_order.h"

namespace vbtx {

TranscriptTokens read_transcript_tokens(TextFile& text) {
  TranscriptTokens out;
  const long records = text.last_text_record();
  if (records < 1) return out;
  const std::vector<std::uint8_t> bytes =
      text.file().read_bytes(0, static_cast<std::size_t>(records) * text_file::record_length);
  out.tokens.reserve(bytes.size() / 2);
  bool slot_next = false;
  // Each pair of bytes yields one entry, whatever it holds, so an index keeps matching its record
  // and slot in the file.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    Token token = decode_token(get_int16(&bytes[i]));
    // This test comes first because the slot's raw value may look like a line, a page start or a
    // negative token and must not be taken for one.
    if (slot_next) {
      token = Token{report_token::marker_slot, 0};
      slot_next = false;
    } else if (token.value < 0) {
      token = Token{};
    } else if (token.value == report_token::page_start) {
      slot_next = true;
    }
    out.tokens.push_back(token);
  }
  return out;
}

std::optional<std::size_t> locate_line(const TranscriptTokens& text, const XHeader& header, long page_index, int line) {
  if (page_index < 1 || page_index > x_file::page_table_entries) return std::nullopt;
  const long record = header.page_table[static_cast<std::size_t>(page_index - 1)];
  // For a record below 1 this wraps to a meaningless index, which the test below rejects before it
  // is used.
  const std::size_t begin = TranscriptTokens::record_start(record);
  if (record < 1 || begin >= text.size()) return std::nullopt;
  std::size_t k = begin;
  // The page start is looked for only within the record's 16 tokens, as those before it belong to
  // the previous page. Record 3 covers tokens 32 to 47; a page start at 40 lets the line search
  // begin at 41.
  const std::size_t record_end = std::min(text.size(), begin + text_file::tokens_per_record);
  for (std::size_t i = begin; i < record_end; ++i) {
    if (text.tokens[i].value == report_token::page_start) {
      k = i + 1;
      break;
    }
  }
  for (; k < text.size(); ++k) {
    const int v = text.tokens[k].value;
    if (v == report_token::page_start) return std::nullopt;
    if (is_numbered_line(v) && v - 96 == line) return k;
  }
  return std::nullopt;
}

KeyPlace place_of_key(std::int16_t key, int lines_per_page) {
  const long g = static_cast<long>(key) + 32000;
  // Avoids a division by zero; the page index 0 returned is one that locate_line refuses.
  if (lines_per_page < 1) return KeyPlace{};
  long page = g / lines_per_page + 1;
  long line = g - (page - 1) * lines_per_page;
  if (line == 0) {
    line = lines_per_page;
    page -= 1;
  }
  return KeyPlace{page, static_cast<int>(line)};
}

std::int16_t key_of_place(long page_index, int line, int lines_per_page) {
  return static_cast<std::int16_t>((page_index - 1) * lines_per_page + line - 32000);
}

std::optional<HitWindow> hit_window(const TranscriptTokens& text, const XHeader& header, std::int16_t entry,
                                    const std::set<int>& hit_words, int line_limit, bool qa_context) {
  const int lines_per_page = header.lines_per_page;
  const KeyPlace place = place_of_key(entry, lines_per_page);
  const std::optional<std::size_t> hit_line = locate_line(text, header, place.page_index, place.line);
  if (!hit_line) return std::nullopt;
  const auto& t = text.tokens;
  const auto is_hit_word = [&](const Token& token) {
    return token.value >= report_token::first_word && hit_words.count(token.value) > 0;
  };

  // Forward within the hit line to the first hit word or the end of the line; one back.
  std::size_t k = *hit_line + 1;
  while (k < t.size() && !is_hit_word(t[k]) && !is_numbered_line(t[k].value) && t[k].value != report_token::page_start)
    ++k;
  // The walk back begins just before the hit word, so a question mark-up token in the hit line
  // ahead of that word is still found as its question.
  const std::size_t h = k - 1;

  // Backward for the window's start.
  long page = place.page_index;
  long start_page = 1;
  int start_line = 1;
  bool start_at_question = false;
  bool start_found = false;
  int lines = 0;
  for (std::size_t i = h + 1; i-- > 0;) {
    const int v = t[i].value;
    if (v == report_token::page_start) {
      // Going backward over a page start leads into the page before.
      --page;
      continue;
    }
    if (qa_context && v == report_token::question) {
      // The window starts with the line of the question.
      for (std::size_t j = i + 1; j-- > 0;) {
        if (is_numbered_line(t[j].value)) {
          start_page = page;
          start_line = t[j].value - 96;
          start_found = true;
          break;
        }
        if (t[j].value == report_token::page_start) break;
      }
      start_at_question = start_found;
      break;
    }
    if (is_numbered_line(v)) {
      // The hit line is counted first. With a limit of 3, the fourth line start met, three lines
      // above the hit line, opens the window.
      ++lines;
      if (lines > line_limit) {
        start_page = page;
        start_line = v - 96;
        start_found = true;
        break;
      }
    }
  }
  if (!start_found) {
    // The walk reached no limit and no question line, so the window opens at the first line of the
    // text.
    start_page = 1;
    start_line = 1;
  }
  const std::optional<std::size_t> start = locate_line(text, header, start_page, start_line);
  if (!start) return std::nullopt;

  // Forward for the window's end.
  page = start_page;
  long last_page = start_page;
  int last_line = start_line;     // the line of the last line start met
  long before_page = start_page;  // the line before it
  int before_line = start_line;
  int after_hit = 0;
  // A question that opens the window is met again by the walk below and brings the count to 1;
  // without one the count begins at 1. Either way, 2 means the next question.
  int questions = start_at_question ? 0 : 1;
  bool ended = false;
  long end_page = 0;
  int end_line = 0;
  for (std::size_t i = *start; i < t.size() && !ended; ++i) {
    const Token& token = t[i];
    if (token.value == report_token::page_start) {
      ++page;
      continue;
    }
    if (is_numbered_line(token.value)) {
      if (i > *hit_line) {
        ++after_hit;
        if (after_hit > line_limit) {
          end_page = last_page;
          end_line = last_line;
          ended = true;
          break;
        }
      }
      before_page = last_page;
      before_line = last_line;
      last_page = page;
      last_line = token.value - 96;
      continue;
    }
    // A further hit word starts the count again, so hits close together share one longer window.
    if (i >= *hit_line && is_hit_word(token)) after_hit = 0;
    if (qa_context && token.value == report_token::question) {
      ++questions;
      if (questions >= 2 && i > *hit_line) {
        // The line holding this question is already in last_line, so the window ends with the one
        // before it.
        end_page = before_page;
        end_line = before_line;
        ended = true;
      }
    }
  }
  if (!ended) {
    // The end of the text ends the window with the last line met.
    end_page = last_page;
    end_line = last_line;
  }
  return HitWindow{start_page, start_line, key_of_place(end_page, end_line, lines_per_page)};
}

}  // namespace vbtx
