// The issue and note summaries of the auto-summary: ALPHA SMRY, DATE SMRY and PAGE SMRY. For
// every keyword of the form pattern\i the issue lines of the selected documents whose issue
// matches the pattern are collected in the work file, and every such line that carries a note
// is printed: the issue as a title, the document and page:line, the note, and the passages
// the note cites.

#include "autosummary/auto_summary.h"
#include "autosummary/note_lines.h"
#include "autosummary/passage_printer.h"
#include "autosummary/summary_work_file.h"
#include "selection/selected_document.h"
#include "viewer/document_names.h"
#include "viewer/search_scope.h"

namespace vbtx {

namespace {

// Gives exactly `width` characters: a shorter text is filled with blanks and a longer one is cut,
// which keeps the columns after it in place.
std::string field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A format that is neither ALPHA nor DATE counts as PAGE, so the caller has to sort out the
// keyword report formats beforehand.
SummaryFormat summary_format_of(const std::string& format) {
  if (format == report_format::alpha_summary) return SummaryFormat::alpha;
  if (format == report_format::date_summary) return SummaryFormat::date;
  return SummaryFormat::page;
}

}  // namespace

// Collects and prints one keyword at a time, each with a work file object of its own that is gone
// before the next keyword reuses the file name. Keywords without "\i" are passed over. Esc in
// either step ends the loop but not the method, so the flags are still reset and the report is
// still ended.
void AutoSummary::issue_summaries() {
  const SummaryFormat format = summary_format_of(format_);
  summary_written_ = false;
  bool stopped = false;
  for (int k = 1; k <= keywords_.count() && !stopped; ++k) {
    move_pointer(k);
    SummaryWorkFile work(session_.program_file(work_file::name));
    std::string pattern;
    if (!issue_pattern_of(keywords_.entry(k).text, pattern)) continue;
    if (!collect_issues(pattern, format, work)) {
      stopped = true;
      continue;
    }
    if (!print_summary(format, work)) stopped = true;
  }
  summary_header_mode_ = false;
  citing_ = false;
  channel_->end_report();
  // A disk report stays open here; for another destination the channel is closed after each run.
  if (channel_->destination != destination_disk) channel_->close();
}

// Returns false only after Esc, which is tested once per document, after its matching issues are
// in the work file. The caller then prints nothing for this keyword.
bool AutoSummary::collect_issues(const std::string& pattern, SummaryFormat format, SummaryWorkFile& work) {
  const IssuePattern prepared = prepare_issue_pattern(pattern);
  const SelectionList& list = session_.block.selection_list;
  for (int position = 1; position <= list.count(); ++position) {
    const DocumentRecord record = read_selected_document(session_.channels.case_file, list[position]);
    current_record_ = record;
    // The record, the position in the hand-over block and the title bar change together, here and
    // in summary_document(), so that they name the same document.
    session_.block.current_document = static_cast<std::int16_t>(position);
    show_current_document(record);
    const std::filesystem::path base = document_base_path(session_.program_directory, record.base_name());
    const AnnotationFile annotations(document_file_path(base, document_file::e, record.volume()));
    for (const AnnotationEntry& issue : annotations.list_annotations(AnnotationType::issue)) {
      if (!issue_matches(prepared, issue.text)) continue;
      // The work file gets the position in the selection list, not the list's value there;
      // summary_document() uses that position to find the record again, so the list must not
      // change between collecting and printing.
      work.insert(format, issue_sort_text(issue.text, format),
                  SummaryPosition{static_cast<std::int16_t>(position), issue.stored_line});
    }
    if (esc_pressed()) return false;
  }
  return true;
}

// Fills in only the position, record and base path and makes the document current. The document
// pointer and tokens stay empty, because cited_passage() loads the text itself when a note needs
// it. A position outside the list gives nothing.
std::optional<AutoSummary::OpenDocument> AutoSummary::summary_document(int position) {
  const SelectionList& list = session_.block.selection_list;
  if (position < 1 || position > list.count()) return std::nullopt;
  OpenDocument open;
  open.position = position;
  open.record = read_selected_document(session_.channels.case_file, list[position]);
  open.base = document_base_path(session_.program_directory, open.record.base_name());
  current_record_ = open.record;
  session_.block.current_document = static_cast<std::int16_t>(position);
  show_current_document(open.record);
  return open;
}

// Starts a page and sets the line count afresh. The page number restarts with each keyword,
// because print_summary() sets it to 0.
void AutoSummary::summary_page_header() {
  ReportChannel& c = *channel_;
  ++summary_page_;
  // Page 1 sends no form feed: for a second or later summary print_summary() has already sent one,
  // and another would leave an empty page.
  if (summary_page_ > 1) {
    c.write_first(std::string(1, form_feed_character));
    c.write(c.print_off_codes);
  } else {
    c.write_first(c.print_off_codes);
  }
  c.write_line();
  std::string title = c.margin() + session_.block.case_title;
  // Cuts or fills the line so that "PAGE" begins 70 columns after the report margin; a long case
  // title loses its end.
  title.resize(static_cast<std::size_t>(c.report_margin()) + 70, ' ');
  c.write_line(title + "PAGE " + printed_number(summary_page_));
  c.write_line(c.margin(30) + session_.block.banner.substr(0, 35));
  c.write_line(c.margin() + "SUMMARIZATION REPORT" + std::string(15, ' ') + field(format_, 10) + std::string(14, ' ') +
               "Run Date " + c.run_date());
  c.write_line(c.margin() + std::string(79, '='));
  // Counts the empty line, the title, the banner, the report line and the rule. With the closing
  // empty line the body starts at a count of 6, or 7 when a single document is named here.
  c.line_count = 5;
  if (session_.block.selection_list.count() == 1) {
    c.write_line(c.margin() + field(current_record_.witness(), 18) + " Vol " + current_record_.volume_text());
    ++c.line_count;
  }
  c.write_line();
  ++c.line_count;
  // The heading went out under the print-off codes, so a page that starts inside a cited passage
  // must switch the print-on codes back on for the rest of it.
  if (citing_) c.write(c.print_on_codes);
}

// Walks the groups of the work file and prints each issue line that has a note on the same line.
// Returns false only after Esc, pressed between notes or inside a cited passage, and each way out
// clears the header mode that was set at the start.
bool AutoSummary::print_summary(SummaryFormat format, SummaryWorkFile& work) {
  ReportSink& out = *sink_;
  summary_header_mode_ = true;
  summary_page_ = 0;
  std::string last_title;
  // Needed beside last_title, because a first title that is empty would equal the empty last_title
  // and not be printed.
  bool title_printed = false;
  std::string last_date_column;
  // Each keyword's summary begins on a page of its own.
  if (summary_written_) channel_->write(std::string(1, form_feed_character));
  summary_written_ = true;
  summary_page_header();
  const bool one_document = session_.block.selection_list.count() == 1;

  std::optional<OpenDocument> document;
  std::optional<AnnotationFile> annotations;
  XHeader header;
  for (const SummaryGroup& group : work.groups(format)) {
    GroupHeading heading;
    if (format == SummaryFormat::page) {
      heading.date_column = std::string(8, ' ');
    } else {
      heading = group_heading(group.key);
    }
    bool first_line_of_group = true;
    for (const SummaryPosition& position : group.positions) {
      // Positions of the same document in a row share one opened annotation file and header; both
      // are read again only when the document changes.
      if (!document || document->position != position.document) {
        document.reset();
        annotations.reset();
        document = summary_document(position.document);
        if (!document) continue;
        annotations.emplace(document_file_path(document->base, document_file::e, document->record.volume()));
        header = XFile(document_file_path(document->base, document_file::x, document->record.volume())).read_header();
      }
      const KeyPlace place = place_of_key(position.line, header.lines_per_page);
      // Page indexes count from 1, so index 3 in a transcript that begins at page 101 is printed
      // as 103.
      const long printed_page = place.page_index + header.first_page - 1;
      const std::string reference = "[" + right_aligned(printed_page, 5) + ":" + right_aligned(place.line, 2) + "]";
      std::string title = heading.title;
      // The PAGE format takes the title from the issue as stored, while the other two use the
      // normalised text of the group key.
      if (format == SummaryFormat::page)
        title = annotations->find_annotation(position.line, AnnotationType::issue).text;
      const FoundAnnotation note = annotations->find_annotation(position.line, AnnotationType::note);
      // Tested before any output, so an issue without a note leaves neither a title nor a
      // reference behind.
      if (!note.found()) continue;
      out.check_page(5);
      if (!title_printed || title != last_title) {
        channel_->write_line(out.margin(2) + title);
        ++out.line_count();
        last_title = title;
        title_printed = true;
      }
      // With one document the page heading already names the witness, so only the reference is
      // printed. Otherwise 43 + 18 + 5 columns, a two-character volume and a blank also bring the
      // reference to column 69.
      const std::string where = one_document ? out.margin(69)
                                             : out.margin(43) + field(document->record.witness(), 18) + " Vol " +
                                                   document->record.volume_text() + " ";
      channel_->write_line(where + reference);
      ++out.line_count();
      for (const std::string& line : note_lines(note.text)) {
        std::string date_column = std::string(8, ' ');
        // Only the first note line of a group can show the date. The others get 8 blanks, which
        // keep the note text in the same column.
        if (first_line_of_group && heading.date_column != last_date_column) date_column = heading.date_column;
        first_line_of_group = false;
        channel_->write_line(out.margin(5) + date_column + "  " + line);
        ++out.line_count();
        last_date_column = date_column;
        // The passage follows directly below the note line that cites it, before the rest of the
        // note.
        if (line.find('[') != std::string::npos && !cited_passage(line, *document)) {
          summary_header_mode_ = false;
          return false;
        }
        if (out.line_count() > out.form_length()) summary_page_header();
      }
      channel_->write_line();
      ++out.line_count();
      if (esc_pressed()) {
        summary_header_mode_ = false;
        return false;
      }
    }
  }
  summary_header_mode_ = false;
  return true;
}

// Prints the passage a note line cites and returns false only when Esc stopped it. A citation that
// cannot be parsed, lies outside the transcript or belongs to a document that fails to load
// returns true, so the summary goes on without the passage.
bool AutoSummary::cited_passage(const std::string& note_line, const OpenDocument& document) {
  CitedPassage passage;
  if (!parse_cited_passage(note_line, passage)) return true;
  const XHeader header =
      XFile(document_file_path(document.base, document_file::x, document.record.volume())).read_header();
  // Checked against the header alone, before the costlier loading of the dictionary and tokens.
  if (!cited_passage_fits(passage, header.first_page, header.last_page, header.lines_per_page)) return true;
  std::unique_ptr<Document> opened;
  try {
    opened = std::make_unique<Document>(Document::open(document.base, document.record.volume()));
  } catch (const DictionaryLoadFailure& failure) {
    Screen& s = session_.screen;
    s.tone();
    std::string message = " Can't load " + failure.file_name() + "  Press Enter to Continue.  ";
    message.resize(80, ' ');
    s.put_text(25, 1, message, colour(ColourElement::master_keyword).attribute());
    // Waits for Enter or Esc and ignores other keys. Esc here only dismisses the message; it does
    // not stop the report.
    for (;;) {
      read_field(25, 79, 1);
      if (field_.key_state == key_state::enter || field_.key_state == key_state::esc) break;
    }
    return true;
  }
  const TranscriptTokens tokens = read_transcript_tokens(opened->text_file());
  ReportChannel& c = *channel_;
  // Has to be set before the passage prints, since summary_page_header() looks at it when a page
  // ends in the middle.
  citing_ = true;
  c.write(c.print_on_codes);
  PassageOptions options;
  options.summary_mode = true;
  const PassageDocument text{tokens, opened->header().x, opened->dictionary(), opened->annotation_file()};
  // Turns the cited page number into an index from 1, the reverse of the sum in print_summary():
  // page 103 with first page 101 gives 3. The start of the passage is handed over as the cited
  // page number itself.
  const std::int16_t last_key = key_of_place(passage.last_page - header.first_page + 1,
                                             static_cast<int>(passage.last_line), header.lines_per_page);
  const PassageEnd end =
      print_passage(*sink_, text, passage.first_page, static_cast<int>(passage.first_line), last_key, options);
  citing_ = false;
  c.write(c.print_off_codes);
  c.write_line();
  ++c.line_count;
  return end != PassageEnd::esc;
}

}  // namespace vbtx
