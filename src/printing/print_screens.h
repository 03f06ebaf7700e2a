#pragma once
// What the two printing programs, VBTX005 and VBTX005B, share: the small line reader of their
// screens, the pick-list of report files, the host paths of the names they print and their
// error report.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/run_time_error.h"
#include "screen/key_state.h"
#include "screen/saved_screens.h"
#include "selection/program.h"

namespace vbtx {

struct Session;

inline constexpr const char* printing_version_text = "REV 3.1 - KQ";

// The result of the line reader: the text typed and the key state of the key that ended it
// (0 for Enter, Esc and extended keys without a key state).
struct LineRead {
  std::string text;
  KeyState key_state = 0;
};

// The line reader of the printing screens. It waits for keys until one ends the reading:
// an extended key (reported by its key state, 0 when it has none), Enter (key state 0 and
// the text), or Esc where allowed (the text "ESC", key state 0). Backspace removes the last
// character typed (on an echoing field stepping back, writing "_" and stepping back again);
// a character below 32 or above 126, or one beyond `maximum_length`, is refused with the
// tone; a printable character is added to the text and, unless `command_mode`, shown at the
// cursor.
LineRead read_line(Console& console, int maximum_length, bool esc_allowed, bool command_mode);

// Waits for Enter, a function key or a cursor key; other keys are ignored.
void wait_for_enter(Console& console);

// The report-file entries of BX.LST entry lines: a line is kept when its columns 11 and 12
// are digits (a blank in column 12 counting as "0"), and becomes columns 1-8, two blanks and
// columns 11-12.
std::vector<std::string> report_pick_entries(const std::vector<std::string>& listing_lines);

// A report file chosen from the pick-list: its base name and its part, as listed.
struct ReportChoice {
  std::string base_name;
  std::string part;
  friend bool operator==(const ReportChoice&, const ReportChoice&) = default;
};
// The base name of an entry (its text before the first blank) and the part (its text from
// column 11 up to the next blank or the end).
ReportChoice report_choice(const std::string& entry);

// The lines of BX.LST after FILESCAN of `pattern`; a pattern without a drive or a leading
// backslash lies in the program directory.
std::vector<std::string> program_directory_listing(const Session& session, std::string_view pattern);

// The host path of a DOS file name: a name with a drive or a leading backslash through the
// drive settings, any other one relative to the program directory (the current directory of
// the suite). Existing files are found whatever the case of their names.
std::filesystem::path program_relative_path(const Session& session, std::string_view dos_name,
                                            std::source_location place = std::source_location::current());

// `choose_report_file`: FILESCAN of `directory` + "*.R*" into BX.LST, the report files of
// the listing in a pick-list box titled "Report   Part" (the screen under the box saved and
// restored), and the chosen entry; nothing on Esc.
std::optional<ReportChoice> choose_report_file(Session& session, std::string_view directory,
                                               const ScreenRectangle& box);

// The error report of VBTX005 and VBTX005B: the error line on row 25; Esc ends the system
// (normal colours, cleared screen, all files closed), any other key starts `self` afresh.
Chain printing_error_report(Session& session, const RunTimeError& error, std::string_view self);

// Writes text on the screen as a teletype does: from the cursor, continuing on the next row
// at the end of a row, and scrolling rows 1 to 24 up when the text goes past row 24.
class ScreenTeletype {
 public:
  ScreenTeletype(Screen& screen, ColourPair colours) : screen_(screen), colours_(colours) {}
  void print(std::string_view text);
  void new_line();
  // A form feed: the screen cleared, the cursor at the top.
  void form_feed();

 private:
  Screen& screen_;
  ColourPair colours_;
};

}  // namespace vbtx
