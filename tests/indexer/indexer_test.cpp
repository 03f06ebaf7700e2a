#include "indexer/indexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "casefile/master_index.h"
#include "platform/byte_order.h"
#include "platform/file_faults.h"
#include "platform/run_time_error.h"
#include "support/indexer_test_fixture.h"
#include "viewer/dictionary.h"

namespace vbtx {
namespace {

using testing::file_bytes;
using testing::image_with_words;
using testing::ScratchDirectory;

class IndexerTest : public ::testing::Test {
 protected:
  void SetUp() override { create_master_index(dir.path(), "CASE"); }

  // Writes document NAME volume 1 with `words` (words 431, 432, ...) and returns its .D path.
  std::filesystem::path document(const std::string& name, const std::vector<std::string>& words) {
    write_document_set(image_with_words(name, words), dir.path(), name, 1);
    return dir / (name + ".D1");
  }
  std::filesystem::path dic() const { return dir / "CASE.DIC"; }
  // A temporary file a merge left in the folder.
  bool temporary_left() const {
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().ends_with(".TMP~") || e.path().filename() == "NEW-DICT.TMP") return true;
    return false;
  }
  std::filesystem::path dix() const { return dir / "CASE.DIX"; }

  // Every word of the master dictionary with the items of its chain, read back as the
  // readers read it: each word looked up in the blocks of its group.
  std::map<std::string, std::multiset<std::pair<int, int>>> index_contents() {
    RecordFile d(dic(), 4096, RecordFile::Mode::input), x(dix(), 128, RecordFile::Mode::input);
    const MasterIndexHeader h = read_master_index_header(x);
    MasterIndexReader reader(d, x, h);
    std::map<std::string, std::multiset<std::pair<int, int>>> out;
    std::vector<std::string> order;
    reader.for_each_entry(reader.all_blocks(), [&](std::string_view w, double) {
      order.emplace_back(w);
      return true;
    });
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size()) << "a word twice";
    for (const auto& w : order) {
      const auto first = reader.find_word(w);
      EXPECT_TRUE(first.has_value()) << w << " not found in the blocks of its group";
      if (!first) continue;
      for (const auto& p : reader.postings(*first)) out[w].insert({p.serial, p.word_number});
    }
    EXPECT_EQ(h.next_free_record, static_cast<double>(x.record_count() + 1));
    EXPECT_EQ(h.blocks_in_use, static_cast<double>(d.record_count()));
    return out;
  }

  ScratchDirectory dir;
};

TEST_F(IndexerTest, MergesTheIndexedWordsWithSerialAndWordNumber) {
  const auto d1 = document("ADAMS", {"contract", "apple", "zebra"});
  const auto d2 = document("BROWN", {"apple", "banana"});
  std::int16_t code = -1;
  run_indexer(dic(), d1, 7, 0, code);
  EXPECT_EQ(code, 0);
  run_indexer(dic(), d2, 9, 0, code);
  EXPECT_EQ(code, 0);
  using Items = std::multiset<std::pair<int, int>>;
  const auto contents = index_contents();
  EXPECT_EQ(contents.size(), 4u);  // the 300 common words are not merged
  EXPECT_EQ(contents.at("apple"), (Items{{7, 432}, {9, 431}}));
  EXPECT_EQ(contents.at("banana"), (Items{{9, 432}}));
  EXPECT_EQ(contents.at("contract"), (Items{{7, 431}}));
  EXPECT_EQ(contents.at("zebra"), (Items{{7, 433}}));
  EXPECT_FALSE(temporary_left());
}

TEST_F(IndexerTest, LongChainsAndManyBlocksReadBackWhole) {
  // 2000 words fill several blocks and every group; "shared" is in all 70 documents, so its
  // chain runs over three records.
  std::vector<std::string> many;
  for (int i = 0; i < 2000; ++i) {
    std::string w(1, static_cast<char>('a' + i % 26));
    w += "word" + std::to_string(i);
    many.push_back(w);
  }
  many.push_back("1st");
  many.push_back("shared");
  ASSERT_EQ(merge_document(dic(), document("MANY", many), 1), 0);
  for (int s = 2; s <= 70; ++s) {
    const std::string name = "D" + std::to_string(s);
    ASSERT_EQ(merge_document(dic(), document(name, {"shared", "only" + std::to_string(s)}), s), 0);
  }
  const auto contents = index_contents();
  EXPECT_EQ(contents.size(), 2002u + 69u);
  EXPECT_GT(std::filesystem::file_size(dic()), 4096u * 5);
  const auto& shared = contents.at("shared");
  EXPECT_EQ(shared.size(), 70u);
  std::set<int> serials;
  for (const auto& [serial, word] : shared) serials.insert(serial);
  EXPECT_EQ(serials.size(), 70u);
  EXPECT_EQ(contents.at("1st"), (std::multiset<std::pair<int, int>>{{1, 431 + 2000}}));
}

