#pragma once
// A whole document volume in memory, as the transcript converter builds it and the document
// writer turns it into the file set NAME.Xv, .Tv, .Dv and .Ev. Readers of a file set never use
// it; it is the writer's input and the shape tests build fixtures in.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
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
// A token takes four bytes, as a volume has a hundred thousand of them and more: values and
// digits beyond the 16 bits are held as the nearest 16-bit number (the writer refuses both).
struct ImageToken {
  constexpr ImageToken() = default;
  constexpr ImageToken(int token_value, int token_digit) : value(clamp(token_value)), digit(clamp(token_digit)) {}

  // A token whose value and digit are known to fit (the converter's own), without the clamp.
  static constexpr ImageToken of(std::int16_t token_value, std::int16_t token_digit) {
    ImageToken t;
    t.value = token_value;
    t.digit = token_digit;
    return t;
  }

  // Not initialised by the default constructor, so that room for many tokens is made in one
  // fill (ImageToken{} and the vector's new elements are 0 all the same).
  std::int16_t value;  // a character (1-96) or a dictionary word number (131-6476)
  std::int16_t digit;  // 0-9

 private:
  static constexpr std::int16_t clamp(int v) {
    return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
  }
};
static_assert(sizeof(ImageToken) == 4);
static_assert(std::is_trivially_default_constructible_v<ImageToken>);

// A line of a page: numbered or not, and where its tokens lie among the page's tokens.
struct ImageLine {
  bool numbered = true;
  int number = 0;                 // 1 to lines_per_page when numbered
  std::uint32_t first_token = 0;  // index into ImagePage::tokens
  std::uint32_t token_count = 0;
};

// A page of a volume: its lines in order and the tokens of all of them in one array, so that
// a volume of many thousand lines is a few hundred blocks of memory rather than one per line.
// Each line's tokens are the token_count tokens from first_token on; add_line() lays them
// down line after line. Lines may share tokens (a copy of a line keeps its range).
struct ImagePage {
  std::vector<ImageLine> lines;
  std::vector<ImageToken> tokens;

  // Adds a line with its tokens after the tokens there are.
  ImageLine& add_line(bool numbered, int number, std::span<const ImageToken> line_tokens = {}) {
    lines.push_back(
        {numbered, number, static_cast<std::uint32_t>(tokens.size()), static_cast<std::uint32_t>(line_tokens.size())});
    tokens.insert(tokens.end(), line_tokens.begin(), line_tokens.end());
    return lines.back();
  }
  ImageLine& add_line(bool numbered, int number, std::initializer_list<ImageToken> line_tokens) {
    return add_line(numbered, number, std::span<const ImageToken>(line_tokens.begin(), line_tokens.size()));
  }
  // Adds a token to the last line (which must be the last one added).
  void add_token(ImageToken token) {
    tokens.push_back(token);
    ++lines.back().token_count;
  }

  // The tokens of a line of this page. Throws std::out_of_range when its range lies outside
  // the page's tokens.
  std::span<const ImageToken> tokens_of(const ImageLine& line) const {
    check(line);
    return {tokens.data() + line.first_token, line.token_count};
  }
  std::span<ImageToken> tokens_of(const ImageLine& line) {
    check(line);
    return {tokens.data() + line.first_token, line.token_count};
  }
  std::span<const ImageToken> line_tokens(std::size_t line) const { return tokens_of(lines.at(line)); }
  std::span<ImageToken> line_tokens(std::size_t line) { return tokens_of(lines.at(line)); }

 private:
  void check(const ImageLine& line) const {
    if (line.first_token > tokens.size() || line.token_count > tokens.size() - line.first_token)
      throw std::out_of_range("the tokens of a line lie outside its page");
  }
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
