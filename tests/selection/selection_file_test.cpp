/*
 * Checks the selection file, a row of 2-byte integers in which record 1 is the count and the
 * records after it are document numbers. The tests write raw numbers and load them, or save a list
 * and read the raw numbers back, so loading and saving are each held against the bytes on disk and
 * not just against each other.
 */
#include "selection/selection_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/files.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

class SelectionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("selection_file_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id would bring in an old selection
    // file, so it goes first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "VBTX.SEL";
  }
  void TearDown() override { fs::remove_all(dir_); }
  RecordFile open() { return RecordFile(path_, selection_file_record_length); }

  // Writes the integers as 2-byte records.
  void write_numbers(const std::vector<int>& numbers) {
    std::string bytes;
    for (int n : numbers) {
      std::uint8_t b[2];
      put_int16(b, n);
      bytes.append(reinterpret_cast<const char*>(b), 2);
    }
    replace_file(path_, bytes);
  }

  std::vector<int> numbers_on_disk() {
    const std::string bytes = read_file(path_);
    std::vector<int> out;
    // Testing i + 1 skips an odd last byte and, unlike size() - 1, cannot wrap round when the file
    // is empty.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      out.push_back(get_int16(reinterpret_cast<const std::uint8_t*>(bytes.data() + i)));
    return out;
  }

  // List entries count from 1, so the loop runs up to and including count().
  static std::vector<int> selected(const SelectionList& list) {
    std::vector<int> out;
    for (int i = 1; i <= list.count(); ++i) out.push_back(list[i].document_number);
    return out;
  }

  fs::path dir_, path_;
};

TEST_F(SelectionFileTest, SaveWritesTheCountFirstAndNeverShortens) {
  RecordFile file = open();
  SelectionList list;
  list.set_count(3);
  list[1].document_number = 4;
  list[2].document_number = 1;
  list[3].document_number = 7;
  save_selection(file, list);
  EXPECT_EQ(numbers_on_disk(), (std::vector<int>{3, 4, 1, 7}));

  // Coming back and clearing one: count 2, and the third number stays in record 4.
  list[2].document_number = 7;
  list.set_count(2);
  save_selection(file, list);
  EXPECT_EQ(numbers_on_disk(), (std::vector<int>{2, 4, 7, 7}));
  EXPECT_EQ(selected(load_selection(file)), (std::vector<int>{4, 7}));
}

TEST_F(SelectionFileTest, LoadTakesTheSelectionInOrder) {
  // The count of 3 takes 9, 2 and 5; the 8 in record 5 lies past it and is left over.
  write_numbers({3, 9, 2, 5, 8});
  RecordFile file = open();
  const SelectionList list = load_selection(file, 10);
  EXPECT_EQ(selected(list), (std::vector<int>{9, 2, 5}));
  EXPECT_EQ(list[1].serial, 0);
  EXPECT_EQ(list[1].master_index_flag, 0);
}

TEST_F(SelectionFileTest, CountsOutsideTheRangeLoadAsEmpty) {
  // One above the limit of 999, one below zero, and the two ends of the 16-bit range.
  for (int count : {1000, -1, 32767, -32768}) {
    write_numbers({count, 1, 2, 3});
    RecordFile file = open();
    EXPECT_EQ(load_selection(file).count(), 0) << count;
  }
  write_numbers({999});
  RecordFile file = open();
  // 999 is allowed; the missing records read as 0 and name no document of the case.
  EXPECT_EQ(load_selection(file).count(), 999);
  EXPECT_EQ(load_selection(file, 50).count(), 0);
}

TEST_F(SelectionFileTest, NumbersBeyondTheCaseAreDropped) {
  // With 5 documents, 12 and 0 are dropped and the rest close up: four numbers load as {3, 1},
  // with a count of 2.
  write_numbers({4, 3, 12, 0, 1});
  RecordFile file = open();
  EXPECT_EQ(selected(load_selection(file, 5)), (std::vector<int>{3, 1}));
  EXPECT_EQ(selected(load_selection(file, 0)), (std::vector<int>{}));
}

TEST_F(SelectionFileTest, MissingOrEmptyFileIsAnEmptySelection) {
  RecordFile file = open();
  EXPECT_EQ(load_selection(file).count(), 0);
}

TEST_F(SelectionFileTest, EmptyWritesZeroAndClearsEveryElement) {
  write_numbers({2, 5, 6});
  RecordFile file = open();
  SelectionList list = load_selection(file);
  // Far beyond the count of 2, so it is cleared only if emptying goes through the whole array.
  list.elements[999].document_number = 3;
  list[1].serial = 17;
  empty_selection(file, list);
  EXPECT_EQ(numbers_on_disk(), (std::vector<int>{0, 5, 6}));
  for (const auto& e : list.elements) EXPECT_EQ(e, SelectionEntry{});
}

}  // namespace
}  // namespace vbtx