TEST_F(IndexerTest, MergingADocumentAgainAddsNoItemTwice) {
  const auto d1 = document("ADAMS", {"apple", "pear"});
  ASSERT_EQ(merge_document(dic(), d1, 3), 0);
  ASSERT_EQ(merge_document(dic(), d1, 3), 0);
  const auto contents = index_contents();
  EXPECT_EQ(contents.at("apple").size(), 1u);
  EXPECT_EQ(contents.at("pear").size(), 1u);
}

TEST_F(IndexerTest, ErrorMessages) {
  EXPECT_EQ(indexer_error_message(1), "Unable to open document dictionary.");
  EXPECT_EQ(indexer_error_message(7), "Unable to read from old master dictionary.");
  EXPECT_EQ(indexer_error_message(16), "Unable to rename the new master dictionary.");
  EXPECT_EQ(indexer_error_message(0), "");
  EXPECT_EQ(indexer_error_message(17), "");
}

TEST_F(IndexerTest, AFailureAtAnyStageLeavesTheIndexAsItWas) {
  ASSERT_EQ(merge_document(dic(), document("ADAMS", {"apple", "pear"}), 1), 0);
  // The second document adds to existing chains (in place) and brings new words (appended).
  const auto d2 = document("BROWN", {"apple", "plum", "pear", "quince"});
  const struct {
    IndexerStage stage;
    int code;
  } cases[] = {
      {IndexerStage::document_read, indexer_error::read_document_dictionary},
      {IndexerStage::master_read, indexer_error::read_old_master_dictionary},
      {IndexerStage::postings_written, indexer_error::write_master_case_index},
      {IndexerStage::new_dictionary_written, indexer_error::write_new_master_dictionary},
      {IndexerStage::header_written, indexer_error::rename_new_master_dictionary},
  };
  const std::string dic_before = file_bytes(dic()), dix_before = file_bytes(dix());
  for (const auto& c : cases) {
    const int code = merge_document(dic(), d2, 2, [&](IndexerStage s) {
      if (s == c.stage) throw RunTimeError(err::disk_full);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(file_bytes(dic()), dic_before) << code;
    EXPECT_EQ(file_bytes(dix()), dix_before) << code;
    EXPECT_FALSE(temporary_left()) << code;
  }
  ASSERT_EQ(merge_document(dic(), d2, 2), 0);
  const auto contents = index_contents();
  EXPECT_EQ(contents.at("apple").size(), 2u);
  EXPECT_EQ(contents.at("quince").size(), 1u);
}

// A full disk at each of the merge's changes in turn: the merge fails with an error code and
// the index is as it was, or (once the new dictionary is in place) it reads as after a merge.
TEST_F(IndexerTest, AFullDiskAtAnyChangeLeavesTheIndexBeforeOrAfterTheMerge) {
  ASSERT_EQ(merge_document(dic(), document("ADAMS", {"apple", "pear"}), 1), 0);
  const auto d2 = document("BROWN", {"apple", "plum"});
  const std::string dic_before = file_bytes(dic()), dix_before = file_bytes(dix());
  const auto contents_before = index_contents();
  long changes = 0;
  {
    auto counting = FaultInjection::count_calls();
    ASSERT_EQ(merge_document(dic(), d2, 2), 0);
    changes = counting.calls();
  }
  const auto contents_after = index_contents();
  ASSERT_GT(changes, 5);
  for (long k = 1; k <= changes; ++k) {
    replace_file(dic(), dic_before);
    replace_file(dix(), dix_before);
    int code = 0;
    {
      auto fault = FaultInjection::fail_at(k, ENOSPC);
      code = merge_document(dic(), d2, 2);
    }
    EXPECT_NE(code, 0) << k;
    EXPECT_FALSE(temporary_left()) << k;
    const auto contents = index_contents();
    EXPECT_TRUE(contents == contents_before || contents == contents_after) << k;
  }
}

TEST_F(IndexerTest, ALinkPlantedAtTheOldTemporaryNameIsNotWrittenThrough) {
  replace_file(dir / "VICTIM", "precious");
  std::filesystem::create_symlink(dir / "VICTIM", dir / "NEW-DICT.TMP");
  ASSERT_EQ(merge_document(dic(), document("ADAMS", {"apple"}), 1), 0);
  EXPECT_EQ(file_bytes(dir / "VICTIM"), "precious");
  EXPECT_EQ(index_contents().at("apple").size(), 1u);
}

// Damaged inputs: each gives its error code and changes nothing.
TEST_F(IndexerTest, DamagedFilesGiveTheirErrorCodes) {
  ASSERT_EQ(merge_document(dic(), document("ADAMS", {"apple", "banana", "cherry"}), 1), 0);
  const auto d2 = document("BROWN", {"apple", "date"});
  const std::string good_dic = file_bytes(dic()), good_dix = file_bytes(dix()), good_d = file_bytes(d2);
  auto entry_at = [&](const std::string& word) { return good_dic.find("\xFE" + word + "\xFF"); };

  const struct {
    const char* what;
    std::function<void()> damage;
    int code;
  } cases[] = {
      {"entry without its byte 255",
       [&] {
         std::string s = good_dic;
         s[entry_at("banana") + 7] = 'x';
         replace_file(dic(), s);
       },
       indexer_error::read_old_master_dictionary},
      {"entries out of order",
       [&] {
         std::string s = good_dic;
         s.replace(entry_at("banana") + 1, 6, "aaaaaa");
         replace_file(dic(), s);
       },
       indexer_error::read_old_master_dictionary},
      {"first record beyond the .DIX",
       [&] {
         std::string s = good_dic;
         put_single(reinterpret_cast<std::uint8_t*>(s.data()) + entry_at("cherry") + 8, 4000.0);
         replace_file(dic(), s);
       },
       indexer_error::read_old_master_dictionary},
      {"missing .DIC", [&] { remove_file(dic()); }, indexer_error::open_old_master_dictionary},
      {"missing .DIX", [&] { remove_file(dix()); }, indexer_error::open_master_case_index},
      {".DIX shorter than its header", [&] { replace_file(dix(), good_dix.substr(0, 100)); },
       indexer_error::read_master_case_index},
      {"missing .D", [&] { remove_file(d2); }, indexer_error::open_document_dictionary},
      {".D shorter than its header", [&] { replace_file(d2, good_d.substr(0, 20)); },
       indexer_error::read_document_dictionary_header},
      {".D that is not a dictionary image",
       [&] {
         std::string s = good_d;
         s[0] = 'X';
         replace_file(d2, s);
       },
       indexer_error::read_document_dictionary_header},
      {".D block cut short", [&] { replace_file(d2, good_d.substr(0, good_d.size() - 10)); },
       indexer_error::read_document_dictionary},
      {".D pointer table beyond the block",
       [&] {
         std::string s = good_d;
         put_single(reinterpret_cast<std::uint8_t*>(s.data()) + 7 + 6, 60000.0);
         replace_file(d2, s);
       },
       indexer_error::read_document_dictionary},
  };
  for (const auto& c : cases) {
    replace_file(dic(), good_dic);
    replace_file(dix(), good_dix);
    replace_file(d2, good_d);
    c.damage();
    const std::string dic_damaged = file_bytes(dic()), dix_damaged = file_bytes(dix());
    EXPECT_EQ(merge_document(dic(), d2, 2), c.code) << c.what;
    EXPECT_EQ(file_bytes(dic()), dic_damaged) << c.what;
    EXPECT_EQ(file_bytes(dix()), dix_damaged) << c.what;
    EXPECT_FALSE(temporary_left()) << c.what;
  }
}

// Many documents whose words have different frequencies leave the chain heads of one merge
// scattered over the .DIX, near one another and far apart, so that they are read and written
// in several runs. Every chain must read back whole after every merge, and a merge that fails
// after writing its heads must leave both files as they were, byte for byte.
TEST_F(IndexerTest, ScatteredChainHeadsStayWholeAndAFailureRestoresThem) {
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 400; ++i) vocabulary.push_back("w" + std::to_string(1000 + i));
  // Word i occurs in about one document in 1 + i % 9.
  auto words_of = [&](int serial) {
    std::vector<std::string> words;
    for (int i = 0; i < 400; ++i)
      if ((i * 31 + serial * 17) % (1 + i % 9) == 0) words.push_back(vocabulary[static_cast<std::size_t>(i)]);
    return words;
  };
  std::map<std::string, std::multiset<std::pair<int, int>>> expected;
  const int documents = 80;
  for (int serial = 1; serial <= documents; ++serial) {
    const auto words = words_of(serial);
    ASSERT_EQ(merge_document(dic(), document("D" + std::to_string(serial), words), serial), 0) << serial;
    for (std::size_t k = 0; k < words.size(); ++k) expected[words[k]].insert({serial, 431 + static_cast<int>(k)});
    if (serial % 20 == 0) {
      ASSERT_EQ(index_contents(), expected) << "after document " << serial;
    }
  }

  // The heads the next document's words lie in: some close together, some far apart.
  const auto next = words_of(documents + 1);
  std::vector<long> heads;
  {
    RecordFile d(dic(), 4096, RecordFile::Mode::input), x(dix(), 128, RecordFile::Mode::input);
    MasterIndexReader reader(d, x, read_master_index_header(x));
    for (const auto& w : next) heads.push_back(static_cast<long>(*reader.find_word(w)));
  }
  std::sort(heads.begin(), heads.end());
  heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
  int near = 0, far = 0;
  for (std::size_t i = 1; i < heads.size(); ++i) {
    const long gap = heads[i] - heads[i - 1];
    if (gap > 1 && gap <= 32) ++near;
    if (gap > 32) ++far;
  }
  EXPECT_GT(near, 0);
  EXPECT_GT(far, 0);

  const auto d_next = document("NEXT", next);
  const std::string dic_before = file_bytes(dic()), dix_before = file_bytes(dix());
  EXPECT_EQ(merge_document(dic(), d_next, documents + 1,
                           [](IndexerStage s) {
                             if (s == IndexerStage::header_written) throw RunTimeError(err::disk_full);
                           }),
            indexer_error::rename_new_master_dictionary);
  EXPECT_EQ(file_bytes(dic()), dic_before);
  EXPECT_EQ(file_bytes(dix()), dix_before);
  ASSERT_EQ(merge_document(dic(), d_next, documents + 1), 0);
  for (std::size_t k = 0; k < next.size(); ++k) expected[next[k]].insert({documents + 1, 431 + static_cast<int>(k)});
  EXPECT_EQ(index_contents(), expected);
}

// The alphabetical table of a document's dictionary gives the order of its words; a table that
// is out of order or names a word twice is not trusted, and every word is still merged once.
TEST_F(IndexerTest, AForeignAlphabeticalTableIsNotTrusted) {
  const struct {
    const char* what;
    std::function<void(std::uint8_t* table)> damage;
  } cases[] = {
      {"as written", [](std::uint8_t*) {}},
      {"first two swapped",
       [](std::uint8_t* t) {
         std::swap(t[0], t[2]);
         std::swap(t[1], t[3]);
       }},
      {"a word twice", [](std::uint8_t* t) { put_int16(t + 2, get_int16(t)); }},
  };
  int serial = 0;
  for (const auto& c : cases) {
    ++serial;
    const std::string name = "DOC" + std::to_string(serial);
    const auto d = document(name, {"pear", "apple", "fig", "kiwi"});
    std::string bytes = read_file(d);
    auto* block = reinterpret_cast<std::uint8_t*>(bytes.data()) + dictionary_file::image_header_length;
    const auto table = static_cast<std::size_t>(get_single(block + dictionary_file::alphabetical_offset_offset));
    c.damage(block + table);
    replace_file(d, bytes);
    ASSERT_EQ(merge_document(dic(), d, serial), 0) << c.what;
  }
  using Items = std::multiset<std::pair<int, int>>;
  const auto contents = index_contents();
  EXPECT_EQ(contents.size(), 4u);
  EXPECT_EQ(contents.at("pear"), (Items{{1, 431}, {2, 431}, {3, 431}}));
  EXPECT_EQ(contents.at("apple"), (Items{{1, 432}, {2, 432}, {3, 432}}));
  EXPECT_EQ(contents.at("fig"), (Items{{1, 433}, {2, 433}, {3, 433}}));
  EXPECT_EQ(contents.at("kiwi"), (Items{{1, 434}, {2, 434}, {3, 434}}));
}

TEST_F(IndexerTest, ALoopingChainDoesNotHangTheMerge) {
  // The merge reads only the head record of a chain, so a chain that loops back on itself is
  // no obstacle to adding an item; the readers refuse the loop.
  ASSERT_EQ(merge_document(dic(), document("ADAMS", {"apple"}), 1), 0);
  {
    RecordFile x(dix(), 128);
    auto head = x.read(3);
    put_single(&head[124], 3.0);
    x.write(3, head);
  }
  EXPECT_EQ(merge_document(dic(), document("BROWN", {"apple"}), 2), 0);
  RecordFile d(dic(), 4096, RecordFile::Mode::input), x(dix(), 128, RecordFile::Mode::input);
  MasterIndexReader reader(d, x, read_master_index_header(x));
  EXPECT_THROW(reader.postings(*reader.find_word("apple")), RunTimeError);
}

}  // namespace
}  // namespace vbtx
