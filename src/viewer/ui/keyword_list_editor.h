#pragma once
// The keyword list editor: the keyword rows 4 to 23 (keyword i on row i + 3) and the commands
// Add Wrd, Delete, Clear, Load, Save, Erase and Edit with the Up and Down keys that move the
// current keyword. The viewer's keyword list screen, the keyword summary's, the keyword index
// screen and the auto-summary screen are built on it; each draws its own screen around the
// rows and handles its own further keys, and `KeywordEditorStyle` and `KeywordEditorHooks`
// hold where they differ.
//
// Every keyword typed, loaded or edited is checked as Add Wrd checks it (not empty, not "*",
// an acceptable expression) and, where the program searches at once, searched through the
// `search` hook; a program that searches later leaves the hook empty and an edited entry's
// results are cleared.

#include <functional>
#include <optional>
#include <string>

#include "screen/key_state.h"
#include "viewer/keyword_list.h"
#include "viewer/ui/program_context.h"

namespace vbtx {

struct KeywordEditorStyle {
  // Row 25 labels of the commands.
  int add_label_column = 4;
  std::string add_label = "Add Wrd";
  int delete_label_column = 15;
  int load_label_column = 35;
  // "Edit" padded over the whole of row 25 (column 0), or at a column of its own.
  int edit_label_column = 0;
  // Rows with the hit count (columns 53-56) and the cut mark "+" in the text-window colours
  // (true), or rows of the keyword alone in the normal colours with the pointer column
  // written on every row.
  bool hit_counts = true;
  // With pointer rows: the pointer stands on row 4 while the list is empty.
  bool pointer_on_empty_list = false;
  // What pads the text of a keyword shown for Edit.
  char edit_fill = ' ';
  // A list chosen for Load that has gone since the listing: listed again (up to three
  // times), or answered with the tone.
  bool list_again_when_gone = true;
  // An added keyword that the search takes out again leaves the previous keyword current.
  bool restore_current_after_dropped_add = false;
};

struct KeywordEditorHooks {
  // Searches entry `number` over the selected documents; false when the entry was taken out
  // of the list again (out of memory). Empty: the program does not search here.
  std::function<bool(int number)> search;
  // A further condition for Add Wrd (enough memory left); refused with the tone when false.
  std::function<bool()> can_add;
  // The list or its current keyword changed other than by a search (the hits shown follow and
  // the concordance starts again at its first entry); also when a keyword is added.
  std::function<void()> changed;
};

class KeywordListEditor {
 public:
  KeywordListEditor(ProgramContext& context, KeywordList& keywords, KeywordEditorStyle style, KeywordEditorHooks hooks);

  // Rows 2 and 3: the search syntax reminder.
  void draw_help_rows();
  void draw_row(int number);
  void draw_rows();

  // The editor's keys: F1 Add Wrd, F2 Delete, F3 Clear, F4 Load, F5 Save, F6 Erase (when
  // `with_erase`), F9 Edit, Up and Down. False for any other key.
  bool handle_key(KeyState key, bool with_erase = false);

  // Appends `text` and searches it as Add Wrd steps 4 to 7; false when the list was full or
  // the search took it out again. With `show_row` the keyword's row is drawn (the editor's
  // own screen); another screen adding a keyword (the dictionary's Select) keeps its own.
  bool add_keyword(std::string text, bool show_row = true);

  void add_word_command();
  void delete_command();
  void clear_command();
  void save_command();
  void load_or_erase_command(bool erase);
  void edit_command();
  void move_current(int step);

 private:
  bool search(int number);
  void changed();
  // Reads a keyword into the row of keyword `number` until one passes the checks of Add Wrd
  // step 3 (not empty, not "*", an acceptable expression, not common words alone; refused
  // with the tone, and the message for common words, and asked again), `show_label` putting the command's label on row
  // 25 before each try. Nothing on Esc, the row drawn again.
  std::optional<std::string> read_keyword(int number, const FieldRequest& request,
                                          const std::function<void()>& show_label);
  // The row of keyword `number` on the screen.
  static int row_of(int number) { return number + 3; }

  ProgramContext& context_;
  KeywordList& keywords_;
  KeywordEditorStyle style_;
  KeywordEditorHooks hooks_;
};

}  // namespace vbtx
