/*
 * Maps fields to byte positions, so that code holding a raw record can reach a field as an offset
 * and a width without a packed struct. The two nested namespaces describe the same bytes in
 * different ways: offset 108 is the next serial in a header but the document's own serial in a
 * document record, so the record number must decide which one applies. Compile-time checks tie
 * both layouts to the record length, and the constants at the end are the values a new record
 * starts with.
 */
#pragma once
// Field layout of the case file (.CAS): 128-byte records, record 1 the case header, record
// n + 1 document number n. Offsets count from 0; widths are in bytes.

#include <cstddef>

namespace vbtx::case_layout {

inline constexpr std::size_t record_length = 128;

// Case header (record 1).
namespace header {
inline constexpr std::size_t document_count = 0, document_count_width = 2;
inline constexpr std::size_t qa_context_flag = 2, qa_context_flag_width = 2;
inline constexpr std::size_t format_stamp = 4, format_stamp_width = 18;
inline constexpr std::size_t line_limit = 22, line_limit_width = 2;
inline constexpr std::size_t unused_1 = 24, unused_1_width = 52;
inline constexpr std::size_t case_title = 76, case_title_width = 26;
inline constexpr std::size_t window_switches = 102, window_switches_width = 6;
inline constexpr std::size_t next_serial = 108, next_serial_width = 2;
inline constexpr std::size_t format_marker = 110, format_marker_width = 2;
inline constexpr std::size_t unused_2 = 112, unused_2_width = 16;
// The sum checks widths only and the next assertion only the last field, so a changed width also
// means moving the offsets behind it by hand: case_title at 76 + 26 gives 102, where
// window_switches begins.
static_assert(document_count_width + qa_context_flag_width + format_stamp_width + line_limit_width + unused_1_width +
                  case_title_width + window_switches_width + next_serial_width + format_marker_width + unused_2_width ==
              record_length);
static_assert(unused_2 + unused_2_width == record_length);
}  // namespace header

// Document record (records 2 and following).
namespace document {
inline constexpr std::size_t insert_position = 0, insert_position_width = 2;
inline constexpr std::size_t drive = 2, drive_width = 2;
inline constexpr std::size_t name = 4, name_width = 18;
inline constexpr std::size_t volume = 22, volume_width = 2;
// The whole width is the sort key, padding included.
inline constexpr std::size_t witness = 24, witness_width = 18;
inline constexpr std::size_t date = 42, date_width = 8;
inline constexpr std::size_t first_page_text = 50, first_page_text_width = 4;
inline constexpr std::size_t last_page_text = 54, last_page_text_width = 4;
inline constexpr std::size_t reporter = 58, reporter_width = 18;
inline constexpr std::size_t firm = 76, firm_width = 26;
inline constexpr std::size_t first_page = 102, first_page_width = 2;
inline constexpr std::size_t last_page = 104, last_page_width = 2;
inline constexpr std::size_t space = 106, space_width = 1;
// Offset 107 is byte 108 when counting from 1, as the record class does.
inline constexpr std::size_t availability = 107, availability_width = 1;
inline constexpr std::size_t serial = 108, serial_width = 2;
inline constexpr std::size_t master_index_flag = 110, master_index_flag_width = 2;
inline constexpr std::size_t unused = 112, unused_width = 16;
static_assert(insert_position_width + drive_width + name_width + volume_width + witness_width + date_width +
                  first_page_text_width + last_page_text_width + reporter_width + firm_width + first_page_width +
                  last_page_width + space_width + availability_width + serial_width + master_index_flag_width +
                  unused_width ==
              record_length);
static_assert(unused + unused_width == record_length);
}  // namespace document

inline constexpr const char* format_stamp_text = "v3.1 - KQ";
inline constexpr int format_marker_value = -1;
// Two switches of three characters each, so the trailing blank is needed to fill the six-byte
// field.
inline constexpr const char* new_window_switches = "ON ON ";
inline constexpr int new_qa_context_flag = 1;
inline constexpr int new_line_limit = 10;
inline constexpr unsigned char availability_marker = 0x1A;

}  // namespace vbtx::case_layout
