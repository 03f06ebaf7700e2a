#pragma once
// A whole document volume in memory, as the transcript converter builds it and the document
// writer turns it into the file set NAME.Xv, .Tv, .Dv and .Ev. Readers of a file set never use
// it; it is the writer's input and the shape tests build fixtures in.

#include <string>
#include <vector>

namespace vbtx {

// Token values of the text stream (the value v of a token t = 10 * v + d - 32000).
namespace token_value {
inline constexpr int filler = 0;
inline constexpr int first_character = 1;  // character code v + 31
inline constexpr int last_character = 96;
inline constexpr int numbered_line = 96;  // + line number (1 to 32)
inline constexpr int unnumbered_line = 129;
inline constexpr int page_start = 130;
inline constexpr int first_word = 131;
inline constexpr int first_indexed_word = 431;  // words 131-430 are common words, never indexed
inline constexpr int last_word = 6476;
}  // namespace token_value

// The punctuation and capital digit of a word or character token: d mod 5 is the punctuation
// printed after the token (0 none, 1 ".", 2 ",", 3 "?", 4 ":"), d >= 5 a capital first letter.
struct ImageToken {
  int value = 0;  // a character (1-96) or a dictionary word number (131-6476)
  int digit = 0;  // 0-9
};

struct ImageLine {
  bool numbered = true;
  int number = 0;  // 1 to lines_per_page when numbered
  std::vector<ImageToken> tokens;
};

struct ImagePage {
  std::vector<ImageLine> lines;
};

struct DocumentImage {
  std::string reporting_firm;    // 26 characters at most
  std::string case_name;         // 26
  std::string witness;           // 18
  std::string date;              // 8, MM/DD/YY
  std::string reporter;          // 18
  int lines_per_page = 25;       // 1 to 32
  int first_page = 1;            // printed number of the first page
  std::vector<ImagePage> pages;  // pages[i] is page number first_page + i; at most 500
  // The dictionary: words[i] is the lower-case spelling of word number 131 + i. Entries
  // 0-299 (words 131-430) are the common words; words 431 and above get occurrence chains.
  std::vector<std::string> words;
};

}  // namespace vbtx
