// The layouts in which reporting firms deliver transcripts, each as a small fixture: where
// the page numbers stand, running headers and footers, two pages side by side, the text
// encodings, and the binary files a user may pick by mistake.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importer/transcript_input.h"
#include "importer/transcript_parser.h"
#include "importer/transcript_test_support.h"
#include "importer/transliteration.h"
#include "importer/volume_import.h"

namespace vbtx::importer {
namespace {

using testing::join_lines;
using testing::page_lines;

// Three numbered lines of printed page `page`.
std::vector<std::string> body(int page) {
  return {" 1   Q. Where were you on page " + std::to_string(page) + "?", " 2   A. At home.",
          " 3   Q. Alone" + std::to_string(page) + "?"};
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Layout {
  const char* name;
  std::string text;
};

// Pages 12, 13 and 14 in every layout; each must come out as the same three pages.
std::vector<Layout> layouts() {
  const std::string header = "        SUPERIOR COURT OF THE STATE - SMITH v. JONES";
  // The telephone number puts other digits on the footer's line, before the page number.
  auto firm = [](int p) { return "  Whitcomb Reporting, Inc.   (555) 555-0142        Page " + std::to_string(p); };
  std::vector<Layout> out;
  // Calls make for pages 12 to 14 and joins their lines into one text, so a layout only has to
  // describe a single page.
  auto each_page = [](auto make) {
    std::vector<std::string> lines;
    for (int p = 12; p <= 14; ++p) {
      auto page = make(p);
      lines.insert(lines.end(), page.begin(), page.end());
    }
    return join_lines(lines);
  };
  out.push_back({"PageAtTopWithFormFeeds", each_page([&](int p) {
                   return concat({{"Page " + std::to_string(p), header}, body(p), {"\f"}});
                 })});
  // With no form feeds, the heading and the line numbers starting again at 1 are the only signs of
  // a new page.
  out.push_back({"PageAtTopWithoutFormFeeds", each_page([&](int p) {
                   return concat({{"Page " + std::to_string(p), header, ""}, body(p), {""}});
                 })});
  // A number alone on a line can also be an empty numbered line; here it stands 36 columns in,
  // with a blank line after it.
  out.push_back({"NumberAloneAtTop", each_page([&](int p) {
                   return concat({{"                                    " + std::to_string(p), ""}, body(p), {""}});
                 })});
  // The number comes after the lines it belongs to, and the next page's header follows without a
  // form feed. A 12 read as the heading of what follows would shift each page by one.
  out.push_back({"DashedNumberAtFoot", each_page([&](int p) {
                   return concat({{header, ""}, body(p), {"", "              - " + std::to_string(p) + " -", ""}});
                 })});
  out.push_back({"PageAtFoot", each_page([&](int p) {
                   return concat({body(p), {"", "                        Page " + std::to_string(p)}});
                 })});
  out.push_back({"FirmFooterWithoutFormFeeds", each_page([&](int p) {
                   return concat({{header, ""}, body(p), {"", firm(p)}});
                 })});
  out.push_back({"FirmFooterWithFormFeeds", each_page([&](int p) {
                   return concat({{header, ""}, body(p), {"", firm(p), "\f"}});
                 })});
  // The form feed comes after the foot number, so the number must still go to the page above the
  // break.
  out.push_back({"FootNumberThenFormFeed", each_page([&](int p) {
                   return concat({body(p), {"", "              - " + std::to_string(p) + " -", "\f"}});
                 })});
  return out;
}

class Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Layouts, GiveThePrintedPagesWithoutHeadersOrFooters) {
  ParsedTranscript parsed = parse_transcript(GetParam().text, {});
  // These two are asserted because the loop below indexes pages by p - 12.
  ASSERT_EQ(parsed.image.first_page, 12) << GetParam().text;
  ASSERT_EQ(parsed.image.pages.size(), 3u) << GetParam().text;
  for (int p = 12; p <= 14; ++p)
    EXPECT_EQ(page_lines(parsed.image, static_cast<std::size_t>(p - 12)),
              (std::vector<std::string>{"1|Q. Where were you on page " + std::to_string(p) + "?", "2|A. At home.",
                                        "3|Q. Alone" + std::to_string(p) + "?"}))
        << "page " << p;
  // The message is evaluated only when the check fails, which is when repairs has a front() to
  // describe.
  EXPECT_TRUE(parsed.repairs.empty()) << describe(parsed.repairs.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, Layouts, ::testing::ValuesIn(layouts()),
                         [](const auto& info) { return std::string(info.param.name); });

// A condensed sheet: "Page 12" beside "Page 13", then both pages' lines on the same lines.
std::string side_by_side(int first, int sheets, bool shift_right_column) {
  // Sheet s carries pages first + 2s and the one after it: from 12, two sheets give 12 beside 13
  // and 14 beside 15.
  std::vector<std::string> lines;
  for (int s = 0; s < sheets; ++s) {
    const int left = first + 2 * s, right = left + 1;
    auto pad = [](std::string t, std::size_t width) {
      // Only widens: a text longer than the width is kept whole, never cut.
      t.resize(std::max(t.size(), width), ' ');
      return t;
    };
    lines.push_back(pad("Page " + std::to_string(left), 44) + "Page " + std::to_string(right));
    const auto l = body(left), r = body(right);
    // With the shift, the right column begins at 44, 50 and 56 on a sheet's three lines, so no
    // single column divides the pages.
    for (std::size_t i = 0; i < l.size(); ++i) lines.push_back(pad(l[i], 44 + (shift_right_column ? 6 * i : 0)) + r[i]);
    lines.push_back("");
  }
  return join_lines(lines);
}

TEST(SideBySide, SheetsAreSplitIntoTheirPagesInOrder) {
  ParsedTranscript parsed = parse_transcript(side_by_side(12, 2, false), {});
  // Reading order is 12, 13, 14, 15: the left page of a sheet, then its right page, then the next
  // sheet.
  ASSERT_EQ(parsed.image.first_page, 12);
  ASSERT_EQ(parsed.image.pages.size(), 4u);
  for (int p = 12; p <= 15; ++p)
    EXPECT_EQ(page_lines(parsed.image, static_cast<std::size_t>(p - 12)),
              (std::vector<std::string>{"1|Q. Where were you on page " + std::to_string(p) + "?", "2|A. At home.",
                                        "3|Q. Alone" + std::to_string(p) + "?"}));
}

TEST(SideBySide, ColumnsThatCannotBeToldApartAreRefusedWhole) {
  try {
    parse_transcript(side_by_side(12, 2, true), {});
    // Reached only when nothing was thrown. One wandering column must stop the whole import rather
    // than give pages with mixed lines.
    FAIL() << "a transcript whose columns wander was imported";
  } catch (const TranscriptRefused& e) {
    EXPECT_NE(std::string(e.what()).find("two pages side by side"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("cannot be told apart"), std::string::npos) << e.what();
  }
}

// Writes each 16-bit unit as two bytes, low byte first when little is set. The letter U+0159 gives
// 59 01 in little-endian order and 01 59 in big-endian order.
std::string utf16(const std::u16string& text, bool little, bool mark) {
  std::string out;
  if (mark) out += little ? "\xff\xfe" : "\xfe\xff";
  for (char16_t c : text) {
    const char lo = static_cast<char>(c & 0xff), hi = static_cast<char>(c >> 8);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

// The words of a transcript's first page, read through the importer's byte reading.
std::vector<std::string> first_page_words(const std::string& bytes) {
  ParsedTranscript parsed = parse_transcript_bytes(bytes, {});
  std::vector<std::string> words;
  // page_lines gives "number|text"; cutting after the bar keeps the line number out of the words.
  for (const auto& l : page_lines(parsed.image, 0))
    for (auto& w : testing::words_of(l.substr(l.find('|') + 1))) words.push_back(w);
  return words;
}

TEST(Encodings, EveryDeliveredEncodingGivesTheSameWords) {
  // Holds letters of two and three UTF-8 bytes, outside Windows-1252 as well as inside it, and
  // each must come out as a plain ASCII letter.
  const std::u16string text16 = u"Page 3\n1 Q. Mr. Dvořák, Łukasz and Nguyễn?\n2 A. Señor Jiménez.\n";
  const std::string utf8 =
      "Page 3\n1 Q. Mr. Dvo\xc5\x99\xc3\xa1k, \xc5\x81ukasz and Nguy\xe1\xbb\x85n?\n2 A. Se\xc3\xb1or "
      "Jim\xc3\xa9nez.\n";
  const std::vector<std::string> expected = {"q", "mr", "dvorak", "lukasz", "and", "nguyen", "a", "senor", "jimenez"};
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Without a mark, only the bytes tell the order: "P" is 50 00 in little-endian and 00 50 in
  // big-endian text.
  const Case cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", "\xef\xbb\xbf" + utf8},
      {"UTF-16LE with a mark", utf16(text16, true, true)},
      {"UTF-16BE with a mark", utf16(text16, false, true)},
      {"UTF-16LE without a mark", utf16(text16, true, false)},
      {"UTF-16BE without a mark", utf16(text16, false, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(first_page_words(c.bytes), expected) << c.name;
  // Windows-1252 holds no "ř", "Ł" or "ễ": its own letters and curly quotes.
  EXPECT_EQ(first_page_words("Page 3\n1 Q. \x93Se\xf1or\x94 Jim\xe9nez?\n2 A. Caf\xe9.\n"),
            (std::vector<std::string>{"q", "senor", "jimenez", "a", "cafe"}));
}

TEST(Encodings, BinaryFilesAreRefusedAsNotPlainText) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string controls = "1 Q. text\n";
  // 200 runs of five control characters and two letters: 1000 of the 1410 bytes are control
  // characters, and none of them is NUL.
  for (int i = 0; i < 200; ++i) controls += std::string("\x01\x02\x03\x04\x05", 5) + "ab";
  // The lengths are given because a std::string made from a plain literal would end at the first
  // NUL. "\x7f" and "ELF" are separate literals because the E would otherwise be read as a hex
  // digit of the escape.
  const Case cases[] = {
      {"NUL bytes", std::string("1 Q. Yes\n2 A. No\0\0\0 more\n", 25)},
      {"a NUL byte at the very end", std::string("1 Q. Yes\n2 A. No\n\0", 18)},
      {"a program", std::string("\x7f"
                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                16) +
                        "1 Q. text\n"},
      {"an image", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"a ZIP archive", std::string("PK\x03\x04\x14\0\0\0", 8) + "1 Q. text\n"},
      {"control characters", controls},
  };
  // Some cases also hold a good numbered line, which must not be enough to have the file read as a
  // transcript.
  for (const Case& c : cases) {
    try {
      parse_transcript_bytes(c.bytes, {});
      ADD_FAILURE() << c.name << " was imported";
    } catch (const TranscriptRefused& e) {
      EXPECT_NE(std::string(e.what()).find("not a plain-text transcript"), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

// A text may hold a few stray control characters (one in 200 bytes); every one is counted,
// wherever it stands among the bytes.
TEST(Encodings, StrayControlCharactersAreCountedToTheLastByte) {
  std::string text;
  // Line numbers run from 1 to 25 and start again; the resize then cuts the text to exactly 1990
  // bytes, wherever that falls in a line.
  for (int line = 1; text.size() < 1990; line = line % 25 + 1) text += std::to_string(line) + " Q. some text\n";
  text.resize(1990);
  text += "\n1 Q. the end";  // 2003 bytes: up to 11 stray characters are text, 12 are not
  // Offsets into the 2003 bytes in rising order; 2002 is the very last byte.
  const std::size_t places[] = {3, 100, 517, 640, 1001, 1302, 1500, 1777, 1901, 1995, 2001, 2002};
  for (std::size_t count : {11u, 12u}) {
    std::string bytes = text;
    // Fills the places from the end. Eleven characters take offsets 2002 down to 100, and the
    // twelfth adds offset 3. A count that missed any one of the twelve would accept the text that
    // must be refused.
    for (std::size_t k = 0; k < count; ++k) bytes[places[sizeof places / sizeof *places - 1 - k]] = '\x01';
    if (count == 11) {
      EXPECT_NO_THROW(parse_transcript_bytes(bytes, {}));
    } else {
      EXPECT_THROW(parse_transcript_bytes(bytes, {}), TranscriptRefused);
    }
  }
}

// Unlike transcript words, which come out in ASCII, field text keeps a letter that the code page
// has: "á" stays as byte A0 while "ř" becomes "r".
TEST(FieldText, CommandLineTextIsStoredInCodePage437) {
  struct Case {
    std::string utf8, cp437;
  };
  const Case cases[] = {
      {"RAFAEL JIM\xc3\x89NEZ", "RAFAEL JIM\x90NEZ"},           // É is in the code page
      {"Se\xc3\xb1or M\xc3\xbcller", "Se\xa4or M\x81ller"},     // ñ and ü too
      {"O\xe2\x80\x99Neill v. Cascade", "O'Neill v. Cascade"},  // curly quote made straight
      {"Dvo\xc5\x99\xc3\xa1k", "Dvor\xa0k"},                    // ř transliterated, á kept
      {"\xc5\x81ukasz Nguy\xe1\xbb\x85n", "Lukasz Nguyen"},
      {"plain ASCII", "plain ASCII"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_field_text(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace vbtx::importer
