// The document list screens of F2 (remove a document) and F3 (display and print the listing):
// pages of twenty documents, page keys, GoTo, the pointer and the removal.

#include <algorithm>

#include "casefile/app/document_list_screen.h"

#include "casefile/app/case_maintenance.h"
#include "casefile/app/case_maintenance_texts.h"
#include "casesetup/case_setup.h"
#include "platform/byte_order.h"
#include "platform/file_lock.h"

namespace vbtx {

namespace {
constexpr int first_list_row = 4;
constexpr int pointer_character = 16;
}  // namespace

DocumentListScreen::DocumentListScreen(CaseMaintenance& program, bool remove) : program_(program), remove_(remove) {}

void DocumentListScreen::draw_page() {
  // The page shows the case as it is now: another station may have added or removed documents
  // since the list was opened. The count and the records are read as one state of the case.
  const FileLock reading(program_.session().channels.case_file, LockRegion::update, LockKind::shared);
  program_.block().document_count =
      static_cast<std::int16_t>(read_case_header(program_.session().channels.case_file).document_count());
  const int count = program_.block().document_count;
  shown_serials_.assign(case_list_rows_per_page, 0);
  for (int k = 0; k < case_list_rows_per_page; ++k) {
    const int document = case_list_rows_per_page * page_ + k + 1;
    const int row = first_list_row + k;
    program_.screen().put_text(row, 1, std::string(screen_columns - 1, ' '), program_.normal());
    if (document <= count) {
      const DocumentRecord record = read_document(program_.session().channels.case_file, document);
      shown_serials_[static_cast<std::size_t>(k)] = record.serial();
      program_.screen().put_text(row, 2, document_listing_line(document, record), program_.normal());
    }
  }
  if (remove_) draw_pointer();
}

void DocumentListScreen::draw_pointer() {
  for (int row = first_list_row; row <= 24; ++row) program_.screen().put_text(row, 1, " ", program_.normal());
  const int row = first_list_row - 1 + pointer_ - case_list_rows_per_page * page_;
  program_.screen().put_text(row, 1, std::string(1, static_cast<char>(pointer_character)), program_.normal());
}

bool DocumentListScreen::remove_under_pointer() {
  // A pointer on no document (an empty case, or the empty last page) removes nothing.
  if (pointer_ < 1 || pointer_ > program_.block().document_count) {
    program_.screen().tone();
    return false;
  }
  program_.check_case_writable();
  // The document under the pointer is named by its serial: another station may have added or
  // removed documents before it since the page was drawn. One that is gone already is not
  // looked for again.
  const std::size_t shown = static_cast<std::size_t>(pointer_ - 1 - case_list_rows_per_page * page_);
  const int serial = shown < shown_serials_.size()
                         ? shown_serials_[shown]
                         : read_document(program_.session().channels.case_file, pointer_).serial();
  remove_document_with_serial(program_.session().channels.case_file, serial);
  program_.block().document_count =
      static_cast<std::int16_t>(read_case_header(program_.session().channels.case_file).document_count());
  draw_page();
  program_.empty_selection();
  if (pointer_ > case_list_rows_per_page * page_ + 1) --pointer_;
  draw_pointer();
  return true;
}

void DocumentListScreen::draw() {
  const bool remove = remove_;
  program_.clear_screen();
  program_.block().document_count =
      static_cast<std::int16_t>(read_case_header(program_.session().channels.case_file).document_count());
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  const std::uint8_t strip_colour = program_.colour(ColourElement::function_strip);
  const std::string blank(screen_columns, ' ');
  program_.screen().put_text(1, 1, blank, heading);
  program_.screen().put_text(2, 1, blank, heading);
  program_.screen().put_text(3, 1, remove ? remove_list_header : display_list_header, heading);
  const char* strip = remove ? remove_strip : display_strip;
  program_.screen().put_text(25, 1, strip, strip_colour);
  program_.screen().put_text(1, 5, program_.block().case_title, program_.normal());
  draw_page();
}

void DocumentListScreen::run() {
  const bool remove = remove_;
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  const std::uint8_t strip_colour = program_.colour(ColourElement::function_strip);
  const char* strip = remove ? remove_strip : display_strip;
  page_ = 0;
  pointer_ = 1;
  draw();

  auto change_page = [&](int p) {
    page_ = std::clamp(p, 0, std::max(0, program_.block().document_count / case_list_rows_per_page));
    pointer_ = case_list_rows_per_page * page_ + 1;
    draw_page();
  };
  for (;;) {
    const KeyState key = program_.wait_command_key();
    switch (key) {
      case key_state::f1: change_page(page_ - 1); break;
      case key_state::f2: change_page(page_ + 1); break;
      case key_state::f4: {
        program_.screen().put_text(25, 38, "GoTo Page ___ ", strip_colour);
        const CaseMaintenance::FieldResult entry = program_.read_field(25, 48, 3, true, true, false);
        if (entry.key != key_state::esc) change_page(static_cast<int>(text_value(entry.text)) - 1);
        program_.screen().put_text(25, 1, strip, strip_colour);
        break;
      }
      case key_state::f10: return;
      case key_state::up:
        if (remove && pointer_ > case_list_rows_per_page * page_ + 1) {
          --pointer_;
          draw_pointer();
        }
        break;
      case key_state::down:
        if (remove && pointer_ < program_.block().document_count && pointer_ < case_list_rows_per_page * (page_ + 1)) {
          ++pointer_;
          draw_pointer();
        }
        break;
      case key_state::f3:
        if (remove) {
          program_.screen().put_text(25, 1, "   Delete document from case file ?  N" + std::string(42, ' '), heading);
          program_.screen().locate(25, 38);
          program_.screen().show_cursor(true);
          const char answer = program_.ask("YyNn\r");
          program_.screen().show_cursor(false);
          if (answer == 'Y' || answer == 'y') remove_under_pointer();
          program_.screen().put_text(25, 1, strip, strip_colour);
        }
        break;
      case key_state::f7:
        if (!remove) {
          program_.print_listing();
          return;
        }
        break;
      default: break;
    }
  }
}

}  // namespace vbtx
