// The .X header and the occurrence chains, on files built byte by byte.

#include "viewer/x_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/byte_order.h"
#include "viewer/fixtures/document_fixture.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

// Builds a header as raw bytes, without the encoder, so decoding is checked against fixed offsets.
// The memcpy calls copy exactly 4 or 5 characters with no length check, so each page text must be
// padded to its full width.
std::vector<std::uint8_t> header_bytes(const char* first4, const char* last4, const char* first5, const char* last5,
                                       int lines_per_page = 25) {
  std::vector<std::uint8_t> b(x_file::header_length, ' ');
  put_int16(&b[82], lines_per_page);
  std::memcpy(&b[102], first4, 4);
  std::memcpy(&b[106], last4, 4);
  std::memcpy(&b[112], first5, 5);
  std::memcpy(&b[117], last5, 5);
  // Bytes 110-111 are read back as last_text_record, which the corrections test at the end expects
  // to still be 40.
  put_int16(&b[110], 40);
  // The page table is 500 two-byte entries from byte 140, so entry 499 ends at byte 1139.
  for (int i = 0; i < 500; ++i) put_int16(&b[140 + 2 * i], i + 1);
  return b;
}

TEST(XHeader, PageNumbersFromTheFourOrFiveDigitFields) {
  struct Case {
    const char* first4;
    const char* last4;
    long first, last;
  };
  // The 4-digit fields win when they hold a usable first page. In the last case a first page of 0
  // is enough to switch both numbers to the 5-digit fields, even though the last page reads 9999.
  const std::vector<Case> cases = {
      {"   1", "  40", 1, 40},
      {"1841", "1900", 1841, 1900},
      {"    ", "    ", 10001, 10350},  // blank: the 5-digit fields
      {"   0", "9999", 10001, 10350},  // 0: the 5-digit fields
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first4);
    const auto b = header_bytes(c.first4, c.last4, "10001", "10350");
    const XHeader h = decode_x_header(b.data(), b.size());
    EXPECT_EQ(h.first_page, c.first);
    EXPECT_EQ(h.last_page, c.last);
  }
  // Both ends count: 10350 - 10001 + 1 = 350.
  const auto b = header_bytes("    ", "    ", "10001", "10350");
  EXPECT_EQ(decode_x_header(b.data(), b.size()).page_count(), 350);
}

