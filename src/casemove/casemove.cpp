/*
 * Runs the editor that moves the files of selected documents to another directory and rewrites
 * their case file records. The documents are read into a list, a destination is asked for, and a
 * key loop then changes pointer, marks and destination until F9 starts the move. The list is
 * redrawn from that shared state before each command. For a document the order is fixed: copy and
 * verify its files, sync their folders, write and flush the record, and only then delete the
 * sources, so that a stop at an earlier point leaves the old files in place.
 */
#include "casemove/casemove.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "casefile/case_file.h"
#include "casemove/casemove_screens.h"
#include "casemove/command_line.h"
#include "casemove/document_list.h"
#include "platform/disk.h"
#include "platform/file_calls.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "screen/edit_field.h"
#include "screen/key_state.h"

namespace vbtx {

namespace fs = std::filesystem;

// A name without "/" is a DOS name and goes through the drive mapping. One with "/" is a host
// path: it is taken as typed if it exists, then looked up without regard to case in its directory.
// If neither finds it, the typed path is returned and the caller reports the missing file.
fs::path case_file_host_path(const std::string& name, const DosPath& dos) {
  if (name.find('/') == std::string::npos) return dos.host(name);
  const fs::path path(name);
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) return path;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (auto found = find_case_blind(dir, path.filename().string())) return *found;
  return path;
}

