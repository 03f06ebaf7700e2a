// Keyword list files: 21 records of 46 bytes.

#include "viewer/keyword_list_file.h"

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "platform/run_time_error.h"
#include "viewer/fixtures/document_fixture.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

// Each record is a two-byte length followed by 44 bytes of text padded with blanks. The first 20
// records hold the texts and the last holds their count.
TEST(KeywordListFile, WriteAndReadBack) {
  ScratchFolder dir;
  // The third text fills its field exactly, so it comes back whole only if no byte is kept for a
  // terminator.
  const KeywordListRecord list{{"Contract*", "smith^5^jones", std::string(44, 'k')}};
  write_keyword_list_file(dir / "CASE.KWL", list);
  const auto bytes = testing::read_bytes_file(dir / "CASE.KWL");
  ASSERT_EQ(bytes.size(), 21u * 46u);
  EXPECT_EQ(get_int16(&bytes[0]), 9);
  EXPECT_EQ(get_text(&bytes[2], 44), "Contract*" + std::string(35, ' '));
  EXPECT_EQ(get_int16(&bytes[3 * 46]), 0);  // unused entries have length 0
  // Offset 20 * 46 = 920 is the start of record 21, the count.
  EXPECT_EQ(get_int16(&bytes[20 * 46]), 3);
  EXPECT_EQ(read_keyword_list_file(dir / "CASE.KWL").texts, list.texts);
  // Overwriting a longer list leaves no trace of it.
  write_keyword_list_file(dir / "CASE.KWL", KeywordListRecord{{"one"}});
  EXPECT_EQ(read_keyword_list_file(dir / "CASE.KWL").texts, std::vector<std::string>{"one"});
}

TEST(KeywordListFile, FilesTreatedAsEmptyAndDamagedFiles) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
    std::vector<std::string> texts;  // what is read
  };
  // Each case damages a valid two-text file. A count outside 1 to 20, a short file or a negative
  // text length empties the whole list, while a length above 44 costs no text.
  const std::vector<Case> cases = {
      {"count 25", [](std::vector<std::uint8_t>& b) { put_int16(&b[20 * 46], 25); }, {}},
      {"count 0", [](std::vector<std::uint8_t>& b) { put_int16(&b[20 * 46], 0); }, {}},
      {"count -1", [](std::vector<std::uint8_t>& b) { put_int16(&b[20 * 46], -1); }, {}},
      {"two spaces",
       [](std::vector<std::uint8_t>& b) {
         // Two blanks read as the integer 0x2020 = 8224, far above 20.
         b[20 * 46] = ' ';
         b[20 * 46 + 1] = ' ';
       },
       {}},
      {"truncated", [](std::vector<std::uint8_t>& b) { b.resize(100); }, {}},
      {"empty file", [](std::vector<std::uint8_t>& b) { b.clear(); }, {}},
      {"text length 45", [](std::vector<std::uint8_t>& b) { put_int16(&b[46], 45); }, {"apple", "pear"}},
      {"text length 62, text filling the field",
       [](std::vector<std::uint8_t>& b) {
         // Length 62 would run 18 bytes into the next record; the read stops at the field's 44,
         // and "pear" still follows.
         put_int16(&b[0], 62);
         for (int i = 2; i < 46; ++i) b[i] = 'x';
       },
       {std::string(44, 'x'), "pear"}},
      {"text length -2", [](std::vector<std::uint8_t>& b) { put_int16(&b[0], -2); }, {}},
  };
  ScratchFolder dir;
  write_keyword_list_file(dir / "GOOD.KWL", KeywordListRecord{{"apple", "pear"}});
  const auto good = testing::read_bytes_file(dir / "GOOD.KWL");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one damage from carrying into the next.
    auto bytes = good;
    c.damage(bytes);
    testing::write_bytes_file(dir / "BAD.KWL", bytes);
    EXPECT_EQ(read_keyword_list_file(dir / "BAD.KWL").texts, c.texts);
  }
  // A missing file raises an error, unlike one of zero bytes, which reads as an empty list.
  try {
    read_keyword_list_file(dir / "NONE.KWL");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::file_not_found);
  }
}

TEST(KeywordListFile, ListsTheEditorCannotBuildAreRefused) {
  ScratchFolder dir;
  EXPECT_THROW(write_keyword_list_file(dir / "A.KWL", KeywordListRecord{std::vector<std::string>(21, "k")}),
               std::invalid_argument);
  EXPECT_THROW(write_keyword_list_file(dir / "A.KWL", KeywordListRecord{{std::string(45, 'k')}}),
               std::invalid_argument);
  // Both refusals must come before the file is created; the two calls share one name, so a single
  // check covers them.
  EXPECT_FALSE(std::filesystem::exists(dir / "A.KWL"));
}

}  // namespace
}  // namespace vbtx