TEST(XHeader, UnusableHeadersAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int error;
  };
  std::vector<std::uint8_t> truncated = header_bytes("   1", "  40", "     ", "     ");
  // One byte short of the 1680-byte header. It fails with input_past_end, not the invalid header
  // error, although its fields are good.
  truncated.resize(1679);
  // The values sit just outside the limits: 33 lines per page is refused while 32 decodes in the
  // next test, and pages 1 to 501 are one more than the page table's 500 entries.
  const std::vector<Case> cases = {
      {"lines per page 0", header_bytes("   1", "  40", "     ", "     ", 0), invalid_document_header_error},
      {"lines per page -3", header_bytes("   1", "  40", "     ", "     ", -3), invalid_document_header_error},
      {"lines per page 33", header_bytes("   1", "  40", "     ", "     ", 33), invalid_document_header_error},
      {"last page before first", header_bytes("  40", "   1", "     ", "     "), invalid_document_header_error},
      {"501 pages", header_bytes("   1", " 501", "     ", "     "), invalid_document_header_error},
      {"truncated", truncated, err::input_past_end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decode_x_header(c.bytes.data(), c.bytes.size());
      // ADD_FAILURE does not stop the test, so the remaining cases still run after a header is
      // wrongly accepted.
      ADD_FAILURE() << "accepted";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(XHeader, EncodeAndDecodeAgree) {
  XHeader h;
  h.reporting_firm = "Acme";
  h.case_name = "Doe v. Roe";
  h.witness = "SMITH";
  h.date = "01/02/93";
  h.reporter = "Jones";
  h.lines_per_page = 32;
  h.first_page = 12;
  h.last_page = 14;
  h.last_text_record = 77;
  h.page_table[0] = 1;
  h.page_table[2] = 70;
  const auto b = encode_x_header(h);
  ASSERT_EQ(b.size(), 1680u);
  // The encoder fills both page fields, right-aligned with blanks, so 12 appears at 102 in four
  // characters and at 112 in five.
  EXPECT_EQ(get_text(&b[102], 4), "  12");
  EXPECT_EQ(get_text(&b[112], 5), "   12");
  const XHeader back = decode_x_header(b.data(), b.size());
  EXPECT_EQ(back.case_name, "Doe v. Roe");
  EXPECT_EQ(back.witness, "SMITH");
  EXPECT_EQ(back.reporter, "Jones");
  EXPECT_EQ(back.last_text_record, 77);
  EXPECT_EQ(back.page_table[2], 70);
  EXPECT_EQ(back.page_count(), 3);
}

// A chain area built record by record: records[r - 61].
class Chains : public ::testing::Test {
 public:
  // Records are 28 bytes and count from 1 at the start of the file, so record 61 starts at 60 * 28
  // = 1680, right behind the header. The buffer grows on demand, which can move it: a returned
  // pointer must not be kept across a call for a higher record.
  std::uint8_t* record(long r) {
    if (bytes.size() < static_cast<std::size_t>(r) * 28) bytes.resize(static_cast<std::size_t>(r) * 28, 0);
    return &bytes[static_cast<std::size_t>(r - 1) * 28];
  }
  // The head for a word sits in the last two bytes of record word - 370, whichever word's chain
  // that record carries. It is stored less 60, so first record 62 is written as 2.
  void head(int word, long first) { put_int16(record(word - 370) + 26, static_cast<int>(first - 60)); }
  // Bytes 0-1 hold the owner, 2-3 the link less 60 (0 ends the chain), and 4-25 up to eleven
  // lines. A twelfth line would overwrite the head field at byte 26.
  void chain(long r, int owner, long next, std::vector<int> lines) {
    put_int16(record(r), owner);
    put_int16(record(r) + 2, next > 0 ? static_cast<int>(next - 60) : 0);
    for (std::size_t i = 0; i < lines.size(); ++i) put_int16(record(r) + 4 + 2 * i, lines[i] - 32000);
  }
  // Writes the current bytes out afresh on each call, so a test may change them between reads.
  OccurrenceList read(int word) {
    testing::write_bytes_file(dir / "T.X1", bytes);
    return XFile(dir / "T.X1").read_occurrences(word);
  }
  static std::vector<int> g(const OccurrenceList& l) {
    std::vector<int> out;
    for (auto s : l.lines) out.push_back(line_of_stored(s));
    return out;
  }
  ScratchFolder dir;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1680, 0);
};

TEST_F(Chains, TheHeadOfWord431LiesInRecord61) {
  head(431, 62);
  chain(62, 431, 0, {5});
  record(62)[26] = 0;
  EXPECT_EQ(bytes[1680 + 26], 2);  // bytes 26-27 of record 61 hold 62 - 60
  const OccurrenceList l = read(431);
  EXPECT_EQ(g(l), std::vector<int>{5});  // a field whose third and fourth bytes are zero holds one
  EXPECT_FALSE(l.broken);
  EXPECT_TRUE(read(430).lines.empty());  // no chain below 431
}

// A full record has no zero field to mark its end, so the reader must stop after eleven. The chain
// skips record 62, which here carries just the head of word 432.
TEST_F(Chains, AFullRecordGoesOnToTheNextAndAFullLastRecordEndsWithTheChain) {
  head(432, 61);
  chain(61, 432, 63, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  chain(63, 432, 0, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
  const OccurrenceList l = read(432);
  EXPECT_FALSE(l.broken);
  ASSERT_EQ(l.lines.size(), 22u);
  EXPECT_EQ(line_of_stored(l.lines[21]), 22);
}

TEST_F(Chains, DamagedChainsKeepWhatWasRead) {
  struct Case {
    const char* name;
    // Captureless lambdas convert to this pointer. They reach the fixture through a Chains
    // reference, which is why its helpers are public.
    void (*build)(Chains&);
    std::vector<int> lines;
    bool broken;
  };
  // The head of word 440 lies in record 70, so the file has at least 70 records. A foreign owner
  // at the head means an empty, unbroken list, but one further along marks the chain broken. A
  // head of 30000 points to record 30060, past the 80 present, and is broken; a negative head
  // counts as no chain.
  const std::vector<Case> cases = {
      {"a loop",
       [](Chains& c) {
         c.head(440, 61);
         c.chain(61, 440, 62, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
         c.chain(62, 440, 61, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22});
       },
       {},
       true},
      {"a link past the end",
       [](Chains& c) {
         c.head(440, 61);
         c.chain(61, 440, 5000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       true},
      {"a record of another word in the middle",
       [](Chains& c) {
         c.head(440, 61);
         c.chain(61, 440, 62, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
         c.chain(62, 441, 0, {50});
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       true},
      {"a head owned by another word",
       [](Chains& c) {
         c.head(440, 61);
         c.chain(61, 999, 0, {1});
       },
       {},
       false},
      {"a head past the end",
       [](Chains& c) {
         c.record(80);
         put_int16(c.record(440 - 370) + 26, 30000);
       },
       {},
       true},
      {"a negative head",
       [](Chains& c) {
         c.record(80);
         put_int16(c.record(440 - 370) + 26, -5);
       },
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so records left by the previous case must go first.
    bytes.assign(1680, 0);
    c.build(*this);
    const OccurrenceList l = read(440);
    EXPECT_EQ(l.broken, c.broken);
    // A loop may be noticed at different points, so its length is bounded and its empty lines
    // entry is not compared.
    if (std::string(c.name) == "a loop") {
      EXPECT_LE(l.lines.size(), 11u * 10u);  // at most one pass over the 10 chain records
    } else {
      EXPECT_EQ(g(l), c.lines);
    }
  }
  // Word 9000 would have its head in record 8630.
  EXPECT_TRUE(read(9000).lines.empty());  // a head record beyond the file
}

TEST(GlobalLine, PageAndLineOfG) {
  EXPECT_EQ(page_line_of(25, 25).page_index, 1);
  EXPECT_EQ(page_line_of(25, 25).line, 25);
  EXPECT_EQ(page_line_of(26, 25).page_index, 2);
  EXPECT_EQ(page_line_of(26, 25).line, 1);
  EXPECT_EQ(global_line(2, 1, 25), 26);
  EXPECT_EQ(stored_line(1), -31999);
}

}  // namespace
}  // namespace vbtx

namespace vbtx {
namespace {

// Case maintenance's corrections write their texts and keep every other byte of the header:
// the lines per page, the last text record, the 5-digit page fields and the page table.
using testing::read_bytes_file;
using testing::write_bytes_file;

TEST(XHeaderCorrections, WriteTheirFieldsAndKeepTheRestOfTheFile) {
  ScratchFolder dir;
  const auto path = dir / "DEPO.X1";
  std::vector<std::uint8_t> original = header_bytes("   1", "  40", "00001", "00040", 25);
  const char* texts[] = {"ACME REPORTING", "SMITH V. JONES", "JOHN SMITH", "03/04/24", "MARY LOU"};
  const std::size_t offsets[] = {x_file::firm_offset, x_file::case_name_offset, x_file::witness_offset,
                                 x_file::date_offset, x_file::reporter_offset};
  for (int i = 0; i < 5; ++i) std::memcpy(&original[offsets[i]], texts[i], std::strlen(texts[i]));
  // The nonzero filler behind the header makes a stray write or a truncated file show up in the
  // comparison.
  original.resize(x_file::header_length + 3 * x_file::record_length, 0x5A);  // a chain area
  write_bytes_file(path, original);

  struct Case {
    const char* name;
    std::function<void(XFile&)> correct;
    std::size_t offset;
    std::string written;
  };
  // Each expected text spans whole fields, padding included. The case name is cut to 26 characters
  // and followed by two blanks, filling bytes 28-55. The reporter takes 18 bytes from 84, so the
  // page texts land at 102 and 106 and stop before the last text record at 110.
  const std::vector<Case> cases = {
      {"firm", [](XFile& x) { x.write_reporting_firm("NEW FIRM"); }, 0, "NEW FIRM" + std::string(20, ' ')},
      {"case name", [](XFile& x) { x.write_case_name("A CASE NAME LONGER THAN TWENTY-SIX"); }, 28,
       "A CASE NAME LONGER THAN TW  "},
      {"witness and date", [](XFile& x) { x.write_witness_and_date("Jane Doe", "12/31/99"); }, 56,
       "Jane Doe          12/31/99"},
      {"reporter and pages", [](XFile& x) { x.write_reporter_and_page_texts("PAT", "   2", "  41"); }, 84,
       "PAT                  2  41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes_file(path, original);
    {
      XFile x(path);
      c.correct(x);
    }
    // Comparing the whole file proves that nothing outside the written span changed.
    std::vector<std::uint8_t> expected = original;
    std::memcpy(&expected[c.offset], c.written.data(), c.written.size());
    EXPECT_EQ(read_bytes_file(path), expected);
  }
  // Reads what the last case left, so that case must stay last. Pages 2 and 41 come from the
  // 4-digit fields, while the 5-digit ones still say 1 and 40.
  XFile x(path);
  const XHeader h = x.read_header();
  EXPECT_EQ(h.reporter, "PAT");
  EXPECT_EQ(h.first_page, 2);
  EXPECT_EQ(h.last_page, 41);
  EXPECT_EQ(h.lines_per_page, 25);
  EXPECT_EQ(h.last_text_record, 40);
}

}  // namespace
}  // namespace vbtx