namespace {

// The name field holds 18 characters: a moved document's destination path and ID must fit.
constexpr std::size_t name_field_width = case_layout::document::name_width;
// The destination prompt is 49 characters long and its field stands behind it on the same row, so
// a longer prompt needs a higher column here. The same holds for the answer field and its
// 60-character question.
constexpr int destination_field_column = 53;
constexpr int destination_field_width = 18;
constexpr int answer_field_column = 65;
constexpr std::size_t id_column_width = 10;
constexpr std::size_t path_column_width = 18;  // columns 37-54, before the size at 55
constexpr std::size_t status_column_width = 19;

enum class Flow { go_on, end_program };

// How an entry field on the message line ended.
enum class FieldEnd { enter, esc, help, exit };

// The outcome of moving one document.
enum class MoveStep { moved, stopped, case_file_error };

// The outcome of testing a typed destination.
enum class DestinationTest { usable, not_found, not_accessible };

// Forces a folder's entries to the disk; where the file system cannot, nothing is lost by
// going on, since the copies themselves are already forced.
void sync_copies_folder(const fs::path& folder) { file_calls::sync_folder(folder); }

// Gives exactly `width` characters, so a short text also wipes what stood in the rest of its
// column and a long one cannot run into the next.
std::string padded(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  text.resize(width, ' ');
  return text;
}

// The format must hold one conversion for a long, such as "%3ld"; snprintf cuts the result to the
// 32-byte buffer.
std::string format_number(const char* format, long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// A typed destination is kept to what a name field of the suite can hold and read back: a
// drive only as its first two characters, no blanks (the suite ends a name at its first
// blank) and none of the characters DOS does not allow in a path.
bool destination_text_allowed(std::string_view destination) {
  for (std::size_t i = 0; i < destination.size(); ++i) {
    const char c = destination[i];
    if (c == ':') {
      // A colon passes only at index 1 behind a capital letter: "D:\CASES\" passes, "AB:\" fails
      // at i = 2. Lower-case drive letters do not occur, because read_field raises them.
      if (i != 1 || !(destination[0] >= 'A' && destination[0] <= 'Z')) return false;
      continue;
    }
    if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127) return false;
    if (std::string_view("\"*+,/;<=>?[]|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

// Holds the state of one run. Entry i of entries_ is document i + 1 of the case file, and
// move_document relies on this to write the right record, so the list must not be sorted or
// filtered. Console and options are held by reference and must outlive the object.
class CaseMover {
 public:
  CaseMover(Console& console, const CasemoveOptions& options)
      : console_(console),
        screen_(console.screen()),
        options_(options),
        case_name_(case_file_display_name(options.case_file_name)),
        current_(current_directory(options.dos)) {
    keys_.entry_colours = casemove_colours::normal;
    keys_.normal_colours = casemove_colours::normal;
    // The callback captures this, so the object must stay where it was built; a copy's keys_ would
    // still draw through the first object.
    keys_.show_strip = [this](int strip_number) { draw_casemove_strip(screen_, strip_number == 0); };
  }

  CasemoveEnd run() {
    screen_.show_cursor(false);
    screen_.set_colour(casemove_colours::normal);
    draw_casemove_introduction(screen_);
    message_wait("", false);
    draw_casemove_main_screen(screen_, case_name_);
    if (!open_case_file()) return finish(CasemoveEnd::case_file_error);
    if (!read_list()) {
      message_wait("Error reading case file.", true);
      return finish(CasemoveEnd::case_file_error);
    }
    // A refused destination, an answer other than Y and a return from help all come back as go_on
    // with the flag still false, so the question is put again. Only a chosen destination or F10
    // leads on from here.
    while (!destination_chosen_) {
      draw_list();
      draw_casemove_strip(screen_, false);
      if (destination_entry() == Flow::end_program) return finish(CasemoveEnd::exited);
    }
    for (;;) {
      draw_list();
      // The strip number and the drawn strip are set back together, so that keys_ and the screen
      // agree before each wait.
      keys_.strip_number = 1;
      draw_casemove_strip(screen_, false);
      const KeyState key = wait_for_command_key(console_, keys_, false, true);
      // end_ is set to case_file_error before a failed move asks for the end. F10 inside the
      // destination entry leaves its initial value, exited.
      if (dispatch(key) == Flow::end_program) return finish(end_);
    }
  }

 private:
  // --- Messages, keys and screens.

  void message(std::string_view text) { show_casemove_message(screen_, text); }

  // Shows the text with the key prompt behind it and waits; an empty text shows the prompt alone.
  // The line is cleared afterwards, so the caller must draw its own next message.
  void message_wait(std::string_view text, bool error) {
    message(std::string(text) + press_any_key_text);
    if (error) console_.tone();
    console_.wait_key();
    message("");
  }

  // Brings back the main screen without the list; the loops in run draw the list again before the
  // next entry or command.
  void show_help() {
    draw_casemove_help_screen(screen_);
    console_.wait_key();
    draw_casemove_main_screen(screen_, case_name_);
  }

  // Each end of run passes through here, so the case file is closed, the screen cleared and the
  // cursor shown again whatever the result.
  CasemoveEnd finish(CasemoveEnd end) {
    file_.close();
    screen_.clear(casemove_colours::normal.attribute());
    screen_.show_cursor(true);
    return end;
  }

  int count() const { return static_cast<int>(entries_.size()); }
  // Zero-based index of the document at the pointer: with first_shown_ 20 and the pointer two rows
  // below list_first_row it is 22. An empty list gives 0, which is no valid index, so count() must
  // be tested before entries_ is accessed with it.
  int current_index() const { return first_shown_ + pointer_row_ - list_first_row; }

  void draw_list() {
    const std::uint8_t normal = casemove_colours::normal.attribute();
    for (int row = list_first_row; row <= list_last_row; ++row) {
      // The row is blanked before the test for the end of the list, so rows behind the last
      // document lose what an earlier screen showed there.
      screen_.put_text(row, 2, std::string(77, ' '), normal);
      const int index = first_shown_ + row - list_first_row;
      if (index >= count()) continue;
      const DocumentEntry& e = entries_[static_cast<std::size_t>(index)];
      screen_.put_text(row, 2, row == pointer_row_ ? "->" : "  ", normal);
      screen_.put_text(row, 4, e.selected ? "\xFB" : " ", normal);
      screen_.put_text(row, 5, format_number("%-3ld", index + 1L), normal);
      screen_.put_text(row, 10, padded(e.id, id_column_width), normal);
      screen_.put_text(row, 20, format_number("%3ld", e.volume), normal);
      screen_.put_text(row, 32, std::string(1, e.drive_letter), normal);
      screen_.put_text(row, 37, padded(e.path, path_column_width), normal);
      screen_.put_text(row, 55, format_number("%ld", e.kilobytes()), normal);
      screen_.put_text(row, 60, padded(e.status(), status_column_width), normal);
    }
    message("Use arrow keys to highlight a document. Press function key F2 to select.");
    screen_.put_text(20, 15, std::string(32, ' '), normal);
    // An empty destination_ is a valid choice, the current directory, so the flag and not the text
    // tells whether one was chosen.
    if (destination_chosen_)
      screen_.put_text(20, 15, destination_.empty() ? std::string(" Current directory.") : destination_, normal);
    screen_.put_text(20, 73, std::string(6, ' '), normal);
    screen_.put_text(20, 73, format_number("%ld", total_selected_kilobytes(entries_)), normal);
  }

  // An entry field on the message line: printable characters in upper case, Backspace, Enter
  // and Esc end it, F1 asks for the help screen and F10 for the end of the program.
  FieldEnd read_field(int column, int width, std::string& text) {
    const std::uint8_t colours = casemove_colours::field.attribute();
    text.clear();
    screen_.put_text(message_row, column, std::string(static_cast<std::size_t>(width), '_'), colours);
    FieldEnd end = FieldEnd::enter;
    for (bool done = false; !done;) {
      // The cursor stops on the last cell of a full field: in the 18-wide field, 18 typed
      // characters still give offset 17.
      screen_.locate(message_row, column + std::min(static_cast<int>(text.size()), width - 1));
      screen_.show_cursor(true);
      const Key key = console_.wait_key();
      if (key.kind == KeyKind::extended) {
        if (key.code == scan::f1) end = FieldEnd::help, done = true;
        if (key.code == scan::f10) end = FieldEnd::exit, done = true;
        // Other extended keys are ignored without a tone. The continue still tests `done`, so F1
        // and F10 leave the loop here.
        continue;
      }
      const std::uint8_t c = key.code;
      if (c == keychar::enter) {
        end = FieldEnd::enter, done = true;
      } else if (c == keychar::esc) {
        end = FieldEnd::esc, done = true;
      } else if (c == keychar::backspace) {
        if (!text.empty()) {
          text.pop_back();
          screen_.put_text(message_row, column + static_cast<int>(text.size()), "_", colours);
        }
      } else if (c >= 32 && c <= 126 && static_cast<int>(text.size()) < width) {
        const char ch = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
        screen_.put_text(message_row, column + static_cast<int>(text.size()), std::string(1, ch), colours);
        text += ch;
      } else {
        console_.tone();
      }
    }
    screen_.show_cursor(false);
    return end;
  }

  // --- The case file.

  bool open_case_file() {
    fs::path path;
    try {
      path = case_file_host_path(options_.case_file_name, options_.dos);
    } catch (const RunTimeError&) {
      message_wait("Case file not found.", true);
      return false;
    }
    std::error_code status_error;
    const fs::file_status status = fs::status(path, status_error);
    // A missing file is tested for before status_error, because the library can report it through
    // the error code as well; it would then get the general message.
    if (status.type() == fs::file_type::not_found) {
      message_wait("Case file not found.", true);
      return false;
    }
    if (status_error || status.type() != fs::file_type::regular) {
      message_wait("Error while accessing case file.", true);
      return false;
    }
    try {
      file_ = RecordFile(path, case_layout::record_length, RecordFile::Mode::exclusive);
    } catch (const RunTimeError& e) {
      message_wait(e.number() == err::path_file_access ? "Case file is in use." : "Error while accessing case file.",
                   true);
      return false;
    }
    return true;
  }

  // Reads the documents of the case into the list; an entry keeps the selection of the entry
  // it replaces. The list is left as it was when a record cannot be read.
  bool read_list() {
    // The new list is built apart and takes the place of entries_ only after the last record was
    // read.
    std::vector<DocumentEntry> fresh;
    try {
      const int documents = read_case_header(file_).document_count();
      for (int n = 1; n <= documents; ++n) {
        DocumentEntry entry = make_document_entry(read_document(file_, n), current_);
        measure_document_files(entry, options_.dos);
        // Marks are carried over by position. On the first reading entries_ is empty and nothing
        // is marked; after a run that stopped, the documents not yet moved stay selected.
        if (static_cast<std::size_t>(n - 1) < entries_.size())
          entry.selected = entries_[static_cast<std::size_t>(n - 1)].selected;
        fresh.push_back(std::move(entry));
      }
    } catch (const RunTimeError&) {
      return false;
    }
    entries_ = std::move(fresh);
    longest_id_ = 0;
    for (const auto& e : entries_) longest_id_ = std::max(longest_id_, e.id.size());
    // Brings the pointer back onto the list when it stands behind the last document. For an empty
    // list both max calls give 0, so the first row is used.
    if (current_index() >= count()) {
      first_shown_ = std::max(0, count() - list_rows);
      pointer_row_ = list_first_row + std::max(0, count() - 1 - first_shown_);
    }
    return true;
  }

  // --- The destination.

  DestinationTest test_destination(const std::string& destination) const {
    fs::path probe;
    try {
      // The destination ends in a backslash here, so "D:\CASES\" gives "D:\CASES\_test.tmp".
      // Creating a file shows whether the directory exists and can be written.
      probe = options_.dos.host(destination + "_test.tmp");
    } catch (const RunTimeError&) {
      return DestinationTest::not_found;  // a drive that is not there
    }
    // errno is cleared before the call and copied right after a failure, before another call can
    // change it.
    errno = 0;
    const int fd = options_.create_file(probe);
    if (fd >= 0) {
      discard_new_file(fd, probe);
      return DestinationTest::usable;
    }
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return DestinationTest::not_found;
    if (error == EEXIST) {
      // A file of that name is already there and is not touched; the directory is usable
      // when it can be written.
      const fs::path dir = probe.has_parent_path() ? probe.parent_path() : fs::path(".");
      return folder_writable(dir) ? DestinationTest::usable : DestinationTest::not_accessible;
    }
    return DestinationTest::not_accessible;
  }

  // Text and flag are reset together. F2, Shift-F2 and F9 then refuse to work until F4 has chosen
  // a destination.
  void no_destination() {
    destination_chosen_ = false;
    destination_.clear();
  }

  // Asks for a directory, and for the current one when nothing was typed. A refused directory also
  // drops the destination chosen earlier. Help returns without changing the choice, and
  // end_program is returned for F10 alone.
  Flow destination_entry() {
    message("Type destination drive\\directory and press Enter:");
    std::string typed;
    FieldEnd end = read_field(destination_field_column, destination_field_width, typed);
    if (end == FieldEnd::help) {
      show_help();
      return Flow::go_on;
    }
    if (end == FieldEnd::exit) return Flow::end_program;
    if (!typed.empty()) {
      // The closing backslash lets an ID be appended directly. It also turns "D:" into the root
      // "D:\", and can make the text 19 characters long, one more than the field accepts.
      if (typed.back() != '\\') typed += '\\';
      const DestinationTest test =
          destination_text_allowed(typed) ? test_destination(typed) : DestinationTest::not_found;
      if (test != DestinationTest::usable) {
        no_destination();
        message_wait(test == DestinationTest::not_found ? "Invalid destination drive/path."
                                                        : "Error accessing destination drive/path.",
                     true);
        return Flow::go_on;
      }
      destination_ = typed;
      destination_chosen_ = true;
      // select_current tested its marks against the earlier path, so they do not hold for a longer
      // new one.
      for (auto& e : entries_) e.selected = false;
      // This is only a warning: "D:\CASES\" has 9 characters, so an ID of 10 makes 19 and sets it
      // off, while shorter IDs can still be moved.
      if (destination_.size() + longest_id_ > name_field_width)
        message_wait("This path may be too long for some documents.", false);
      return Flow::go_on;
    }
    message("Do you want to select the current drive and directory (Y/N)?");
    std::string answer;
    end = read_field(answer_field_column, 1, answer);
    if (end == FieldEnd::help) {
      show_help();
      return Flow::go_on;
    }
    if (end == FieldEnd::exit) return Flow::end_program;
    // Anything but Y, an empty answer included, leaves no destination chosen.
    if (answer == "Y") {
      destination_.clear();
      destination_chosen_ = true;
    } else {
      no_destination();
    }
    return Flow::go_on;
  }

  // --- The key loop.

  Flow dispatch(KeyState key) {
    switch (key) {
      case key_state::f1: show_help(); break;
      case key_state::f2: select_current(); break;
      case key_state::shift_f2: select_all(); break;
      case key_state::f3:
        // The test is needed because the current index of an empty list is 0, where there is no
        // entry.
        if (count() > 0) entries_[static_cast<std::size_t>(current_index())].selected = false;
        break;
      case key_state::shift_f3:
        for (auto& e : entries_) e.selected = false;
        break;
      case key_state::f4: return destination_entry();
      case key_state::f9: return proceed();
      // finish receives end_, so it is set before the end is asked for.
      case key_state::f10: end_ = CasemoveEnd::exited; return Flow::end_program;
      case key_state::up: move_up(); break;
      case key_state::down: move_down(); break;
      case key_state::page_up: page_up(); break;
      case key_state::page_down: page_down(); break;
      case key_state::home:
        first_shown_ = 0;
        pointer_row_ = list_first_row;
        break;
      case key_state::end:
        // Shows the last full screen, or the list from its start when it is shorter than a screen;
        // the pointer goes to the top row.
        first_shown_ = std::max(0, count() - list_rows);
        pointer_row_ = list_first_row;
        break;
      default: break;
    }
    return Flow::go_on;
  }

  void move_up() {
    // At the top row the list scrolls and the pointer stays; elsewhere the pointer moves.
    // move_down does the same at the bottom row.
    if (current_index() <= 0) {
      console_.tone();
    } else if (pointer_row_ == list_first_row) {
      --first_shown_;
    } else {
      --pointer_row_;
    }
  }

  void move_down() {
    // With an empty list this compares 0 with -1, so the key only sounds the tone.
    if (current_index() >= count() - 1) {
      console_.tone();
    } else if (pointer_row_ == list_last_row) {
      ++first_shown_;
    } else {
      ++pointer_row_;
    }
  }

  void page_up() {
    // The tone sounds only when the pointer already stands on the first document; a shorter step
    // back to the start is silent.
    if (first_shown_ == 0 && pointer_row_ == list_first_row) console_.tone();
    first_shown_ = std::max(0, first_shown_ - list_rows);
    pointer_row_ = list_first_row;
  }

  void page_down() {
    const int last_screen = std::max(0, count() - list_rows);
    const int next = std::min(first_shown_ + list_rows, last_screen);
    // The tone sounds whenever less than a full screen could be advanced, even if the list still
    // moves by the rest.
    if (next - first_shown_ < list_rows) console_.tone();
    first_shown_ = std::max(0, next);
    pointer_row_ = list_first_row;
  }

  void select_current() {
    if (count() == 0) {
      console_.tone();
      return;
    }
    if (!destination_chosen_) {
      message("Press Enter, then press F4 to select destination drive/directory.");
      console_.wait_key();
      return;
    }
    DocumentEntry& e = entries_[static_cast<std::size_t>(current_index())];
    if (!e.selected) {
      // The path and ID together must fit the 18-character name field: 9 + 9 passes, 9 + 10 is
      // refused and the document stays unmarked.
      if (e.id.size() + destination_.size() > name_field_width)
        message_wait("Path name too long. Reselect destination.", true);
      else
        e.selected = true;
    }
    // The pointer goes on after a refused or already marked document too, so repeated F2 walks
    // down the list.
    move_down();
  }

  void select_all() {
    if (!destination_chosen_) {
      message_wait("Select destination drive/directory.", true);
      return;
    }
    // Lengths are not tested here; move_document tests each name before it copies anything.
    for (auto& e : entries_) e.selected = true;
  }

  // --- Moving.

  Flow proceed() {
    if (!destination_chosen_) {
      message_wait("Select destination drive/directory.", true);
      return Flow::go_on;
    }
    if (total_selected_count() == 0) {
      console_.tone();
      return Flow::go_on;
    }
    // Shared by all documents of the run and set as soon as one file was copied, so the list is
    // read again even if a later step stops the run.
    bool copied = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].selected) continue;
      const MoveStep step = move_document(i, copied);
      if (step == MoveStep::case_file_error) {
        end_ = CasemoveEnd::case_file_error;
        return Flow::end_program;
      }
      // Documents moved before the stop stay moved; the one that failed and those behind it are
      // not rewritten.
      if (step == MoveStep::stopped) break;
    }
    if (copied && !read_list()) {
      message_wait("Error reading case file.", true);
      end_ = CasemoveEnd::case_file_error;
      return Flow::end_program;
    }
    return Flow::go_on;
  }

  int total_selected_count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.selected; }));
  }

  // Copies and verifies one file; false when the run stops (the message has been shown).
  bool copy_and_verify(const DocumentEntry& e, char kind, fs::path& source, fs::path& destination, bool& copied,
                       bool& already_there) {
    const std::string source_text = source_path_text(e, kind);
    const std::string destination_text = destination_path_text(destination_, e, kind);
    message("Copying file ... " + source_text);
    try {
      source = options_.dos.host(record_file_name(e, kind));
    } catch (const RunTimeError&) {
      message_wait("Error opening " + source_text, true);
      return false;
    }
    try {
      destination = options_.dos.host(destination_text);
    } catch (const RunTimeError&) {
      message_wait("Error creating " + destination_text, true);
      return false;
    }
    // A copy reported as copied_before is verified like a new one. For same_file there is nothing
    // to compare, so the function returns success without setting `copied` and the caller keeps
    // the file.
    switch (copy_document_file(source, destination, buffers_, options_.create_file)) {
      case CopyResult::copied:
      case CopyResult::copied_before: break;
      case CopyResult::same_file: already_there = true; return true;
      case CopyResult::source_not_opened: message_wait("Error opening " + source_text, true); return false;
      case CopyResult::destination_exists:
        message_wait("File exists at destination. " + destination_text, true);
        return false;
      case CopyResult::destination_not_created: message_wait("Error creating " + destination_text, true); return false;
      case CopyResult::read_failed: message_wait("Error reading " + source_text, true); return false;
      case CopyResult::write_failed: message_wait("Error writing " + destination_text, true); return false;
    }
    // Set before the comparison, because the copy exists at the destination even when verifying
    // fails.
    copied = true;
    message("Verifying file ...");
    switch (verify_document_copy(source, destination, buffers_)) {
      case VerifyResult::equal: return true;
      case VerifyResult::source_not_opened: message_wait("Verify error opening " + source_text, true); return false;
      case VerifyResult::destination_not_opened:
        message_wait("Verify error opening " + destination_text, true);
        return false;
      case VerifyResult::source_read_failed: message_wait("Verify error reading " + source_text, true); return false;
      case VerifyResult::destination_read_failed:
        message_wait("Verify error reading " + destination_text, true);
        return false;
      case VerifyResult::different: message_wait("Error verifying " + destination_text, true); return false;
    }
    return false;
  }

  // Moves one document's files and then its record. Up to the flush a failure leaves the sources
  // untouched; copies already made stay at the destination. Failures of copying give `stopped`,
  // which keeps the program running, while those of the case file give case_file_error, which ends
  // it.
  MoveStep move_document(std::size_t index, bool& copied) {
    DocumentEntry& e = entries_[index];
    if (moved_name_field(destination_, e).size() > name_field_width) {
      // The record could not hold the new name: the document would be lost to the case.
      message_wait("Path name too long. Reselect destination.", true);
      return MoveStep::stopped;
    }
    std::vector<fs::path> sources;
    std::vector<fs::path> folders;
    for (char kind : moved_file_kinds(e, options_.dos)) {
      fs::path source, destination;
      bool same = false;
      // The return skips the record and the deletions below, so a document with one failed file
      // keeps its old name and all its sources.
      if (!copy_and_verify(e, kind, source, destination, copied, same)) return MoveStep::stopped;
      // A file that is its own destination is never deleted as a source.
      if (same) continue;
      sources.push_back(source);
      const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
      // Files that share a folder lead to one sync of it.
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    // The copies' directory entries reach the disk before the record names them.
    for (const auto& folder : folders) sync_copies_folder(folder);
    e.selected = false;
    // Documents are numbered from 1, the list from 0: index 4 is document 5.
    const int n = static_cast<int>(index) + 1;
    DocumentRecord record;
    try {
      // The record is read from the file again, so the rewrite starts from what is stored there.
      record = read_document(file_, n);
    } catch (const RunTimeError&) {
      message_wait("Error reading case file.", true);
      return MoveStep::case_file_error;
    }
    rewrite_moved_record(record, destination_, e);
    try {
      write_document(file_, n, record);
      // The flush belongs before the deletions: until it succeeds, the stored record may still
      // name the sources.
      file_.flush();
    } catch (const RunTimeError&) {
      message_wait("Error updating case file.", true);
      return MoveStep::case_file_error;
    }
    // The record names the copies now; a source that cannot be deleted is only a spare copy.
    for (const auto& source : sources) file_calls::unlink(source);
    return MoveStep::moved;
  }

  Console& console_;
  Screen& screen_;
  const CasemoveOptions& options_;
  std::string case_name_;
  CurrentDirectory current_;
  FieldEditor keys_;
  RecordFile file_;
  // Lent to each copy and each verification, so one set serves the whole run.
  CopyBuffers buffers_;
  std::vector<DocumentEntry> entries_;
  // Length of the longest ID in the list, set by read_list and used for the warning about long
  // paths.
  std::size_t longest_id_ = 0;
  int first_shown_ = 0;
  // A screen row, not an index; it stays within list_first_row .. list_last_row.
  int pointer_row_ = list_first_row;
  bool destination_chosen_ = false;
  // Empty for the current directory, otherwise upper-case text with a closing backslash.
  std::string destination_;
  CasemoveEnd end_ = CasemoveEnd::exited;
};

}  // namespace

CasemoveEnd run_casemove(Console& console, const CasemoveOptions& options) { return CaseMover(console, options).run(); }

}  // namespace vbtx
