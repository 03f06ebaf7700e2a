#pragma once
// Layout of the master case index of a case: the master dictionary (case ID + ".DIC") and the
// master case index (case ID + ".DIX"), both in the program directory.
//
// .DIC: blocks of 4096 bytes numbered from 1. A block holds whole entries one after the other
// and filler (spaces) behind them. An entry is the byte 254, the word's text, the byte 255 and
// a 4-byte real: the number of the first .DIX record of the word's postings chain. The words
// follow one another in byte order through the blocks.
//
// .DIX: records of 128 bytes numbered from 1. Record 1 holds three reals (bytes 1-4, the next
// free record; bytes 5-8, the number of dictionary blocks in use; bytes 125-128, 0.0) with
// spaces between; record 2 the group table (30 int16: the dictionary block in which the words
// of group g begin) followed by spaces. Records 3 and on are postings records: 31 items of 4
// bytes (serial int16, word number int16) and a real link to the next record of the chain
// (0.0 = none). A chain's items end at an item of four zero bytes or at the last item of a
// record whose link is 0. Items with the serial -1 are padding that readers skip.

#include <cstddef>
#include <cstdint>

namespace vbtx::master_index_layout {

inline constexpr const char* dictionary_extension = ".DIC";
inline constexpr const char* index_extension = ".DIX";
// The indexer writes the new master dictionary here before it takes the .DIC's place.
inline constexpr const char* new_dictionary_name = "NEW-DICT.TMP";

inline constexpr std::size_t block_length = 4096;
inline constexpr std::uint8_t entry_start = 254;
inline constexpr std::uint8_t text_end = 255;
inline constexpr std::size_t entry_overhead = 1 + 1 + 4;  // byte 254, byte 255, the real
inline constexpr std::uint8_t filler = ' ';

inline constexpr std::size_t record_length = 128;

// Record 1.
namespace header {
inline constexpr std::size_t next_free_record = 0, next_free_record_width = 4;
inline constexpr std::size_t blocks_in_use = 4, blocks_in_use_width = 4;
inline constexpr std::size_t spaces = 8, spaces_width = 116;
inline constexpr std::size_t link = 124, link_width = 4;
static_assert(next_free_record_width + blocks_in_use_width + spaces_width + link_width == record_length);
static_assert(link + link_width == record_length);
}  // namespace header

// Record 2.
namespace groups {
inline constexpr int table_entries = 30;
inline constexpr std::size_t table = 0, table_width = 2 * table_entries;
inline constexpr std::size_t spaces = 60, spaces_width = 68;
static_assert(table_width + spaces_width == record_length);
// Words fall into groups 1 .. 28 by their first character.
inline constexpr int word_groups = 28;
}  // namespace groups

// Records 3 and on.
namespace postings {
inline constexpr long first_record = 3;
inline constexpr int items_per_record = 31;
inline constexpr std::size_t item_width = 4;  // serial int16, word number int16
inline constexpr std::size_t link = 124, link_width = 4;
static_assert(items_per_record * item_width + link_width == record_length);
inline constexpr int padding_serial = -1;
}  // namespace postings

// The values of a new index.
inline constexpr double new_next_free_record = 3.0;
inline constexpr double new_blocks_in_use = 1.0;

}  // namespace vbtx::master_index_layout
