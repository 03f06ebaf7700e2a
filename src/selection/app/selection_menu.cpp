/*
 * Runs the document selection menu. run() loads the control file into the hand-over block first,
 * because its case ID names the case's files, then checks the case file, opens the channels and
 * draws the screen. After that it loops: edit_field waits for a key while the case is not held,
 * and the key is acted on under a new CaseReading, which may renumber the selection first. The
 * selection list in the block, page_ and cursor_ are the state that the drawing and selecting
 * methods share. leave() saves the selection and either names the next program or returns to the
 * loop.
 */
#include "selection/app/selection_menu.h"

#include <algorithm>
#include <map>
#include <optional>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "platform/byte_order.h"
#include "platform/console.h"
#include "platform/error_log.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "screen/edit_field.h"
#include "screen/key_state.h"
#include "screen/screen_routines.h"
#include "selection/app/document_line.h"
#include "selection/app/help_page_file.h"
#include "selection/hand_over_block.h"
#include "selection/selection_file.h"
#include "selection/session.h"
#include "setup/app/set_up_utility.h"
#include "setup/control_file.h"
#include "viewer/dictionary.h"

namespace vbtx {

namespace {

// A blank stands where the minus sign would be and another blank follows: 12 gives " 12 " and -3
// gives "-3 ".
std::string printed_number(int n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " "; }

// Twenty documents from row 4 fill rows 4 to 23, which leaves row 24 for messages and row 25 for
// the function strip. A larger page would run into both.
constexpr int first_list_row = 4;
constexpr int message_row = 24;
constexpr int strip_row = 25;
constexpr int caption_column = 41;
// The length of master_document_caption: 2 + 18 + 2 + 8 + 1 = 31, so the caption covers columns 41
// to 71.
constexpr int caption_width = 31;

// Lives for one entry into the menu. It keeps references to the session's block and screen, so
// what it changes in the block is what the next program receives. Methods that call record() read
// the case file and count on a CaseReading held further up the call chain.
class SelectionMenu {
 public:
  explicit SelectionMenu(Session& session)
      : s_(session), block_(session.block), screen_(session.screen), console_(session.screen, session.keyboard) {}

  Chain run();

 private:
  // The case as it is now. Other stations add and remove documents while this menu is open,
  // which moves documents to other numbers. Everything the menu draws or does is read while
  // the case file's update lock is held shared (one state of the case, never while waiting for
  // a key). Taking the hold re-reads the header; when another station has added or removed
  // documents since (the count or the next serial differ), the selection follows its
  // documents by serial (a removed one leaves it), the page and the cursor are brought within
  // the case, and the list on the screen is drawn again. Holds nest.
  class CaseReading {
   public:
    explicit CaseReading(SelectionMenu& menu);
    ~CaseReading();
    CaseReading(const CaseReading&) = delete;
    CaseReading& operator=(const CaseReading&) = delete;

   private:
    SelectionMenu& menu_;
  };
  void follow_case(const CaseHeader& header);

  // Start.
  void read_control_file();
  bool case_file_usable();
  void read_help_file();
  void open_case_channels();

  // Screen.
  std::uint8_t colour(ColourElement e) const { return block_.colour_pairs[e].attribute(); }
  std::uint8_t normal() const { return block_.normal_colours.attribute(); }
  void draw_screen();
  void draw_page();
  void draw_line(int document);
  void draw_pointer(bool shown);
  void draw_count();
  void draw_caption();
  void blank_caption();
  void draw_strip(int strip_number);
  void show_message_and_wait(const std::string& text);
  void blank_message_row() { screen_.put_text(message_row, 1, std::string(screen_columns, ' '), normal()); }

