// The document writer and the readers together: what the writer lays down comes back, and
// what does not fit is refused with nothing left behind.

#include "viewer/document_writer.h"

#include <gtest/gtest.h>

#include "platform/file_faults.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "viewer/document_set.h"
#include "viewer/fixtures/document_fixture.h"

namespace vbtx {
namespace {

using testing::sample_image;
using testing::ScratchFolder;

std::vector<std::string> folder_names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A word and the lines (G) its chain lists, in their order.
struct Chain {
  int word;
  std::vector<int> lines;
};

void expect_chains(const Document& doc, const std::vector<Chain>& chains) {
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.word);
    const OccurrenceList list = doc.read_occurrences(c.word);
    EXPECT_FALSE(list.broken);
    std::vector<int> got;
    for (auto s : list.lines) got.push_back(line_of_stored(s));
    EXPECT_EQ(got, c.lines);
  }
}

TEST(DocumentWriter, WritesTheFourFilesUnderUpperCaseNames) {
  ScratchFolder dir;
  write_document_set(sample_image(), dir.path(), "smith", 2);
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"SMITH.D2", "SMITH.E2", "SMITH.T2", "SMITH.X2"}));
}

TEST(DocumentWriter, EveryTokenOfEveryLineComesBackInOrder) {
  ScratchFolder dir;
  const DocumentImage image = sample_image();
  write_document_set(image, dir.path(), "SMITH", 2);
  const Document doc = Document::open(dir / "SMITH", 2);
  ASSERT_EQ(doc.header().page_count(), 3);
  EXPECT_EQ(doc.header().first_page, 1841);
  EXPECT_EQ(doc.header().last_page, 1843);
  EXPECT_EQ(doc.header().witness, "SMITH, JOHN");
  EXPECT_EQ(doc.header().date, "03/14/91");
  EXPECT_EQ(doc.header().reporting_firm, "Acme Reporting");
  EXPECT_EQ(doc.header().lines_per_page, 25);
  EXPECT_EQ(doc.header().current_page_index, 1);
  EXPECT_EQ(doc.header().current_page_number, 1841);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const PageText page = doc.read_page(p);
    ASSERT_TRUE(page.found);
    EXPECT_FALSE(page.marked);
    EXPECT_FALSE(page.reached_end);  // the writer ends the last page with a page-start token
    const ImagePage& expected_page = image.pages[static_cast<std::size_t>(p - 1)];
    const auto& expected = expected_page.lines;
    ASSERT_EQ(page.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(page.lines[i].start, expected[i].numbered ? LineStart::numbered : LineStart::unnumbered);
      EXPECT_EQ(page.lines[i].number, expected[i].numbered ? expected[i].number : 0);
      EXPECT_EQ(page.lines[i].flags, 0);
      const auto expected_tokens = expected_page.line_tokens(i);
      ASSERT_EQ(page.lines[i].tokens.size(), expected_tokens.size());
      for (std::size_t k = 0; k < expected_tokens.size(); ++k) {
        EXPECT_EQ(page.lines[i].tokens[k].value, expected_tokens[k].value);
        EXPECT_EQ(page.lines[i].tokens[k].digit, expected_tokens[k].digit);
      }
    }
  }
  EXPECT_EQ(doc.dictionary().print_word(testing::w_contract, 8), "Contract?");
  EXPECT_EQ(doc.dictionary().word_text(testing::w_exhibit), "exhibit 12");
}

TEST(DocumentWriter, ChainsListEachLineOnceInTextOrder) {
  ScratchFolder dir;
  write_document_set(sample_image(), dir.path(), "SMITH", 2);
  const Document doc = Document::open(dir / "SMITH", 2);
  const std::vector<Chain> cases = {
      {testing::w_contract, {1, 2, 75}},  // line 1, the unnumbered line after line 2, page 3 line 25
      {testing::w_apple, {2}},            // twice on line 2, listed once
      {testing::w_zebra, {2}},
      {testing::w_exhibit, {2}},
      {testing::w_number, {75}},
      {testing::w_unused, {}},
      {131, {}},  // a common word has no chain
  };
  expect_chains(doc, cases);
}

