// The vocabulary listing: the vocabulary screen with its search parameter, and the two
// listings, in the order of the case's master dictionary or document by document from each
// document's own dictionary.

#include <map>

#include "casefile/case_file_layout.h"
#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "kwindex/vocabulary_screen.h"

#include "kwindex/keyword_index.h"
#include "platform/byte_order.h"
#include "printing/occurrence_lines.h"
#include "screen/text_columns.h"
#include "selection/hand_over_block.h"
#include "viewer/search_expression.h"

namespace vbtx {

namespace {

constexpr const char* vocabulary_strip =
    "1=Enter search parameter            6=ChgDev  7=PrtRpt                  10=Exit";
constexpr std::size_t master_word_width = 43;
// A word cut to 43 characters and padded to 46 keeps at least three blanks before the count that
// may follow it.
constexpr std::size_t master_word_field = 46;
constexpr std::size_t by_document_word_field = 30;

// Reads the field straight from the record's bytes without a bounds check, so offset and width
// must lie within the record.
std::string stored_field(const DocumentRecord& record, std::size_t offset, std::size_t width) {
  return get_text(record.bytes().data() + offset, width);
}

// Witness, volume and date of a document as the listings show them.
std::string document_fields(const DocumentRecord& record, const char* before_date) {
  namespace D = case_layout::document;
  return stored_field(record, D::witness, D::witness_width) + " vol " +
         stored_field(record, D::volume, D::volume_width) + before_date + stored_field(record, D::date, D::date_width);
}

}  // namespace

VocabularyScreen::VocabularyScreen(KeywordIndex& program) : program_(program) {}

// Repaints the whole screen: the title band is filled first, since its labels and the case title
// are written over it.
void VocabularyScreen::draw() {
  Session& session = program_.session();
  Screen& s = session.screen;
  s.clear(program_.normal().attribute());
  const std::uint8_t t = program_.colour(ColourElement::title).attribute();
  const std::uint8_t a = program_.normal().attribute();
  s.fill(1, 1, 3, 80, Cell{' ', t});
  s.put_text(1, 4, "Case", t);
  s.put_text(1, 36, "Witness", t);
  s.put_text(1, 64, "T-Date", t);
  s.put_text(2, 31, "\\V = vocab by doc w/occurs", t);
  s.put_text(2, 58, "\\D = Incl Doc names", t);
  s.put_text(2, 5, " \\C = Condensed PDF", t);
  s.put_text(3, 5, " * = Wildcard", t);
  s.put_text(3, 31, "VOCABULARY LISTING", t);
  s.put_text(3, 58, "\\O = Incl pg/ln Occurs", t);
  // One blank and at most 27 characters starting in column 8 end in column 35, just before the
  // label "Witness" in column 36.
  s.put_text(1, 8, " " + program_.case_title().substr(0, 27), a);
  program_.show_document_title(session.block.current_document);
  std::string shown = parameter_shown_.substr(0, vocabulary_parameter_width);
  // Pads the typed text to the full field, so "court" is followed by 20 underscores.
  shown.resize(vocabulary_parameter_width, '_');
  s.put_text(6, 2, "SEARCH FOR >  " + shown, a);
  program_.draw_destination();
  program_.show_strip(vocabulary_strip);
}

// The option is dropped before the field is read, so Esc after an earlier "court\D" keeps the text
// "court" but lists it without document names. A completed entry replaces both the parsed
// parameter and the text shown.
void VocabularyScreen::enter_parameter() {
  Screen& s = program_.session().screen;
  program_.set_parameter_option(VocabularyOption::none);
  s.put_text(25, 3, "Enter", program_.colour(ColourElement::master_keyword).attribute());
  s.put_text(6, 16, std::string(vocabulary_parameter_width, '_') + " ", program_.normal().attribute());
  const std::optional<std::string> typed = program_.read_field(6, 16, vocabulary_parameter_width);
  if (!typed) return;
  program_.set_parameter(parse_vocabulary_parameter(*typed));
  parameter_shown_ = *typed;
}

void VocabularyScreen::run() {
  draw();
  enter_parameter();
  while (!program_.leaving()) {
    draw();
    const KeyState key = program_.wait_command();
    switch (key) {
      case key_state::f1: enter_parameter(); break;
      case key_state::f6: program_.change_destination(); break;
      case key_state::f7:
        // True means that the report has used up the parameter, so the field is emptied with it.
        // On false, which an empty pattern or a printer that was not opened gives, the typed text
        // stays and F7 can be pressed again.
        if (program_.vocabulary_report()) parameter_shown_.clear();
        break;
      case key_state::f10: program_.leave(Chain::to(program_name::report_menu)); return;
      default: break;
    }
  }
}

// Runs the report the parameter asks for and returns whether the parameter was used up. Esc
// noticed inside a listing makes that listing return normally, so finish_report still runs;
// ReportAbandoned skips it. Both clear the parameter and return true.
bool KeywordIndex::vocabulary_report() {
  // Tested before the empty text, because "\C" typed alone leaves no pattern and is still a valid
  // request.
  if (parameter_.option == VocabularyOption::condensed) {
    condensed_report();
    parameter_ = VocabularyParameter{};
    return true;
  }
  if (parameter_.text.empty()) return false;
  PageHeaderText header;
  header.title = vocabulary_title + parameter_.title_suffix();
  ReportChannel& channel = *channel_;
  channel.begin_report();
  // The print job is named after the listing, not after the keyword index.
  std::string case_title = session_.block.case_title;
  while (!case_title.empty() && case_title.back() == ' ') case_title.pop_back();
  channel.set_job_title("VBTX VOCABULARY LISTING" + (case_title.empty() ? "" : " " + case_title));
  // The destructor takes the job title back on every way out, including a printer that did not
  // open and an abandoned report. It runs when the function returns, so finish_report still works
  // under the listing's own name.
  struct TitleReset {
    ReportChannel& channel;
    ~TitleReset() { channel.set_job_title(""); }
  } reset{channel};
  if (!open_report_printer(report_line_width)) return false;
  Screen& s = session_.screen;
  s.put_text(24, 58, "Press <ESC> to ABORT", normal().attribute());
  s.put_text(25, 49, "PrtRpt", colour(ColourElement::master_keyword).attribute());
  const bool by_document = parameter_.option == VocabularyOption::by_document;
  try {
    if (channel.to_printer()) channel.write_first("\r");
    // The listing by document writes its own first page header; for the master listing it is
    // written here, so a case without a master index still gets a page with the title.
    if (by_document) {
      listing_by_document(header);
    } else {
      channel.write_page_header(header);
      master_listing(header);
      session_.block.current_document = 1;
    }
  } catch (const ReportAbandoned&) {
    parameter_ = VocabularyParameter{};
    return true;
  }
  finish_report();
  parameter_ = VocabularyParameter{};
  return true;
}

// Lists the matching words of the master dictionary in two passes: the first gathers words and
// postings, the second prints them. The option decides what follows each word: a count, the
// document names, or the names with their occurrences.
void KeywordIndex::master_listing(const PageHeaderText& page_header) {
  ReportChannel& writer = *channel_;
  const WordPattern pattern = WordPattern::from(parameter_.text);
  const RecordFile& dictionary_channel = session_.channels.master_dictionary;
  const RecordFile& index_channel = session_.channels.master_index;
  // A case without a master index has no words to list.
  if (!dictionary_channel.is_open() || !index_channel.is_open()) return;

  // The selected documents by serial, as the master index names them.
  std::map<int, int> selected;
  const SelectionList& list = session_.block.selection_list;
  // Positions count from 1. If a serial occurs twice in the selection, emplace keeps the first
  // position.
  for (int position = 1; position <= selected_count(); ++position) selected.emplace(list[position].serial, position);

  // The index is read as it is now, through the files the channels name rather than the
  // files they hold open: another station's indexing run puts a new dictionary in place, and
  // a purge empties the index, while this program runs. The words and their postings in the
  // selected documents are gathered while the view holds the index, and printed after the
  // view has let it go, so that no printer holds up another station's run.
  struct ListedWord {
    std::string text;
    std::vector<Posting> postings;
  };
  std::vector<ListedWord> words;
  bool stopped = false;
  {
    const MasterIndexView view = open_master_index_view(dictionary_channel.path(), index_channel.path());
    const MasterIndexReader reader(view.dictionary, view.index, view.header);
    reader.for_each_entry(reader.all_blocks(), [&](std::string_view word, double first_record) {
      if (esc_pressed()) {
        stopped = true;
        return false;
      }
      // The pattern is tested on the full word, before it is cut to the listing's width, so an
      // ending beyond column 43 can still match.
      if (!pattern.matches(word)) return true;
      if (first_record < 3) return true;
      ListedWord listed{std::string(word.substr(0, master_word_width)), {}};
      // Postings outside the selection are dropped here, and a word left with none is not listed.
      // The second pass relies on this: selected.at finds each serial it is given.
      for (const Posting& posting : reader.postings(first_record))
        if (posting.serial != -1 && selected.contains(posting.serial)) listed.postings.push_back(posting);
      if (!listed.postings.empty()) words.push_back(std::move(listed));
      return true;
    });
  }
  // Esc during the gathering prints no words at all, not the part gathered so far.
  if (stopped) return;

  const VocabularyOption option = parameter_.option;
  for (const ListedWord& listed : words) {
    if (esc_pressed()) return;
    // Starts a new page unless a few lines remain for the word and what follows it: with a form
    // length of 60, a word at line count 56 goes to the next page.
    if (writer.line_count > writer.form_length() - 5) writer.write_page_header(page_header);
    // The line is left open: without an option the count is added to it, otherwise the first
    // document's write_line ends it.
    writer.write(writer.margin() + padded(listed.text, master_word_field));
    for (const Posting& posting : listed.postings) {
      if (option == VocabularyOption::none) continue;
      const int position = selected.at(posting.serial);
      // Ends whatever line is open. With \D a word in two documents therefore takes five lines:
      // the word, then each document followed by a blank line.
      writer.write_line();
      ++writer.line_count;
      const DocumentRecord record = selected_record(position);
      writer.write(writer.margin(6) + document_fields(record, "  "));
      if (option == VocabularyOption::documents) {
        writer.write_line();
        ++writer.line_count;
        continue;
      }
      Document& document = open_document(position);
      const OccurrenceList occurrences = document.read_occurrences(posting.word_number);
      // The document's line is still open at this point; the next posting's write_line, or the one
      // after the loop, ends it.
      if (occurrences.lines.empty()) continue;  // the chain belongs to another word
      writer.write_line("      Total occurs = " + std::to_string(occurrences.lines.size()) + " ");
      ++writer.line_count;
      if (writer.line_count > writer.form_length() - 3) writer.write_page_header(page_header);
      write_occurrence_list(writer, page_header, occurrences.lines, 10, document.header().lines_per_page,
                            document.header().first_page);
      ++writer.line_count;
    }
    if (option == VocabularyOption::none) {
      // Counts the postings kept for the selected documents, not the occurrences of the word.
      writer.write_line(right_aligned(static_cast<long>(listed.postings.size()), 3));
    } else {
      writer.write_line();
    }
    ++writer.line_count;
  }
}

// Goes through the selected documents in order and lists the matching words of each one's own
// dictionary with their number of occurrences, making each document the current one as it is
// reached.
void KeywordIndex::listing_by_document(const PageHeaderText& page_header) {
  ReportChannel& writer = *channel_;
  writer.write_page_header(page_header);
  const WordPattern pattern = WordPattern::from(parameter_.text);
  int entries = 0;
  for (int position = 1; position <= selected_count(); ++position) {
    const DocumentRecord record = selected_record(position);
    writer.write("\n\n");
    writer.write_line();
    writer.line_count += 2;
    writer.write_line(writer.margin() + document_fields(record, "   "));
    ++writer.line_count;
    show_document_title(position);
    Document& document = open_document(position, false);
    session_.block.current_document = static_cast<std::int16_t>(position);
    const Dictionary& dictionary = document.dictionary();

    int first = 1;
    int last = dictionary.alphabetical_count();
    // Without a leading asterisk the first letter is known, so only that letter's section is read;
    // otherwise the whole alphabetical list is. The pattern text cannot be empty here, as the
    // report refuses an empty parameter and a lone "*" counts as leading.
    if (!pattern.leading) {
      const int group = letter_section(pattern.text);
      first = dictionary.initial_letter(group);
      // The upper bound is the next section's start itself, so a word of that section may be read
      // too; the pattern test turns it down.
      last = std::min(dictionary.initial_letter(group + 1), dictionary.alphabetical_count());
    }
    if (first < 1) first = 1;
    for (int i = first; i <= last; ++i) {
      const int word = dictionary.read_alphabetical_word(i);
      if (word == 0) continue;
      const std::string_view text = dictionary.word_text(word);
      if (!pattern.matches(text)) continue;
      // A pattern with only a leading asterisk passes over words that begin with two blanks, even
      // if their ending matches.
      if (pattern.leading && !pattern.trailing && text.substr(0, 2) == "  ") continue;
      const OccurrenceList occurrences = document.read_occurrences(word);
      if (occurrences.lines.empty()) continue;
      // Counted only after all the tests, so words passed over do not disturb the pairing.
      ++entries;
      // Every second entry starts a new line, so entries 2 and 3 share one, then 4 and 5. The
      // count runs on from one document to the next.
      if (entries == 2) {
        entries = 0;
        writer.write_line();
        writer.write(writer.margin());
        ++writer.line_count;
        // The margin was written on the old page, so it is repeated after the header.
        if (writer.line_count > writer.form_length()) {
          writer.write_page_header(page_header);
          writer.write(writer.margin());
        }
      }
      // An entry takes 3 + 30 + 1 + 4 = 38 columns for a word of up to 30 characters, so two take
      // 76.
      writer.write("   " + padded(text, by_document_word_field) + " " +
                   right_aligned(static_cast<long>(occurrences.lines.size()), 4));
      // Esc ends the whole listing, not just this document, and is looked for only after an entry
      // has been written.
      if (esc_pressed()) return;
    }
  }
}

}  // namespace vbtx
