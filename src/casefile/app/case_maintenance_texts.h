#pragma once
// The texts of case maintenance that more than one screen uses, and the message line.

#include <string>
#include <string_view>

namespace vbtx {

inline constexpr const char* remove_strip =
    " F1=Prv-Pg  F2=Nxt-Pg  F3=Remove  F4=GoTo                              F10=Exit ";
inline constexpr const char* display_strip =
    " F1=Prv-Pg  F2=Nxt-Pg             F4=GoTo  F7=PRINT DOCUMENT LIST      F10=Exit ";
inline constexpr const char* remove_list_header =
    "      WITNESS            VOL#  T-DATE   -- PAGES --  TYPE  FILENAME            ";
inline constexpr const char* display_list_header =
    "       WITNESS           VOL#  T-DATE   -- PAGES --        FILENAME            ";
inline constexpr const char* menu_prompt = " Press function key for desired option ";
inline constexpr const char* no_case_message = " No case file SELECTED .. SELECT a CASE FILE  OR ESTABLISH a new one.";
inline constexpr const char* disk_full_message = "Disk is full - Make some room then try again - Press ENTER.";
inline constexpr const char* printer_not_available_message =
    "Printer is not available  or  is not on-line.  Press ENTER to Continue.";
// The full-text directory's entry does not fit the case file's 18-character name field.
inline constexpr const char* directory_entry_too_long_message =
    "Path and ID are longer than 18 characters.   Press ENTER to continue.";
inline constexpr const char* new_dictionary_file_name = "NEW-DICT.TMP";
inline constexpr int case_list_rows_per_page = 20;

// The message line's text: the message centred by 40 - floor(length / 2) blanks before and
// after it, then padded with blanks or cut to exactly 80 characters.
std::string centred_message(std::string_view message);

// The error line of the error report: "ERR0R # " n " IN LINE # " place, each number in
// decimal with a blank before and after it.
std::string case_maintenance_error_line(int number, int place);

// The message line when the selected case's file is held by another program (CASEMOVE), and
// the keys that lead on from it.
std::string case_in_use_message(std::string_view case_id);

// F5's message for a chosen case whose file another program holds.
std::string selected_case_in_use_message(std::string_view case_id);

// The message line of the establishment when no case could be opened.
inline constexpr const char* leave_suite_hint = "Press ESC to leave Verbatrix KQ.";

// Whether an ID typed for a new case may be used: not empty, and no space, period or ":".
bool acceptable_case_id(std::string_view id);

// Case elimination refuses a name that contains the current case ID or is contained in it;
// an empty current ID is contained in every name.
bool names_contain_one_another(std::string_view name, std::string_view case_id);

}  // namespace vbtx