// A word's line is listed again when the word comes back to it after another line, however
// the lines are numbered, and not when it comes back to the line it was last on; a copy of a
// line (sharing its tokens) lists its own line; a page without a numbered line counts for its
// line 1.
TEST(DocumentWriter, ChainsFollowTheLinesInTheOrderTheyCome) {
  using testing::char_token;
  using testing::word_token;
  DocumentImage image = sample_image();
  image.pages.resize(2);
  ImagePage& p1 = image.pages[0];
  p1 = {};
  p1.add_line(false, 0, {word_token(testing::w_apple)});  // counts for line 3, the first numbered
  p1.add_line(true, 3, {word_token(testing::w_apple), char_token('x'), word_token(testing::w_exhibit)});
  const ImageLine one = p1.add_line(true, 1, {word_token(testing::w_zebra), word_token(testing::w_apple)});
  p1.lines.push_back({true, 2, one.first_token, one.token_count});
  p1.add_line(true, 3, {word_token(testing::w_apple), word_token(testing::w_apple), word_token(testing::w_exhibit)});
  ImagePage& p2 = image.pages[1];
  p2 = {};
  p2.add_line(false, 0, {word_token(testing::w_contract), word_token(testing::w_zebra)});
  p2.add_line(false, 0, {word_token(testing::w_contract)});

  ScratchFolder dir;
  write_document_set(image, dir.path(), "SMITH", 2);
  const Document doc = Document::open(dir / "SMITH", 2);
  const std::vector<Chain> cases = {
      {testing::w_apple, {3, 1, 2, 3}},
      {testing::w_zebra, {1, 2, 26}},
      {testing::w_contract, {26}},
      {testing::w_exhibit, {3}},
      {testing::w_number, {}},
  };
  expect_chains(doc, cases);
}

TEST(DocumentWriter, LongChainsSpanRecordsAndManyPagesKeepTheirTable) {
  // 400 pages of 32 lines with one indexed word on every line: chains of 12800 entries, a
  // text of several thousand records and page numbers beyond 9999 (5-digit fields).
  DocumentImage image = sample_image();
  image.lines_per_page = 32;
  image.first_page = 9801;
  image.pages.clear();
  for (int p = 0; p < 400; ++p) {
    ImagePage page;
    for (int l = 1; l <= 32; ++l)
      page.add_line(true, l, {testing::word_token(testing::w_apple), testing::char_token('.', 0)});
    image.pages.push_back(page);
  }
  ScratchFolder dir;
  write_document_set(image, dir.path(), "BIG", 1);
  const Document doc = Document::open(dir / "BIG", 1);
  EXPECT_EQ(doc.header().first_page, 9801);
  EXPECT_EQ(doc.header().last_page, 10200);
  const OccurrenceList list = doc.read_occurrences(testing::w_apple);
  EXPECT_FALSE(list.broken);
  ASSERT_EQ(list.lines.size(), 400u * 32u);
  for (std::size_t i = 0; i < list.lines.size(); ++i) ASSERT_EQ(line_of_stored(list.lines[i]), static_cast<int>(i) + 1);
  const PageText last = doc.read_page(400);
  ASSERT_EQ(last.lines.size(), 32u);
  EXPECT_EQ(last.lines[31].number, 32);
  EXPECT_EQ(doc.read_page(999).lines.size(), 32u);  // clamped to the last page
}

TEST(DocumentWriter, ShortPagesEachStartTheirOwnRecord) {
  // Empty pages are two tokens long; without care several page starts would share a record
  // and the page table could not tell them apart.
  DocumentImage image = sample_image();
  image.pages.assign(20, ImagePage{});
  image.pages[7].add_line(true, 4, {testing::word_token(testing::w_zebra)});
  ScratchFolder dir;
  write_document_set(image, dir.path(), "EMPTY", 1);
  const Document doc = Document::open(dir / "EMPTY", 1);
  for (int p = 1; p <= 20; ++p) {
    SCOPED_TRACE(p);
    const PageText page = doc.read_page(p);
    EXPECT_TRUE(page.found);
    EXPECT_EQ(page.lines.size(), p == 8 ? 1u : 0u);
  }
  EXPECT_EQ(line_of_stored(doc.read_occurrences(testing::w_zebra).lines.at(0)), 7 * 25 + 4);
}

