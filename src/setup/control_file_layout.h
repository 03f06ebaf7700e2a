#pragma once
// Field layout of the control file VBTX.CTL: 38-byte records without a header, each an
// integer in bytes 1-2, a 34-byte middle part and an integer (or two characters) in bytes
// 37-38. Offsets count from 0; widths are in bytes.

#include <cstddef>

namespace vbtx::control_layout {

inline constexpr std::size_t lead = 0, lead_width = 2;
inline constexpr std::size_t middle = 2, middle_width = 34;
inline constexpr std::size_t tail = 36, tail_width = 2;
inline constexpr std::size_t record_length = lead_width + middle_width + tail_width;
static_assert(record_length == 38);

// The case record's middle part: the case ID and the case title.
inline constexpr std::size_t case_id = middle, case_id_width = 8;
inline constexpr std::size_t case_title = case_id + case_id_width, case_title_width = 26;
static_assert(case_id_width + case_title_width == middle_width);

// Record numbers.
inline constexpr long case_record = 1;
inline constexpr long print_mode_on_record = 2;   // its tail holds the scratch segment
inline constexpr long print_mode_off_record = 3;  // its tail holds the signature
inline constexpr long first_colour_record = 4;    // records 4-13, one per screen element
inline constexpr long report_layout_record = 14;
inline constexpr long record_count = 14;
inline constexpr std::size_t file_length = record_count * record_length;
static_assert(file_length == 532);

inline constexpr const char* signature = "II";
inline constexpr int default_report_margin = 0;
inline constexpr int default_form_length = 56;

}  // namespace vbtx::control_layout
