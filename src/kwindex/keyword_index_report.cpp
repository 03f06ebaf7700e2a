// The keyword index: for every keyword, every selected document with the page and line of each
// occurrence, sorted by position.

#include "casefile/case_file_layout.h"
#include "kwindex/keyword_index.h"
#include "platform/byte_order.h"
#include "printing/occurrence_lines.h"
#include "printing/report_notices.h"
#include "selection/hand_over_block.h"
#include "viewer/search.h"

namespace vbtx {

namespace {

// A field of the document record exactly as stored, padding included.
std::string stored_field(const DocumentRecord& record, std::size_t offset, std::size_t width) {
  // Reading the full width keeps the columns aligned: an 18-character witness and 5 blanks put the
  // date 23 characters past the start of its line's text, however short the name is.
  return get_text(record.bytes().data() + offset, width);
}

}  // namespace

// Keywords form the outer loop and documents the inner one, inside index_keyword. An empty list or
// a printer that fails to open returns before anything is written. ESC still reaches finish_report
// through `stopped`, whereas ReportAbandoned skips it.
void KeywordIndex::keyword_index_report() {
  if (keywords_.empty()) return;
  // The keyword index never has its lines broken on the printer.
  if (!open_report_printer(no_line_width)) return;
  ReportChannel& channel = *channel_;
  PageHeaderText header;
  header.title = keyword_index_title;
  channel.begin_report();
  session_.screen.put_text(25, 60, "PrtRpt", colour(ColourElement::master_keyword).attribute());
  try {
    channel.write_page_header(header);
    bool stopped = false;
    for (int k = 1; k <= keywords_.count() && !stopped; ++k) index_keyword(header, k, stopped);
  } catch (const ReportAbandoned&) {
    // index_keyword moves current_document through the selection, so both ways out put it back to
    // the first document.
    session_.block.current_document = 1;
    return;
  }
  session_.block.current_document = 1;
  finish_report();
}

void KeywordIndex::index_keyword(const PageHeaderText& header, int number, bool& stopped) {
  ReportChannel& writer = *channel_;
  const KeywordEntry& keyword = keywords_.entry(number);
  move_pointer(number);
  // The page checks rely on line_count, so the lines written here are added to it by hand. With a
  // form length of 66, a count of 60 stays on the page and 61 starts a new one.
  if (writer.line_count > writer.form_length() - 6) writer.write_page_header(header);
  writer.write_line(writer.margin() + keyword.text);
  ++writer.line_count;
  if (esc_pressed()) {
    stopped = true;
    return;
  }
  const SelectionList& list = session_.block.selection_list;
  for (int position = 1; position <= selected_count(); ++position) {
    show_document_title(position);
    const DocumentRecord record = selected_record(position);
    if (!document_files_exist(record)) {
      // A document that cannot be read is named, so the report never leaves it out silently.
      if (writer.line_count > writer.form_length() - 4) writer.write_page_header(header);
      writer.write_line(writer.margin(10) +
                        document_not_found_notice(stored_field(record, case_layout::document::witness, 18),
                                                  record.volume_digits(), record.name(), record.drive(), position));
      ++writer.line_count;
      continue;
    }
    // The document is reused only while the position stays the same: with one selected document
    // all keywords share it, with two each keyword opens both again. A dictionary that fails to
    // load throws LeaveToOperatingSystem, which run() handles.
    Document& document = open_document(position);
    session_.block.current_document = static_cast<std::int16_t>(position);

    // The search of this keyword in this one document.
    SearchScope scope;
    SearchDocument target;
    // The key must be the selection position, because hits_in_document is asked for the hits by
    // that same number below.
    target.key = position;
    target.number = list[position].document_number;
    target.serial = list[position].serial;
    target.indexed = list[position].master_index_flag != 0;
    target.base = base_path(record);
    target.volume = record.volume();
    scope.documents.push_back(target);
    scope.case_document_count =
        list.case_document_count() > 0 ? list.case_document_count() : session_.block.document_count;
    // A fresh entry for each document keeps its hits apart from those of other documents and
    // leaves the user's keyword list unchanged.
    KeywordEntry entry;
    entry.text = keyword.text;
    const SearchReport report = search_keyword(entry, scope);
    if (!report.failed_documents.empty()) {
      // The document opened, but the search could not read it: a damaged file.
      throw RunTimeError(err::input_past_end, std::source_location::current(), record.document_file('X'));
    }
    std::vector<std::int16_t> occurrences = entry.hits_in_document(position);

    if (writer.line_count > writer.form_length() - 4) writer.write_page_header(header);
    // Checked again after the search, so an ESC pressed while it ran stops the report before this
    // document's heading is printed.
    if (esc_pressed()) {
      stopped = true;
      return;
    }
    writer.write_line(writer.margin(10) + stored_field(record, case_layout::document::witness, 18) +
                      std::string(5, ' ') + stored_field(record, case_layout::document::date, 8));
    ++writer.line_count;
    if (occurrences.empty()) {
      writer.write_line(writer.margin(15) + "NO OCCURRENCES");
      writer.write_line();
      writer.line_count += 2;
    } else if (entry.cut_mark || occurrences.size() > max_printed_occurrences) {
      if (writer.line_count > writer.form_length() - 3) writer.write_page_header(header);
      writer.write_line(writer.margin(14) + "THERE ARE OVER 5000 HITS OF THIS KEYWORD IN");
      writer.write_line(writer.margin(14) + record.file_drive() + record.name() + " vol " + record.volume_digits() +
                        " -- CANNOT PRINT THESE OCCURRENCES.");
      writer.line_count += 2;
    } else {
      sort_occurrences(occurrences);
      // The open document supplies only its page layout here; the hits themselves come from the
      // search.
      const DocumentHeader& document_header = document.header();
      write_occurrence_list(writer, header, occurrences, 14, document_header.lines_per_page,
                            document_header.first_page);
      writer.write_line();
      writer.line_count += 2;
    }
  }
}

}  // namespace vbtx