TEST(DocumentWriter, RefusesWhatDoesNotFitAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    void (*change)(DocumentImage&);
    int volume;
    const char* message_part;
  };
  const std::vector<Case> cases = {
      {"501 pages", [](DocumentImage& i) { i.pages.assign(501, ImagePage{}); }, 1, "at most 500"},
      {"33 lines per page", [](DocumentImage& i) { i.lines_per_page = 33; }, 1, "1 to 32"},
      {"no lines per page", [](DocumentImage& i) { i.lines_per_page = 0; }, 1, "1 to 32"},
      {"line beyond the page", [](DocumentImage& i) { i.pages[0].lines[0].number = 26; }, 1, "line number 26"},
      {"word beyond 6476",
       [](DocumentImage& i) {
         i.pages[0].line_tokens(0)[0] = {6477, 0};
       },
       1, "6476"},
      {"word not in the dictionary",
       [](DocumentImage& i) {
         i.pages[0].line_tokens(0)[0] = {900, 0};
       },
       1, "131-436"},
      {"filler value",
       [](DocumentImage& i) {
         i.pages[0].line_tokens(0)[0] = {0, 0};
       },
       1, "neither"},
      {"digit 10", [](DocumentImage& i) { i.pages[0].line_tokens(0)[0].digit = 10; }, 1, "digit"},
      // Beyond the 16 bits a token holds: kept as the nearest 16-bit number, never wrapped
      // round to a character (65541 would wrap to 5).
      {"word beyond 16 bits",
       [](DocumentImage& i) {
         i.pages[0].line_tokens(0)[0] = {65541, 0};
       },
       1, "32767"},
      {"digit beyond 16 bits",
       [](DocumentImage& i) {
         i.pages[0].line_tokens(0)[0] = {'a' - 31, 65536 + 3};
       },
       1, "digit 32767"},
      {"too many words", [](DocumentImage& i) { i.words.resize(6347, "w"); }, 1, "6346"},
      {"dictionary beyond 64 KB", [](DocumentImage& i) { i.words.resize(3000, std::string(40, 'x')); }, 1, "65535"},
      {"no pages", [](DocumentImage& i) { i.pages.clear(); }, 1, "no pages"},
      {"page numbers beyond 99999", [](DocumentImage& i) { i.first_page = 99999; }, 1, "99999"},
      {"volume 100", [](DocumentImage&) {}, 100, "1 to 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentImage image = sample_image();
    c.change(image);
    ScratchFolder dir;
    try {
      write_document_set(image, dir.path(), "SMITH", c.volume);
      ADD_FAILURE() << "written";
    } catch (const DocumentTooLarge& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    EXPECT_TRUE(folder_names(dir.path()).empty());
  }
}

// Every create, write and sync before the renames fails in turn: the old set is kept whole
// and no temporary is left.
TEST(DocumentWriter, AFailingWriteKeepsTheOldSet) {
  ScratchFolder dir;
  write_document_set(sample_image(), dir.path(), "SMITH", 2);
  const auto old_t = testing::read_bytes_file(dir / "SMITH.T2");
  DocumentImage changed = sample_image();
  changed.pages.pop_back();
  for (long k = 1; k <= 12; ++k) {
    {
      auto fault = FaultInjection::fail_at(k, k % 2 ? ENOSPC : EIO);
      EXPECT_THROW(write_document_set(changed, dir.path(), "SMITH", 2), RunTimeError) << k;
    }
    EXPECT_EQ(testing::read_bytes_file(dir / "SMITH.T2"), old_t) << k;
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_FALSE(e.path().string().ends_with(".TMP~")) << k << " " << e.path();
      ++files;
    }
    EXPECT_EQ(files, 4u) << k;
    EXPECT_EQ(Document::open(dir / "SMITH", 2).header().page_count(), 3) << k;
  }
}

TEST(DocumentWriter, ALinkAtATargetIsReplacedNotWrittenThrough) {
  ScratchFolder dir;
  testing::write_bytes_file(dir / "VICTIM", {1, 2, 3});
  std::filesystem::create_symlink(dir / "VICTIM", dir / "SMITH.X2");
  write_document_set(sample_image(), dir.path(), "SMITH", 2);
  EXPECT_EQ(testing::read_bytes_file(dir / "VICTIM"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "SMITH.X2"));
  EXPECT_EQ(Document::open(dir / "SMITH", 2).header().page_count(), 3);
}

TEST(DocumentWriter, TheAnnotationFileIsAnEmptyTaggedFile) {
  ScratchFolder dir;
  write_document_set(sample_image(), dir.path(), "SMITH", 2);
  const auto e = testing::read_bytes_file(dir / "SMITH.E2");
  ASSERT_EQ(e.size(), 128u * 16u);
  EXPECT_EQ(std::vector<std::uint8_t>(e.begin(), e.begin() + 16), std::vector<std::uint8_t>(16, 0));
  const std::vector<std::uint8_t> record_2 = {'V',  '3',  '.',  '0',  0x00, 0x00, 0x40, 0x82,
                                              0x00, 0x00, 0x80, 0x81, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(e.begin() + 16, e.begin() + 32), record_2);
  EXPECT_EQ(std::vector<std::uint8_t>(e.end() - 16, e.end()), std::vector<std::uint8_t>(16, ' '));
}

}  // namespace
}  // namespace vbtx
