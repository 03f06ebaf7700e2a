// F1, adding a document to the case: the ID and volume fields, the file test, the document
// information with its corrections written back into the .X file, the duplicate test, the
// sorted insert and the annotation file; and the full-text directory of F9.

#include "casefile/app/add_document_screen.h"

#include <algorithm>

#include "casefile/app/case_maintenance.h"

#include "casefile/app/case_maintenance_texts.h"
#include "casesetup/case_setup.h"
#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "screen/pick_list.h"
#include "viewer/annotation_file.h"
#include "viewer/x_file.h"

namespace vbtx {

namespace {

// Cuts as well as pads, so the result fills a screen field exactly and wipes what stood there: "7"
// at width 2 becomes "7 ".
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The sign takes the first place and a blank follows the number: 12 gives " 12 " and -3 gives "-3
// ".
std::string spaced(int n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " "; }

// The six lines go to rows 7 to 12. The count is repeated in the loop of draw, and the rows in the
// loops that blank this area, so a change in number must be made there too.
const char* const rules[] = {
    "Document ID may be 1-8 characters in length.        ",   "A 2 character device specifier (eg. B:) and optional",
    "PATH NAME (eg. \\CASEDIR\\) may preceed the ID.       ", "ID must not contain any spaces or periods.         ",
    "Valid characters are: A-Z, a-z, 0-9 and -          ",    "VOL # is a numeric value from 1-99.                ",
};
// Repeats the last rule without its padding; it stands alone on row 7 while the volume is asked
// for.
const char* const volume_rule = "VOL # is a numeric value from 1-99.";
const char* const file_not_found_message = "File not found      Press ENTER to continue.";
const char* const not_a_document_message = "This file is not a document.      Press ENTER to continue.";
const char* const duplicate_message = "This Document ID is already in this case file.   Press ENTER to Continue.";
const char* const added_message = "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.    Press ENTER to Continue.";

// One item of the document information: where it is shown and how wide its field is.
struct InformationItem {
  int row;
  int width;
};
// Indexed by item number minus 1, in the order case name, witness, date, reporter, firm; value_of,
// the labels and the switch that writes corrections depend on the same order. Row 18 is left out
// because it shows the pages, which cannot be changed here.
constexpr InformationItem items[] = {{12, 26}, {14, 18}, {16, 8}, {20, 18}, {21, 26}};
// The labels start in column 25 and are 22 characters long, so the values begin at 25 + 22 = 47.
constexpr int value_column = 47;

// The double-line frame of the pick-list with its centred title, in the current colours.
void draw_frame(Screen& screen, const ScreenRectangle& box, std::string_view title, std::uint8_t attribute) {
  // The width between the two side lines: a box from column 35 to 77 has 41 columns inside and 43
  // in all.
  const int inner = box.right - box.left - 1;
  std::string top = "\xC9" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xBB";
  const std::string text = " " + std::string(title) + " ";
  // Counted from 1 within the top line. A title of 27 characters with its blanks, in a box from 35
  // to 77, gives (42 - 27 - 1) / 2 + 2 = 9, which leaves 8 characters of frame on either side.
  const int start = (box.right - box.left - static_cast<int>(text.size()) - 1) / 2 + 2;
  for (std::size_t i = 0; i < text.size() && start - 1 + static_cast<int>(i) < static_cast<int>(top.size()); ++i)
    top[static_cast<std::size_t>(start - 1) + i] = text[i];
  screen.put_text(box.top, box.left, top, attribute);
  for (int row = box.top + 1; row < box.bottom; ++row)
    screen.put_text(row, box.left, "\xBA" + std::string(static_cast<std::size_t>(inner), ' ') + "\xBA", attribute);
  screen.put_text(box.bottom, box.left, "\xC8" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xBC",
                  attribute);
}

}  // namespace

AddDocumentScreen::AddDocumentScreen(CaseMaintenance& program) : program_(program) {}

void AddDocumentScreen::draw() {
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  // This line spans both entry fields, so it must be written before them; the fields at column 19
  // (20 wide) and column 50 (2 wide) are then laid over it in their own colour. run reads its
  // input at the same places.
  program_.screen().put_text(5, 1, " DOCUMENT ID >>                          VOL #       ", program_.normal());
  program_.screen().put_text(5, 19, std::string(20, ' '), heading);
  program_.screen().put_text(5, 50, "  ", heading);
  for (int i = 0; i < 6; ++i) program_.screen().put_text(7 + i, 20, rules[i], program_.normal());
  program_.show_message(" Press ESC to return to Main Menu.                F9=Directory");
}

// Asks for a directory, lists its .X files and lets one be picked. On true, name holds the
// directory and the ID together and volume the number as plain digits; on false, after ESC at the
// directory prompt, both are left unchanged. Leaving the list without ENTER asks for the directory
// again.
bool AddDocumentScreen::full_text_directory(std::string& name, std::string& volume) {
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  for (;;) {
    ScreenRectangle area{4, 35, 9, 77};
    // The frame blanks everything inside it, so the area is saved first. Each save has its restore
    // before any return or continue, which keeps the screen stack balanced.
    save_screen(program_.screen(), program_.stack(), area);
    draw_frame(program_.screen(), area, "FULL TEXT FILE DIRECTORY ", ColourPair{7, 0}.attribute());
    program_.show_message("Enter directory path.   Example: C:\\VBTX\\");
    program_.screen().put_text(6, 37, "Directory for ", ColourPair{7, 0}.attribute());
    // The field object belongs to the program and is shared, so its settings are made anew on each
    // pass.
    program_.field().entry_colours = ColourPair{0, 7};
    program_.field().normal_colours = program_.block().normal_colours;
    program_.field().maximum_length = 20;
    program_.field().entry_mode = entry_mode::fresh_field;
    program_.field().esc_allowed = true;
    program_.field().upper_case = true;
    program_.field().key_state = key_state::esc;
    program_.screen().locate(6, 51);
    edit_field(program_.console(), program_.field());
    program_.screen().show_cursor(false);
    const KeyState key = program_.field().key_state;
    std::string path = program_.field().text;
    restore_screen(program_.screen(), program_.stack(), area);
    if (key == key_state::esc) return false;
    // "C:\VBTX" becomes "C:\VBTX\", while "B:" stays as it is, so that "B:*.X*" means the drive's
    // current directory. An empty path stays empty too.
    if (!path.empty() && path.back() != ':' && path.back() != '\\') path += '\\';

    std::vector<std::string> entries;
    for (const std::string& line : program_.directory_listing(path + "*.X*")) {
      // Only lines with a blank before an X are used; the two characters after the X are the
      // volume, so "DEPO1 X12" becomes "DEPO1 vol 12".
      const auto blank = line.find(" X");
      if (blank == std::string::npos) continue;
      entries.push_back(line.substr(0, blank) + " vol " + line.substr(blank + 2, 2));
    }
    ScreenRectangle box{4, 35, 22, 77};
    save_screen(program_.screen(), program_.stack(), box);
    const PickResult picked =
        pick_from_list(program_.console(), box, "DIRECTORY FOR: " + path, make_pick_list(entries));
    restore_screen(program_.screen(), program_.stack(), box);
    if (picked.result_key != pick_result::enter) continue;
    // Entries are numbered from 1. A number outside the list, as when the list is empty, gives an
    // empty entry, which fails the test below and leads back to the directory prompt.
    const std::string entry = picked.selected_entry >= 1 && picked.selected_entry <= static_cast<int>(entries.size())
                                  ? entries[static_cast<std::size_t>(picked.selected_entry - 1)]
                                  : std::string();
    const auto first_blank = entry.find(' ');
    const auto vol = entry.find(" vol ");
    if (first_blank == std::string::npos || vol == std::string::npos) continue;
    name = path + entry.substr(0, first_blank);
    // The number starts 5 characters on, the length of " vol ". Going through a number removes
    // blanks, since the volume later becomes part of a file extension.
    volume = std::to_string(text_value(entry.substr(vol + 5)));
    // The whole ID field is written over, so that no underscore of the field is left behind
    // the name.
    program_.screen().put_text(5, 19, padded(name.substr(0, 20), 20), heading);
    program_.screen().put_text(5, 50, padded(volume, 2), heading);
    for (int row = 7; row <= 12; ++row) program_.screen().put_text(row, 20, std::string(55, ' '), program_.normal());
    return true;
  }
}

// Leads from the ID to the stored document in one pass. In the inner loop, continue asks for the
// ID again, break clears the screen and starts anew through the outer loop, and return leaves the
// screen, either after ESC at the ID or after a document was added.
void AddDocumentScreen::run() {
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  for (;;) {  // Starting again (after "N" to the correct-file question or a duplicate).
    program_.clear_screen();
    program_.screen().put_text(1, 1, " ADD A DOCUMENT ", heading);
    program_.screen().put_text(1, 70, program_.block().version, heading);
    std::string drive, name, volume;
    for (;;) {  // Asking again.
      draw();
      const CaseMaintenance::FieldResult id = program_.read_field(5, 19, 20, true, false, true);
      if (id.key == key_state::esc) {
        program_.show_message("");
        return;
      }
      if (id.key == key_state::f9) {
        // After F9 the directory is part of name, so a drive left from an earlier typed ID would
        // otherwise be put in front of it.
        drive.clear();
        if (!full_text_directory(name, volume)) continue;
        // A directory and an ID that do not fit the case file's name field are not taken.
        if (name.size() > case_layout::document::name_width) {
          program_.message_and_wait(directory_entry_too_long_message);
          program_.show_message("");
          continue;
        }
      } else {
        if (id.text.empty()) continue;
        if (!split_document_id(id.text, drive, name)) {
          program_.screen().tone();
          continue;
        }
        // Shows the ID as it was split, over the whole field, so nothing of the typed text remains
        // behind it.
        program_.screen().put_text(5, 19, padded(drive + name, 20), heading);
        for (int row = 7; row <= 12; ++row)
          program_.screen().put_text(row, 20, std::string(55, ' '), program_.normal());
        // A continue inside the volume loop would only ask for the volume again, so ESC is carried
        // out to the ID loop by this flag.
        bool back_to_id = false;
        for (;;) {
          program_.screen().put_text(7, 20, volume_rule, program_.normal());
          const CaseMaintenance::FieldResult vol = program_.read_field(5, 50, 2, true, true, false);
          if (vol.key == key_state::esc) {
            back_to_id = true;
            break;
          }
          if (vol.text.empty()) continue;
          const long value = text_value(vol.text);
          // Two characters allow 0 and 00 as well, so the lower limit has to be tested.
          if (value < 1 || value > 99) {
            program_.screen().tone();
            continue;
          }
          // Leading zeros are dropped: "07" becomes "7", and the file looked for ends in .X7.
          volume = std::to_string(value);
          program_.screen().put_text(7, 20, std::string(55, ' '), program_.normal());
          program_.screen().put_text(5, 50, padded(volume, 2), heading);
          break;
        }
        if (back_to_id) continue;
      }

      // The file test.
      program_.block().document_drive = drive;
      program_.block().document_name = name;
      program_.block().volume = volume;
      // With a typed ID this is drive plus name; after F9 the drive is empty and name already
      // holds the directory. The .X and .E files are both named from it.
      const std::string base = drive + name;
      std::filesystem::path x_path;
      // The try block only chooses the message; showing it and waiting for ENTER happen after the
      // block, outside the reach of its catch.
      const char* refusal = nullptr;
      try {
        // A drive that is not set up, a missing directory, a name the host cannot hold and a
        // file that may not be read all mean that the .X cannot be opened: the ID is asked
        // again, as for a missing file.
        x_path = program_.file(base + ".X" + volume);
        if (!file_exists(x_path))
          refusal = file_not_found_message;
        else
          XFile(x_path).read_header();
      } catch (const RunTimeError& e) {
        // A file that ends before its header has been read is treated like one with a wrong
        // header.
        if (e.number() == invalid_document_header_error || e.number() == err::input_past_end)
          refusal = not_a_document_message;
        else if (e.number() == err::file_not_found || e.number() == err::disk_not_ready ||
                 e.number() == err::bad_file_name || e.number() == err::path_not_found ||
                 e.number() == err::path_file_access || e.number() == err::permission_denied)
          refusal = file_not_found_message;
        else
          throw;
      }
      if (refusal) {
        program_.message_and_wait(refusal);
        program_.show_message("");
        continue;
      }

      // The document information.
      DocumentInformation info = read_document_information(x_path);
      // Returns a reference into info, so after a correction the same call gives the new text for
      // the screen.
      auto value_of = [&](int item) -> const std::string& {
        switch (item) {
          case 1: return info.case_name;
          case 2: return info.witness;
          case 3: return info.date;
          case 4: return info.reporter;
          default: return info.firm;
        }
      };
      program_.screen().put_text(10, 1, "DOCUMENT INFORMATION", heading);
      const char* labels[] = {"1. CASE NAME          ", "2. WITNESS            ", "3. DATE               ",
                              "4. REPORTER           ", "5. FIRM               "};
      for (int item = 1; item <= 5; ++item)
        program_.screen().put_text(items[item - 1].row, 25, labels[item - 1] + value_of(item), program_.normal());
      // Pages 1 to 250 read " 1 - 250 ", the blanks coming from spaced.
      program_.screen().put_text(
          18, 25, "   PAGES              " + spaced(info.first_page) + "-" + spaced(info.last_page), program_.normal());

      program_.show_message("IS THIS THE CORRECT FILE ? (Y/N) <Y>");
      program_.screen().locate(25, 57);
      program_.screen().show_cursor(true);
      const char correct = program_.ask("YyNn\r");
      program_.screen().show_cursor(false);
      // ENTER is accepted as well and counts as the default, Y. N leaves the inner loop, and the
      // whole screen starts over.
      if (correct == 'N' || correct == 'n') break;

      program_.show_message("IS THE FILE INFORMATION CORRECT ? (Y/N) <Y> ");
      program_.screen().locate(25, 60);
      program_.screen().show_cursor(true);
      const Key answer = program_.console().wait_key();
      program_.screen().show_cursor(false);
      // Unlike the question before, this one takes any key: everything except N, ESC included,
      // means the information is correct.
      if (answer.is_character('N') || answer.is_character('n')) {
        for (;;) {
          program_.screen().put_text(24, 5, "ITEM # TO CHANGE < >                       ", program_.normal());
          const CaseMaintenance::FieldResult choice = program_.read_field(24, 23, 1, false, true, false);
          // An empty entry is the way out of the corrections; numbers outside 1 to 5 only bring
          // the prompt back.
          if (choice.text.empty()) break;
          const int item = static_cast<int>(text_value(choice.text));
          if (item < 1 || item > 5) continue;
          const InformationItem& where = items[item - 1];
          // Blanks 26 columns, the widest field, whatever the item's own width, so no end of a
          // longer old value stays visible beside the entry.
          program_.screen().put_text(where.row, value_column, std::string(26, ' '), program_.normal());
          const CaseMaintenance::FieldResult typed =
              program_.read_field(where.row, value_column, where.width, false, false, false);
          // Written back into the .X at once.
          XFile x(x_path);
          switch (item) {
            case 1:
              info.case_name = typed.text;
              x.write_case_name(info.case_name);
              break;
            case 2:
            case 3:
              (item == 2 ? info.witness : info.date) = typed.text;
              // Witness and date are written by one call, so both items share this case and the
              // one not changed is passed with its present value.
              x.write_witness_and_date(info.witness, info.date);
              break;
            case 4:
              info.reporter = typed.text;
              // The page texts are written together with the reporter and go back as they were
              // read.
              x.write_reporter_and_page_texts(info.reporter, info.first_page_text, info.last_page_text);
              break;
            default:
              info.firm = typed.text;
              x.write_reporting_firm(info.firm);
              break;
          }
          // Each correction opens the .X anew and closes it here, so the file is not held open
          // while the next item is awaited.
          x.file().close();
          program_.screen().put_text(where.row, value_column, padded(value_of(item), 26), program_.normal());
        }
        program_.screen().put_text(24, 1, std::string(screen_columns, ' '), program_.normal());
      }

      // The duplicate test and the sorted insert.
      const DocumentRecord record = make_document_record(drive, name, static_cast<int>(text_value(volume)), info);
      // Comes before the add, but after the corrections: those are already in the .X and stay
      // there even if the document is not added.
      program_.check_case_writable();
      // The duplicate test is made again under the case file's lock by the add itself, so a
      // document that another station added meanwhile is refused as well.
      if (vbtx::add_document(program_.session().channels.case_file, record, program_.block().case_title,
                             same_host_files(program_.session().program_directory)) == 0) {
        // A result of 0 from the add means that the document was refused as a duplicate; the break
        // then starts again with an empty screen.
        program_.message_and_wait(duplicate_message);
        program_.show_message("");
        break;
      }
      // The add changed the case file, so the header data held in the block is read again before
      // anything else uses it.
      program_.read_case_header_into_block();
      // The documents behind the new one have new numbers, so a selection would name others.
      program_.empty_selection();
      // The annotation file has the document's name and volume with E in place of X, so B:DEPO1.X7
      // gets B:DEPO1.E7. It is prepared only after the add succeeded, so a refused duplicate does
      // not reach it.
      prepare_annotation_file(program_.file(base + ".E" + volume));
      program_.message_and_wait(added_message, false);
      return;
    }
  }
}

}  // namespace vbtx
