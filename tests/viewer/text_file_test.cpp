// Tokens of the text and the reading of pages, on .T files built token by token.

#include "viewer/text_file.h"

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "platform/run_time_error.h"
#include "viewer/fixtures/document_fixture.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

TEST(Token, DecodeAndEncode) {
  struct Case {
    std::int16_t t;
    int value, digit;
  };
  const std::vector<Case> cases = {
      {-32000, 0, 0},              // filler
      {-31027, 97, 3},             // line 1 with a cross-reference and an issue
      {10 * 130 - 32000, 130, 0},  // page start
      {10 * 129 - 32000, 129, 0},  // unnumbered line
      {32767, 6476, 7},            // the largest token: word 6476 takes digits 0-7 only
      {10 * 131 + 7 - 32000, 131, 7},
      {-32768, -77, 2},  // below every valid token: a damaged file
      {0, 3200, 0},      // zero bytes are word 3200, not filler
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const Token tok = decode_token(c.t);
    EXPECT_EQ(tok.value, c.value);
    EXPECT_EQ(tok.digit, c.digit);
    if (c.value >= 0) {
      EXPECT_EQ(encode_token(c.value, c.digit), c.t);
    }
  }
}

TEST(Token, DigitGivesCapitalAndPunctuation) {
  struct Case {
    const char* text;
    int digit;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"contract", 0, "contract"},  {"contract", 1, "contract."},
      {"contract", 2, "contract,"}, {"contract", 3, "contract?"},
      {"contract", 4, "contract:"}, {"contract", 5, "Contract"},
      {"contract", 9, "Contract:"}, {"q", 5, "Q"},
      {"1841", 6, "1841."},
  };
  for (const auto& c : cases) EXPECT_EQ(apply_token_digit(c.text, c.digit), c.shown) << c.text << c.digit;
}

// A .T file of the given tokens, padded with fillers to whole records.
std::filesystem::path text_file(const ScratchFolder& dir, std::vector<std::int16_t> tokens) {
  while (tokens.size() % 16 != 0) tokens.push_back(text_file::filler_token);
  std::vector<std::uint8_t> bytes(tokens.size() * 2);
  for (std::size_t i = 0; i < tokens.size(); ++i) put_int16(&bytes[2 * i], tokens[i]);
  const auto path = dir / "T.T1";
  testing::write_bytes_file(path, bytes);
  return path;
}

std::int16_t page() { return encode_token(130, 0); }
std::int16_t line(int n, int flags = 0) { return encode_token(96 + n, flags); }
std::int16_t word(int v, int d = 0) { return encode_token(v, d); }
constexpr std::int16_t marked_slot = 0x2121;

TEST(TextFile, PageReadingFindsItsStartCollectsLinesAndStopsAtTheNextPage) {
  ScratchFolder dir;
  // Record 1: the end of an earlier page; record 2 holds page 2's start at slot 3.
  std::vector<std::int16_t> t = {page(), marked_slot, line(1), word(500), line(2), word(501)};
  while (t.size() < 19) t.push_back(word(502));
  t.insert(t.end(), {page(), 0x2120, line(1, 5), word(600, 5), encode_token(129, 0), word(601), text_file::filler_token,
                     word(602, 2), line(2), page(), text_file::filler_token});
  TextFile f(text_file(dir, t), 2);
  const PageText p1 = f.read_page(1);
  EXPECT_TRUE(p1.marked);
  ASSERT_EQ(p1.lines.size(), 2u);
  EXPECT_EQ(p1.lines[1].tokens.size(), 14u);  // runs into record 2 up to page 2's start

  const PageText p2 = f.read_page(2);
  ASSERT_TRUE(p2.found);
  EXPECT_EQ(p2.page_start, (TokenPosition{2, 3}));
  EXPECT_FALSE(p2.marked);  // "! " is not a marker
  EXPECT_FALSE(p2.reached_end);
  ASSERT_EQ(p2.lines.size(), 3u);
  EXPECT_EQ(p2.lines[0].start, LineStart::numbered);
  EXPECT_EQ(p2.lines[0].number, 1);
  EXPECT_EQ(p2.lines[0].flags, 5);
  EXPECT_EQ(p2.lines[0].tokens.size(), 1u);
  EXPECT_EQ(p2.lines[1].start, LineStart::unnumbered);
  ASSERT_EQ(p2.lines[1].tokens.size(), 2u);  // the filler is left out
  EXPECT_EQ(p2.lines[1].tokens[1].value, 602);
  EXPECT_EQ(p2.lines[1].tokens[1].digit, 2);
  EXPECT_TRUE(p2.lines[2].tokens.empty());
  EXPECT_EQ(f.find_numbered_line(2, 2), (TokenPosition{2, 11}));
  EXPECT_FALSE(f.find_numbered_line(2, 3).has_value());
}

