#pragma once
// The hand-over block: the state that one program of the suite hands to the next, and the
// five channels that stay open across the change of program.
//
// Every program declares the block identically and changes only the fields its own task
// names; a program that chains keeps every other field as it received it. Fields that the
// block types as 16-bit integers are std::int16_t here, so that values wrap as they do in
// the files they are copied from.

#include <array>
#include <cstdint>
#include <string>

#include "platform/record_file.h"
#include "selection/selection_file.h"
#include "setup/colour_pair.h"

namespace vbtx {

// Values of `start_marker`.
inline constexpr std::int16_t start_marker_selection_menu = 12;  // the next program is the selection menu
inline constexpr std::int16_t start_marker_files_open = 117;     // the open files and the selection may be used

// Values of `report_type`.
inline constexpr std::int16_t report_type_selection_menu = 248;  // the selection menu is entered
inline constexpr std::int16_t report_type_keyword_index = 1;
inline constexpr std::int16_t report_type_auto_summary = 3;

inline constexpr const char* banner_text = "V E R B A T R I X  kq";
inline constexpr const char* version_text = "VER 3.2 -KQ";

// The dictionary segment lies this many paragraphs above the scratch segment.
inline constexpr int dictionary_segment_offset = 256;

inline constexpr std::size_t library_entry_count = 14;
// The group table: a working element 0 and the master index's groups 1 to 30.
inline constexpr std::size_t group_table_size = 31;
// The keyword list's arrays in the block: entries 1 to 20 and two working elements.
inline constexpr std::size_t keyword_array_size = 22;

struct HandOverBlock {
  std::int16_t start_marker = 0;
  std::int16_t report_type = 0;
  std::int16_t keyword_count = 0;
  std::int16_t current_keyword = 0;
  std::int16_t current_document = 0;  // position in the selection list, 1 = master document
  std::int16_t report_margin = 0;     // columns added to report margins
  std::int16_t form_length = 0;       // form length in lines
  std::int16_t search_document = 0;   // position in the selection list used by searches
  std::int16_t document_count = 0;    // documents in the case (case header)
  std::int16_t next_serial = 0;       // next document serial of the case (case header)
  std::int16_t scratch_segment = 0;
  std::int16_t dictionary_segment = 0;  // scratch_segment + 256
  ColourPair normal_colours;            // 7/0 or 7/1
  ColourTable colour_pairs;             // the ten screen elements in control-file order
  std::array<std::int16_t, library_entry_count> library_entries{};
  std::string document_drive;  // "B:" or empty
  std::string document_name;   // path and ID of the current document
  std::string volume;          // volume number of the current document, as digits
  std::string case_id;         // case file name without ".CAS"
  std::string case_title;
  std::string banner;                           // banner_text once the selection menu has set it
  std::string version;                          // version_text, or the version a program sets for its own title lines
  std::array<double, 2> master_index_header{};  // bytes 1-4 and 5-8 of the master index's record 1
  double annotation_value = 0;
  double master_index_link = 0;  // bytes 125-128 of the master index's record 1
  std::array<std::int16_t, group_table_size> group_table{};
  // The keyword list as it travels between programs: the texts, word lists and hit lists of
  // the keywords, and their cut marks.
  std::array<std::string, keyword_array_size> keyword_texts;
  std::array<std::string, keyword_array_size> keyword_word_lists;
  std::array<std::string, keyword_array_size> keyword_hit_lists;
  std::array<std::int16_t, keyword_array_size> keyword_cut_marks{};
  SelectionList selection_list;
};

// The block as the start-up program hands it to the selection menu: start marker 12,
// report type 248, every other field zero or empty.
HandOverBlock start_up_block();

// Record lengths of the five channels.
inline constexpr std::size_t control_channel_record_length = 38;
inline constexpr std::size_t case_channel_record_length = 128;
inline constexpr std::size_t selection_channel_record_length = 2;
inline constexpr std::size_t master_dictionary_channel_record_length = 4096;
inline constexpr std::size_t master_index_channel_record_length = 128;

// The five channels that stay open from the selection menu onwards. A program that receives
// them uses them as they are; case maintenance reopens the case-related ones (2, 4, 5) itself
// by assigning a newly opened RecordFile.
struct Channels {
  RecordFile control_file;       // channel 1, VBTX.CTL
  RecordFile case_file;          // channel 2, the case file
  RecordFile selection_file;     // channel 3, VBTX.SEL
  RecordFile master_dictionary;  // channel 4, the case's .DIC
  RecordFile master_index;       // channel 5, the case's .DIX

  // The channel by its number 1-5; any other number is error 52, bad file number.
  RecordFile& channel(int number);

  void close_all();
};

}  // namespace vbtx