  // Selection.
  int position_in_selection(int document) const;
  // Measures against the count in the block, which is as fresh as the last CaseReading; under a
  // hold it matches the file.
  bool document_exists(int document) const { return document >= 1 && document <= block_.document_count; }
  DocumentRecord record(int document) const { return read_document(s_.channels.case_file, document); }
  // Page 1 starts at document 1, page 3 at 20 * 2 + 1 = 41.
  int first_on_page() const { return documents_per_page * (page_ - 1) + 1; }
  int last_on_page() const {
    return std::min(documents_per_page * page_, std::max<int>(block_.document_count, first_on_page()));
  }
  // On page 2, which starts at document 21, document 25 is on row 4 + 25 - 21 = 8. For a document
  // of another page the result lies outside the list, and draw_line tests for that.
  int row_of(int document) const { return first_list_row + document - first_on_page(); }
  void go_to_page(int page);
  void cursor_down();
  void select_under_cursor();
  void select_all();
  void clear_under_cursor();
  void clear_all();

  // Leaving.
  std::optional<Chain> leave(KeyState key);
  void complete_selection();
  bool load_master_dictionary();
  Chain end_system();

  Session& s_;
  HandOverBlock& block_;
  Screen& screen_;
  Console console_;
  FieldEditor field_;
  int page_ = 1;
  // A document number, not a screen row. It stays on the page shown, so every change of page_ has
  // to set or clamp it too.
  int cursor_ = 1;
  // The hold on the case file (see CaseReading) and the state of the case last followed;
  // -1 before the first hold, when the selection's serials are not known yet.
  int case_hold_depth_ = 0;
  // The single lock behind all nested CaseReading objects; case_hold_depth_ counts them, and the
  // last one to go releases it.
  FileLock case_hold_;
  int followed_count_ = -1;
  int followed_next_serial_ = -1;
  // Stays false until draw_screen has run once, so that the first follow_case does not draw a list
  // on a screen that has no headings yet.
  bool screen_drawn_ = false;
};

// Only the outermost object locks and looks at the header. Nested ones just count, so document
// numbers cannot shift under a method that is already working with them.
SelectionMenu::CaseReading::CaseReading(SelectionMenu& menu) : menu_(menu) {
  if (menu_.case_hold_depth_ > 0) {
    ++menu_.case_hold_depth_;
    return;
  }
  menu_.case_hold_ = FileLock(menu_.s_.channels.case_file, LockRegion::update, LockKind::shared);
  menu_.case_hold_depth_ = 1;
  // The destructor does not run for an object whose constructor throws, so the hold is undone
  // here. With the depth left at 1, later readings would count as nested and never lock or re-read
  // the header.
  try {
    const CaseHeader header = read_case_header(menu_.s_.channels.case_file);
    // Both followed values start at -1, so the first hold goes through follow_case and gives the
    // loaded selection its serials.
    if (header.document_count() != menu_.followed_count_ || header.next_serial() != menu_.followed_next_serial_)
      menu_.follow_case(header);
  } catch (...) {
    menu_.case_hold_depth_ = 0;
    menu_.case_hold_.release();
    throw;
  }
}

SelectionMenu::CaseReading::~CaseReading() {
  if (--menu_.case_hold_depth_ == 0) menu_.case_hold_.release();
}

// Brings the selection, the counts, the page and the cursor into line with the case, reading each
// document record once. Example: with documents 2, 5 and 7 selected, removal of document 5 leaves
// 2 and 6, because the former 7 has moved down by one.
void SelectionMenu::follow_case(const CaseHeader& header) {
  const int count = header.document_count();
  auto& list = block_.selection_list;
  // Serial -> position and flag of every document of the case as it is now.
  std::map<int, std::pair<int, int>> now;
  for (int n = 1; n <= count; ++n) {
    const DocumentRecord r = read_document(s_.channels.case_file, n);
    now.emplace(r.serial(), std::pair{n, r.master_index_flag()});
  }
  // Must be taken before followed_count_ is overwritten below; it tells the first call, when
  // entries carry only numbers, from later ones.
  const bool serials_known = followed_count_ >= 0;
  int kept = 0;
  for (int i = 1; i <= list.count(); ++i) {
    SelectionEntry entry = list[i];
    if (!serials_known) {
      // The selection as the selection file left it names documents by number.
      if (entry.document_number < 1 || entry.document_number > count) continue;
      entry.serial = static_cast<std::int16_t>(read_document(s_.channels.case_file, entry.document_number).serial());
    }
    const auto found = now.find(entry.serial);
    if (found == now.end()) continue;  // removed at another station
    entry.document_number = static_cast<std::int16_t>(found->second.first);
    entry.master_index_flag = static_cast<std::int16_t>(found->second.second);
    // Compacts the list in place. kept is always below i before the increment, so no entry is
    // overwritten before it has been read. The order is kept: if the master document is gone, the
    // next entry left becomes the master.
    list[++kept] = entry;
  }
  // Blanks the places behind the entries kept. This comes before set_count, because the loop still
  // needs the old count as its bound.
  for (int i = kept + 1; i <= list.count(); ++i) list[i] = SelectionEntry{};
  list.set_count(kept);

  block_.document_count = static_cast<std::int16_t>(count);
  block_.next_serial = static_cast<std::int16_t>(header.next_serial());
  followed_count_ = count;
  followed_next_serial_ = header.next_serial();

  // 45 documents give 45 / 20 + 1 = 3 pages. 40 documents also give 3, the third one without
  // documents.
  const int last_page = count / documents_per_page + 1;
  page_ = std::clamp(page_, 1, last_page);
  const int last_on_screen = std::min(first_on_page() + documents_per_page - 1, std::max(count, 1));
  // On such an empty last page the last document lies before the page's first number (40 against
  // 41). Without the max, the upper bound given to std::clamp would be below the lower one, which
  // clamp does not allow.
  const int last_cursor = std::max(first_on_page(), last_on_screen);
  // The cursor keeps its number, not its document: after a removal further up the list it points
  // at the document that has moved into that number.
  cursor_ = std::clamp(cursor_, first_on_page(), last_cursor);
  if (screen_drawn_) {
    draw_caption();
    draw_count();
    draw_page();
  }
}

Chain SelectionMenu::end_system() {
  screen_.set_colour(7, 0);
  screen_.clear(normal_attribute);
  screen_.show_cursor(true);
  s_.channels.close_all();
  return Chain::operating_system();
}

// Repeats until the control file is signed; an unsigned one sends the user through the set-up
// utility and is then read again from a new open.
void SelectionMenu::read_control_file() {
  for (;;) {
    s_.channels.control_file = RecordFile(s_.program_file(control_file_name), control_layout::record_length);
    // The qualification is needed: inside the class the plain name would find this method and not
    // the free function.
    const ControlFileImage image = vbtx::read_control_file(s_.channels.control_file);
    if (image.is_signed()) {
      block_.case_id = image.case_id();
      block_.case_title = image.case_title();
      block_.scratch_segment = static_cast<std::int16_t>(image.scratch_segment());
      block_.dictionary_segment = static_cast<std::int16_t>(image.dictionary_segment());
      block_.colour_pairs = screen_colours(image.colours());
      // Derived from the colour pairs, so it has to follow their assignment.
      block_.normal_colours = normal_colours(block_.colour_pairs);
      block_.report_margin = static_cast<std::int16_t>(image.report_margin());
      block_.form_length = static_cast<std::int16_t>(image.form_length());
      block_.banner = banner_text;
      return;
    }
    // Closed before the utility runs, because the utility is given the path of this same file.
    s_.channels.control_file.close();
    SetUpContext context{s_.program_file(control_file_name), s_.dos, s_.settings};
    run_set_up_utility(console_, context);
  }
}

// Answers false for a missing ID, a name that is not 8.3, a missing file and one that cannot be
// opened; run() then goes to case maintenance and not to the error line.
bool SelectionMenu::case_file_usable() {
  if (block_.case_id.empty()) return false;
  const std::string name = block_.case_id + case_file_extension;
  // A case ID that is not a DOS name (a damaged or foreign control file) names no case file.
  if (!is_8_3_name(name)) return false;
  const auto path = s_.program_file(name);
  if (!file_exists(path)) return false;
  try {
    // Opened only to see whether it can be; open_case_channels opens the channel itself later.
    RecordFile probe(path, case_layout::record_length, RecordFile::Mode::input);
  } catch (const RunTimeError&) {
    return false;
  }
  return true;
}

// The help page is optional: without the file, s_.help_page is left as it is.
void SelectionMenu::read_help_file() {
  auto image = read_help_page(s_.program_file(help_file_name));
  if (image) restore_text_screen(screen_, 1, *image, s_.help_page);
}

// The order matters: the case header supplies the document count that load_selection takes. The
// counts read here are checked again when run() takes its first hold.
void SelectionMenu::open_case_channels() {
  s_.channels.selection_file = RecordFile(s_.program_file(selection_file_name), selection_file_record_length);
  s_.channels.case_file = RecordFile(s_.program_file(block_.case_id + case_file_extension), case_layout::record_length);
  const CaseHeader header = read_case_header(s_.channels.case_file);
  block_.document_count = static_cast<std::int16_t>(header.document_count());
  block_.next_serial = static_cast<std::int16_t>(header.next_serial());
  block_.selection_list = load_selection(s_.channels.selection_file, block_.document_count);
  const MasterIndexHeader index =
      open_master_index(s_.channels.master_dictionary, s_.channels.master_index, s_.program_directory, block_.case_id);
  block_.master_index_header = {index.next_free_record, index.blocks_in_use};
  block_.master_index_link = index.link;
  block_.group_table[0] = 0;
  // The index's groups count from 0 and the block's from 1, so group 1 comes from element 0. The
  // second condition stops at the end of a shorter index table.
  for (std::size_t g = 1; g < group_table_size && g - 1 < index.group_table.size(); ++g)
    block_.group_table[g] = index.group_table[g - 1];
}

// Returns 1 for the master document, a higher place for other selected documents and 0 for one
// that is not selected.
int SelectionMenu::position_in_selection(int document) const {
  const auto& list = block_.selection_list;
  for (int i = 1; i <= list.count(); ++i)
    if (list[i].document_number == document) return i;
  return 0;
}

// Strip 0 is the shift strip and any other number the main one; edit_field reaches this through
// field_.show_strip.
void SelectionMenu::draw_strip(int strip_number) {
  if (strip_number == 0)
    screen_.put_text(strip_row, 1, selection_shift_strip, colour(ColourElement::shift_function));
  else
    screen_.put_text(strip_row, 1, selection_main_strip, colour(ColourElement::function_strip));
}

void SelectionMenu::draw_count() {
  // Wipes the old number first: going from " 100 " to " 9 " would otherwise leave a 0 in column 4.
  screen_.put_text(2, 1, "     ", colour(ColourElement::border));
  screen_.put_text(2, 1, printed_number(block_.selection_list.count()), normal());
}

void SelectionMenu::blank_caption() {
  screen_.put_text(1, caption_column, std::string(caption_width, ' '), colour(ColourElement::border));
}

void SelectionMenu::draw_caption() {
  // Blanking comes first, so the early returns leave an empty caption and not the previous
  // master's.
  blank_caption();
  if (block_.selection_list.count() < 1) return;
  const int master = block_.selection_list[1].document_number;
  if (!document_exists(master)) return;
  screen_.put_text(1, caption_column, master_document_caption(record(master)), colour(ColourElement::title));
}

void SelectionMenu::draw_line(int document) {
  const int row = row_of(document);
  // A document that is not on the page shown is passed over, so callers may redraw a line without
  // checking where it is.
  if (row < first_list_row || row >= first_list_row + documents_per_page) return;
  if (!document_exists(document)) {
    screen_.put_text(row, 1, std::string(screen_columns - 1, ' '), normal());
    return;
  }
  const int position = position_in_selection(document);
  // The attribute shows the place in the selection: the master document, another selected
  // document, or one not selected.
  const std::uint8_t attribute = position == 1  ? colour(ColourElement::enhancement)
                                 : position > 1 ? colour(ColourElement::master_keyword)
                                                : normal();
  // Character 10h is the right-pointing arrowhead of the PC character set.
  screen_.put_text(row, 1, document == cursor_ ? "\x10" : " ", normal());
  screen_.put_text(row, 2, document_line(document, record(document)), attribute);
}

// Touches column 1 alone, so moving the cursor needs no record read and leaves the line's
// selection colour as it is.
void SelectionMenu::draw_pointer(bool shown) { screen_.put_text(row_of(cursor_), 1, shown ? "\x10" : " ", normal()); }

void SelectionMenu::draw_page() {
  for (int d = first_on_page(); d < first_on_page() + documents_per_page; ++d) draw_line(d);
}

void SelectionMenu::draw_screen() {
  screen_.set_colour(block_.normal_colours);
  screen_.clear(normal());
  std::string row1 = " CASE";
  // Padded to the full width so that the whole row gets the border colour before the case title is
  // laid over it from column 8.
  row1.resize(screen_columns, ' ');
  screen_.put_text(1, 1, row1, colour(ColourElement::border));
  screen_.put_text(1, 8, block_.case_title, colour(ColourElement::title));
  screen_.put_text(2, 1, "     Selected                           -----   MASTER DOCUMENT   -----         ",
                   colour(ColourElement::border));
  screen_.put_text(3, 1, "       WITNESS           VOL#  T-DATE   -- PAGES --  TYPE  FILENAME             ",
                   colour(ColourElement::border));
  draw_caption();
  draw_count();
  draw_page();
  draw_strip(1);
}

// Takes any number and clamps it, so F1 on the first page just redraws it with the cursor at the
// top. The cursor is set before drawing because draw_line places the pointer from it.
void SelectionMenu::go_to_page(int page) {
  const int last_page = block_.document_count / documents_per_page + 1;
  page_ = std::clamp(page, 1, last_page);
  cursor_ = first_on_page();
  draw_page();
}

void SelectionMenu::cursor_down() {
  // Stops at the end of the page or of the case: on page 3 of 45 documents the limit is min(60,
  // 45) = 45. In an empty case it is 1, and the cursor stays put.
  const int limit = std::min(first_on_page() + documents_per_page - 1, std::max<int>(block_.document_count, 1));
  if (cursor_ < limit) {
    draw_pointer(false);
    ++cursor_;
    draw_pointer(true);
  }
}

void SelectionMenu::select_under_cursor() {
  auto& list = block_.selection_list;
  // The existence test comes first, so that record() is not asked for a number outside the case.
  if (!document_exists(cursor_) || position_in_selection(cursor_) != 0 || !record(cursor_).is_available() ||
      list.count() >= max_selected_documents) {
    screen_.tone();
  } else {
    const DocumentRecord r = record(cursor_);
    // The count is raised first because it then serves as the index of the new entry.
    list.set_count(list.count() + 1);
    list[list.count()] = SelectionEntry{static_cast<std::int16_t>(cursor_), static_cast<std::int16_t>(r.serial()),
                                        static_cast<std::int16_t>(r.master_index_flag())};
    draw_line(cursor_);
    // Later selections do not change the master document, so only the first one needs a new
    // caption.
    if (list.count() == 1) draw_caption();
  }
  // The cursor moves on even after a refusal. It moves after draw_line, which has to redraw the
  // line just selected.
  cursor_down();
  draw_count();
}

// Builds the list anew in document order, so an earlier choice of master is dropped and the
// lowest-numbered available document takes its place. Stops at max_selected_documents.
void SelectionMenu::select_all() {
  auto& list = block_.selection_list;
  list.clear();
  int n = 0;
  for (int d = 1; d <= block_.document_count && n < max_selected_documents; ++d) {
    const DocumentRecord r = record(d);
    if (r.is_available())
      list[++n] = SelectionEntry{static_cast<std::int16_t>(d), static_cast<std::int16_t>(r.serial()),
                                 static_cast<std::int16_t>(r.master_index_flag())};
  }
  list.set_count(n);
  draw_page();
  draw_caption();
  draw_count();
}

void SelectionMenu::clear_under_cursor() {
  auto& list = block_.selection_list;
  const int position = document_exists(cursor_) ? position_in_selection(cursor_) : 0;
  if (position == 0) {
    screen_.tone();
  } else {
    // Closes the gap: clearing 9 from 4, 9, 2 leaves 4, 2. The spare last place is blanked while
    // the count still points to it.
    for (int i = position; i < list.count(); ++i) list[i] = list[i + 1];
    list[list.count()] = SelectionEntry{};
    list.set_count(list.count() - 1);
    draw_line(cursor_);
    if (position == 1) {
      blank_caption();
      if (list.count() >= 1) {
        // The second entry has become the master document and needs the master's colour; draw_line
        // does nothing if it is on another page.
        draw_line(list[1].document_number);
        draw_caption();
      }
    }
  }
  cursor_down();
  draw_count();
}

void SelectionMenu::clear_all() {
  block_.selection_list.clear();
  cursor_ = first_on_page();
  draw_page();
  blank_caption();
  draw_count();
}

// Waits for a key, so it must be called with no CaseReading alive; otherwise other stations would
// be kept waiting for the update lock.
void SelectionMenu::show_message_and_wait(const std::string& text) {
  blank_message_row();
  screen_.put_text(message_row, 5, text + "  Press ENTER to Continue.", normal());
  screen_.tone();
  for (;;) {
    const Key key = console_.wait_key();
    if (key.is_character(keychar::enter)) break;
    // Besides Enter, an extended key ends the wait if it has a key state of its own.
    if (key.kind == KeyKind::extended && key_state_for_scan_code(key.code)) break;
  }
  blank_message_row();
}

// Saves the selection, then reads serial and flag of each entry again. follow_case runs only when
// the count or next serial has moved, so a changed master index flag alone gets into the list
// here.
void SelectionMenu::complete_selection() {
  const CaseReading reading(*this);
  auto& list = block_.selection_list;
  save_selection(s_.channels.selection_file, list);
  for (int i = 1; i <= list.count(); ++i) {
    const int d = list[i].document_number;
    if (!document_exists(d)) continue;
    const DocumentRecord r = record(d);
    list[i].serial = static_cast<std::int16_t>(r.serial());
    list[i].master_index_flag = static_cast<std::int16_t>(r.master_index_flag());
  }
  list.set_case_document_count(block_.document_count);
}

bool SelectionMenu::load_master_dictionary() {
  // The lambda limits the hold to this one read; the loading and the message's wait for a key
  // happen after it has been released.
  const DocumentRecord master = [&] {
    const CaseReading reading(*this);
    return record(block_.selection_list[1].document_number);
  }();
  Dictionary dictionary;
  std::optional<RunTimeError> failure;
  bool present = false;
  try {
    const auto path = s_.dos.host(master.document_file('D'));
    // Set before the load, so that the message below can tell a dictionary that failed to load
    // from one that was not found.
    present = file_exists(path);
    dictionary = load_dictionary(path);
  } catch (const RunTimeError& e) {
    failure = e;  // a drive that is not there holds no dictionary either
  }
  if (failure) {
    const std::string drive = master.file_drive();
    const std::string document = drive + master.name() + " Vol " + master.volume_digits();
    // A dictionary that is there but cannot be read is not said to be missing.
    if (present)
      show_message_and_wait(document + " DICTIONARY CANNOT BE READ: " + dos_error_text(failure->number()));
    else
      show_message_and_wait(document + " NOT FOUND ON DRIVE " + drive);
    return false;
  }
  // Replaced only after a successful load; on failure the session keeps the dictionary it had.
  s_.dictionary_segment = std::make_shared<const Dictionary>(std::move(dictionary));
  return true;
}

// Returns the program to go to, or nothing when the user stays in the menu: no document selected,
// the quit question not answered with Y, or the dictionary not loaded.
std::optional<Chain> SelectionMenu::leave(KeyState key) {
  auto& list = block_.selection_list;
  { const CaseReading reading(*this); }  // the selection as the case now holds it
  // Shift-F1 to Shift-F4 lead to programs that work on documents and need a selection. The range
  // test relies on these four key states being consecutive.
  const bool document_program = key >= key_state::shift_f1 && key <= key_state::shift_f4;
  if (document_program && list.count() == 0) {
    blank_message_row();
    show_message_and_wait("     No documents have been selected yet.");
    return std::nullopt;
  }
  if (list.count() == 0 && block_.document_count >= 1) {
    const CaseReading reading(*this);
    // Tested again under the hold, because taking it may have followed a case that has since
    // become empty. Document 1 then stands in as the selection; its flag of 0 is filled in by
    // complete_selection.
    if (block_.document_count >= 1) {
      list.set_count(1);
      list[1] = SelectionEntry{1, static_cast<std::int16_t>(record(1).serial()), 0};
    }
  }
  complete_selection();
  if (key == key_state::shift_f10) {
    screen_.put_text(strip_row, 1, "QUIT ? <Y/N>" + std::string(67, ' '), colour(ColourElement::master_keyword));
    const Key answer = console_.wait_key();
    if (answer.is_character('y') || answer.is_character('Y')) return end_system();
    draw_strip(1);
    return std::nullopt;
  }
  // Goes before the loading step, since this way out does not require the master's dictionary.
  if (key == key_state::shift_f5) return Chain::to(program_name::case_maintenance);

  screen_.put_text(message_row, 28, " Loading master document ", normal());
  if (!load_master_dictionary()) return std::nullopt;
  // Set only once the dictionary is loaded. A failed load returns to the menu with the block's
  // marker still as it was on entry.
  block_.start_marker = start_marker_files_open;
  block_.current_document = 1;
  block_.search_document = 1;
  screen_.clear(normal());
  screen_.put_text(12, 23, "   Please wait ......   ", normal());
  switch (key) {
    case key_state::shift_f1: return Chain::to(program_name::viewer);
    case key_state::shift_f2: return Chain::to(program_name::report_menu);
    case key_state::shift_f3:
      block_.report_type = report_type_auto_summary;
      return Chain::to(program_name::auto_summary);
    // Only Shift-F4 gets here. The viewer and the report menu above receive report_type unchanged.
    default: block_.report_type = report_type_keyword_index; return Chain::to(program_name::keyword_index);
  }
}

Chain SelectionMenu::run() {
  // The keyword list of an earlier program is dropped, so each pass through the menu starts
  // without keywords.
  block_.keyword_count = 0;
  block_.current_keyword = 0;
  block_.keyword_texts.fill({});
  block_.keyword_word_lists.fill({});
  block_.keyword_hit_lists.fill({});
  block_.keyword_cut_marks.fill(0);
  block_.version = version_text;

  read_control_file();
  if (!case_file_usable()) {
    // open_case_channels is not reached on this path, so the selection file is opened here for
    // case maintenance.
    s_.channels.selection_file = RecordFile(s_.program_file(selection_file_name), selection_file_record_length);
    return Chain::to(program_name::case_maintenance);
  }
  // A program that chains to the menu has to set both values, or the system ends here.
  if (block_.start_marker != start_marker_selection_menu || block_.report_type != report_type_selection_menu)
    return end_system();
  read_help_file();
  open_case_channels();

  page_ = 1;
  cursor_ = 1;
  screen_.show_cursor(false);
  {
    // The first hold gives the selection its serials, and the screen is then drawn from that same
    // state of the case.
    const CaseReading reading(*this);
    draw_screen();
    screen_drawn_ = true;
  }

  field_.entry_colours = block_.colour_pairs[ColourElement::master_keyword];
  field_.normal_colours = block_.normal_colours;
  field_.strip_number = 1;
  field_.show_strip = [this](int strip) { draw_strip(strip); };
  for (;;) {
    // Three digits are enough for highest_page_number. These settings are made on every pass
    // because edit_field reports its result in the same object.
    field_.maximum_length = 3;
    field_.entry_mode = entry_mode::clear_text;
    field_.no_echo = true;
    field_.strip_watch = true;
    field_.key_state = key_state::esc;
    screen_.locate(message_row, 78);
    edit_field(console_, field_);
    screen_.show_cursor(false);
    const KeyState key = field_.key_state;
    const bool leaving = key == key_state::shift_f1 || key == key_state::shift_f2 || key == key_state::shift_f3 ||
                         key == key_state::shift_f4 || key == key_state::shift_f5 || key == key_state::shift_f10;
    if (leaving) {
      // leave() takes its own holds: it waits for keys in between.
      if (auto chain = leave(key)) return *chain;
      continue;
    }
    // Taken after the key has arrived, so the key acts on the case as it is now, including changes
    // made while the menu waited.
    const CaseReading reading(*this);
    switch (key) {
      case key_state::f1: go_to_page(page_ - 1); break;
      case key_state::f2: go_to_page(page_ + 1); break;
      case key_state::enter: {
        const long p = text_value(field_.text);
        // A page beyond the last one is accepted up to 500 and clamped by go_to_page: 12 typed in
        // a case of 45 documents shows page 3.
        if (p >= 1 && p <= highest_page_number) go_to_page(static_cast<int>(p));
        break;
      }
      case key_state::up:
        // Stops at the top of the page; the arrow keys do not change pages.
        if (cursor_ > first_on_page()) {
          draw_pointer(false);
          --cursor_;
          draw_pointer(true);
        }
        break;
      case key_state::down: cursor_down(); break;
      case key_state::f3: select_under_cursor(); break;
      case key_state::f4: select_all(); break;
      case key_state::f5: clear_under_cursor(); break;
      case key_state::f6: clear_all(); break;
      default: break;
    }
  }
}

}  // namespace

std::string selection_error_line(int number, int place) {
  // The blanks of the printed numbers add to those of the text: 53 and 1200 give "ERROR #  53  IN
  // LINE #  1200 ".
  return "ERROR # " + printed_number(number) + " IN LINE # " + printed_number(place);
}

Chain SelectionMenuProgram::run(Session& session) {
  try {
    // The menu object is destroyed before the handler runs, so a hold on the case file is gone by
    // the time the handler waits for a key.
    return SelectionMenu(session).run();
  } catch (const RunTimeError& e) {
    Screen& screen = session.screen;
    const std::string line = selection_error_line(e.number(), report_place(e));
    std::string row(line);
    row.resize(screen_columns, ' ');
    screen.put_text(25, 1, row, session.block.normal_colours.attribute());
    const Key key = Console(screen, session.keyboard).wait_key();
    if (key.is_character(keychar::esc)) {
      screen.set_colour(7, 0);
      screen.clear(normal_attribute);
      session.channels.close_all();
      return Chain::operating_system();
    }
    // Any key but Esc enters the menu again from the start, with the control file read anew.
    return Chain::to(program_name::selection_menu);
  }
}

std::unique_ptr<Program> make_selection_menu_program() { return std::make_unique<SelectionMenuProgram>(); }

}  // namespace vbtx