TEST(TextFile, APageStartInTheLastSlotHasItsMarkerSlotInTheNextRecord) {
  ScratchFolder dir;
  std::vector<std::int16_t> t(15, text_file::filler_token);
  t.insert(t.end(), {page(), marked_slot, line(4), word(700)});
  TextFile f(text_file(dir, t), 2);
  const PageText p = f.read_page(1);
  EXPECT_EQ(p.page_start, (TokenPosition{1, 15}));
  EXPECT_EQ(p.marker_slot, (TokenPosition{2, 0}));
  EXPECT_TRUE(p.marked);
  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_TRUE(p.reached_end);  // no page start follows: the text ends the page

  TextFile w(dir / "T.T1", 2);
  w.write_marker_slot(p.marker_slot, false);
  EXPECT_FALSE(w.read_page(1).marked);
  const auto bytes = testing::read_bytes_file(dir / "T.T1");
  EXPECT_EQ(bytes[32], 0x20);
  EXPECT_EQ(bytes[33], 0x21);  // only the first byte is written
  w.write_marker_slot(p.marker_slot, true);
  EXPECT_TRUE(w.read_page(1).marked);
}

TEST(TextFile, ADamagedTokenSkipsTheRestOfItsLine) {
  ScratchFolder dir;
  const std::vector<std::int16_t> t = {page(),    0,       line(1),   word(500), -32768, word(501),
                                       word(502), line(2), word(503), page(),    0};
  TextFile f(text_file(dir, t), 1);
  const PageText p = f.read_page(1);
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_TRUE(p.lines[0].damaged);
  ASSERT_EQ(p.lines[0].tokens.size(), 1u);
  EXPECT_EQ(p.lines[0].tokens[0].value, 500);
  EXPECT_FALSE(p.lines[1].damaged);
  EXPECT_EQ(p.lines[1].tokens.size(), 1u);
}

TEST(TextFile, ReadingStopsAtTheLastTextRecord) {
  ScratchFolder dir;
  std::vector<std::int16_t> t = {page(), 0, line(1), word(500)};
  t.resize(16, text_file::filler_token);
  // Record 2 is not text: it would read as another line if the reader went on.
  t.insert(t.end(), {line(2), word(501), page(), 0});
  TextFile f(text_file(dir, t), 1);
  const PageText p = f.read_page(1);
  EXPECT_TRUE(p.reached_end);
  EXPECT_EQ(p.lines.size(), 1u);
  // A page table record with no page start before the end of the text.
  std::vector<std::int16_t> no_page(32, word(500));
  TextFile g(text_file(dir, no_page), 2);
  const PageText q = g.read_page(2);
  EXPECT_FALSE(q.found);
  EXPECT_TRUE(q.reached_end);
}

TEST(TextFile, RecordNumbersOutsideTheTextAreErrors) {
  ScratchFolder dir;
  const auto path = text_file(dir, {page(), 0, line(1)});
  struct Case {
    int last_text_record;
    long page_record;
    int error;
  };
  const std::vector<Case> cases = {
      {2, 1, err::input_past_end},  // the header claims more text than the file holds
      {0, 1, err::bad_record_number}, {-4, 1, err::bad_record_number},
      {1, 0, err::bad_record_number},  // a page table entry that points nowhere
      {1, 2, err::bad_record_number}, {1, -300, err::bad_record_number},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page_record);
    try {
      TextFile f(path, c.last_text_record);
      f.read_page(c.page_record);
      ADD_FAILURE() << "read";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
  EXPECT_THROW(TextFile(dir / "NONE.T1", 1), RunTimeError);
}

}  // namespace
}  // namespace vbtx
