#pragma once
// The tokens of one line of text: words with their punctuation and capital digit, and every
// other printable character as a character token.

#include <cstdint>
#include <string_view>
#include <vector>

#include "importer/word_numbers.h"
#include "viewer/document_image.h"

namespace vbtx::importer {

// The digits of a token: the punctuation printed after it and the capital first letter.
namespace digit {
inline constexpr int period = 1;
inline constexpr int comma = 2;
inline constexpr int question = 3;
inline constexpr int colon = 4;
inline constexpr int capital = 5;
}  // namespace digit

// The character token of a printable ASCII character (33 to 126).
inline ImageToken character_token(char c, int d = 0) {
  return ImageToken::of(static_cast<std::int16_t>(static_cast<unsigned char>(c) - 31), static_cast<std::int16_t>(d));
}

// Appends the tokens of `text` (printable ASCII) to `out`.
//
// A word is a run of letters and digits; an apostrophe or hyphen between two of them stays in
// the word ("didn't", "thirty-seven"), and so do ":", ",", "." and "/" between two digits
// ("2:24", "5,000", "4/30/24"). "exhibit" followed by blanks and a word that begins with a
// digit is the one word "exhibit 12". Words are numbered in lower case; a capital first
// letter is kept in the digit, as is one ".", ",", "?" or ":" directly after the word. Every
// other character but the blank is a character token.
//
// With `read_ahead`, the line_read_ahead characters after the text belong to the same buffer
// and may be read (they are no part of the line): the line is then read where it lies rather
// than copied.
void append_line_tokens(std::string_view text, WordNumbers& words, std::vector<ImageToken>& out,
                        bool read_ahead = false);
// The same written from `at` on, which has room for text.size() tokens (a token takes one
// character at least); returns the end of the tokens written.
ImageToken* write_line_tokens(std::string_view text, WordNumbers& words, ImageToken* at, bool read_ahead = false);

// How far past the end of a line's text the tokenizer reads when it is allowed to.
inline constexpr std::size_t line_read_ahead = 72;

// When `text` begins with a question or answer designator ("Q.", "Q", "A.", "A", or the same
// letters followed by ":"), sets `token` to its character token (q or a with the capital digit
// and the punctuation) and returns the length it took up; otherwise returns 0.
std::size_t read_designator(std::string_view text, ImageToken& token);

}  // namespace vbtx::importer
