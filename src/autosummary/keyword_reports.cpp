// The keyword formats of the auto-summary: DOC by KEY, KEY by DOC and DOC by PAG. Every hit of
// a keyword in a selected document is printed as a window of transcript text around it, with
// the page and line where the window starts; a hit inside a window already printed gives
// nothing more.

#include <algorithm>

#include "autosummary/auto_summary.h"
#include "autosummary/passage_printer.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "printing/report_notices.h"
#include "selection/selected_document.h"
#include "viewer/document_names.h"
#include "viewer/search.h"
#include "viewer/search_scope.h"

namespace vbtx {

namespace {

// Lies below every line key: the first line of a document has key 1 - 32000 = -31999, so no window
// can seem to be printed already.
constexpr std::int16_t no_window_yet = -32700;

// Pads with spaces or cuts to exactly `width` characters, which keeps the heading columns aligned.
std::string field(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

// Runs the format chosen and closes the report. The false that a format returns after Esc is not
// looked at here, so end_of_report runs in that case as well.
void AutoSummary::keyword_report() {
  channel_->begin_report();
  summary_header_mode_ = false;
  cover_page();
  last_window_end_ = no_window_yet;
  if (format_ == report_format::key_by_doc) {
    key_by_doc();
  } else if (format_ == report_format::doc_by_page) {
    doc_by_page();
  } else {
    doc_by_key();
  }
  end_of_report();
}

void AutoSummary::cover_page() {
  ReportSink& out = *sink_;
  out.page_header();
  const int count = keywords_.count();
  out.write_line("");
  out.write_line(out.margin(7) + printed_number(session_.block.selection_list.count()) + " DOCUMENTS");
  for (int i = 0; i < 4; ++i) out.write_line("");
  out.write_line(out.margin(8) + "KEYWORDS");
  out.write_line(out.margin(8) + std::string(44, '-'));
  out.write_line("");
  for (int i = 1; i <= count; ++i) {
    std::string text = keywords_.entry(i).text.substr(0, max_keyword_text);
    text.resize(max_keyword_text, '_');
    out.write_line(out.margin(8) + text);
  }
  // Fills the keyword block up to 41 lines: three keywords are followed by 38 blank lines.
  for (int i = count; i < 41; ++i) out.write_line("");
  // Puts the counter past the end of any form shorter than 999 lines, so the next check_page
  // writes a header and the first document starts on a new page.
  out.line_count() = 999;
}

// Makes the document at this place of the selection the current one and loads its text. When its
// dictionary cannot be loaded, the notice is already in the report on return, and callers just go
// on to the next document.
std::optional<AutoSummary::OpenDocument> AutoSummary::open_document(int position) {
  OpenDocument open;
  open.position = position;
  open.record = read_selected_document(session_.channels.case_file, session_.block.selection_list[position]);
  open.base = document_base_path(session_.program_directory, open.record.base_name());
  session_.block.current_document = static_cast<std::int16_t>(position);
  // Set before the document is opened, because not_found_line takes the witness, volume and name
  // from here.
  current_record_ = open.record;
  show_current_document(open.record);
  try {
    open.document = std::make_unique<Document>(Document::open(open.base, open.record.volume()));
  } catch (const DictionaryLoadFailure& e) {
    // A dictionary that is there but cannot be read is not said to be missing.
    const bool present = file_exists(open.base.parent_path() / e.file_name());
    not_found_line(position, present ? std::optional<int>(e.number()) : std::nullopt);
    return std::nullopt;
  }
  open.tokens = read_transcript_tokens(open.document->text_file());
  return open;
}

void AutoSummary::not_found_line(int position, std::optional<int> read_error) {
  ReportSink& out = *sink_;
  const DocumentRecord& r = current_record_;
  // The lines take their page like a document heading, so they never fall onto the cover page.
  out.check_page(6);
  out.write_line("");
  out.write_line(
      out.margin() +
      (read_error ? document_unreadable_notice(field(r.witness(), 18), r.volume_text(), r.name(),
                                               dos_error_text(*read_error), position)
                  : document_not_found_notice(field(r.witness(), 18), r.volume_text(), r.name(), r.drive(), position)));
  out.write_line(out.margin() + std::string(65, '-'));
  // Each writer adds its own lines to the counter by hand. A line added to the text must be added
  // here too, or later page breaks come too late.
  out.line_count() += 3;
}

void AutoSummary::document_heading(const OpenDocument& document) {
  ReportSink& out = *sink_;
  // Six lines are reserved for a heading of three, so there is room for something under it on the
  // same page.
  out.check_page(6);
  out.write_line("");
  out.write_line(out.margin() + field(document.record.witness(), 18) + "    " + field(document.record.date(), 8) +
                 "   DOCUMENT #" + printed_number(document.position));
  out.write_line(out.margin() + std::string(65, '-'));
  out.line_count() += 3;
}

// Searches one document with a temporary entry, so the results stored in the keyword list stay
// untouched. The position in the selection serves as document key, and the hits are picked out by
// it. If the search was cut off, both lists come back empty with too_many set.
AutoSummary::KeywordSearch AutoSummary::search_in_document(const OpenDocument& document, const std::string& keyword) {
  KeywordSearch result;
  KeywordEntry entry;
  entry.text = keyword;
  SearchScope scope;
  SearchDocument d = search_document(document.position);
  d.base = document.base;
  d.volume = document.record.volume();
  scope.documents.push_back(d);
  scope.case_document_count = session_.block.document_count;
  search_keyword(entry, scope);
  if (entry.cut_mark) {
    result.too_many = true;
    return result;
  }
  for (const Hit& hit : entry.hit_list)
    if (hit.document_key == document.position) result.entries.push_back(hit.line);
  for (const MatchedWord& word : entry.word_list)
    if (word.document_key == document.position) result.hit_words.insert(word.word_number);
  if (result.entries.size() > 50) {
    session_.screen.put_text(24, 25, "Sorting .... Please wait.", colour(ColourElement::master_keyword).attribute());
  }
  // Ascending order is needed by print_hit, which skips a hit by comparing the end of its window
  // with the end of the last one printed.
  std::stable_sort(result.entries.begin(), result.entries.end());
  if (result.entries.size() > 50) session_.screen.put_text(24, 25, std::string(25, ' '), normal().attribute());
  return result;
}

void AutoSummary::too_many_message(const OpenDocument& document, const std::string& keyword, bool doc_by_page) {
  ReportSink& out = *sink_;
  session_.screen.tone();
  out.check_page(4);
  out.write_line("");
  out.write_line(out.margin() + "DOCUMENT " + document.record.name() + " vol " + document.record.volume_text() +
                 " HAS MORE THAN 5000 OCCURRENCES OF");
  out.write_line(out.margin() + (doc_by_page ? std::string("THE KEYWORDS IN THE LIST.") : keyword));
  out.write_line(out.margin() + "CANNOT PRINT OCCURRENCES FOR THIS KEYWORD(s).");
  out.line_count() += 4;
}

// Prints the window around one hit. The result is false only after Esc; a hit that is skipped, has
// no window or is not found in the text gives true, so the caller goes on with the next one.
bool AutoSummary::print_hit(const OpenDocument& document, const std::string& keyword, const KeywordSearch& search,
                            std::size_t index) {
  const DocumentHeader& header = document.document->header();
  const std::optional<HitWindow> window =
      hit_window(document.tokens, header.x, search.entries[index], search.hit_words, line_limit_, qa_context_);
  // If the last window ended at key -31950, a hit whose window ends there or earlier has been
  // printed with it. A window that ends later is printed even if the two overlap.
  if (!window || window->last_key <= last_window_end_) return true;
  // Turns the page index, counted from 1, into the printed number: index 3 in a document that
  // starts at page 10 is page 12.
  const long first_page = window->first_page_index + header.first_page - 1;
  ReportSink& out = *sink_;
  // Holds every hit line of the search, so other hits that fall inside this window are highlighted
  // with it.
  const std::set<std::int16_t> hit_lines(search.entries.begin(), search.entries.end());
  PassageOptions options;
  options.hit_words = &search.hit_words;
  options.hit_lines = &hit_lines;
  options.line_limit = line_limit_;
  if (format_ == report_format::doc_by_page) {
    // A page-ordered run prints the hits of every keyword: the kinds any of them searched.
    for (int k = 1; k <= keywords_.count(); ++k) {
      const SearchSwitches s = parse_search_expression(keywords_.entry(k).text).switches;
      options.switches.cross_references |= s.cross_references;
      options.switches.issues |= s.issues;
      options.switches.notes |= s.notes;
    }
  } else {
    options.switches = parse_search_expression(keyword).switches;
  }
  // The keywords that head the passage: the one searched, or in a page-ordered run every
  // keyword with a hit on a line of the window, in the order of the list.
  std::vector<std::string> heading{keyword};
  // Filled by doc_by_page alone; in the other two formats the heading stays the one keyword
  // searched.
  if (!search.keyword_entries.empty()) {
    const long lines_per_page = header.x.lines_per_page;
    const long first_key = (window->first_page_index - 1) * lines_per_page + window->first_line - 32000;
    heading.clear();
    for (const auto& [text, entries] : search.keyword_entries) {
      const bool inside = std::any_of(entries.begin(), entries.end(),
                                      [&](std::int16_t e) { return e >= first_key && e <= window->last_key; });
      if (inside) heading.push_back(text);
    }
  }
  // Called from within print_passage once the first line has been found, so a passage that is not
  // found leaves no header behind. It captures locals by reference and must not be kept beyond
  // this call.
  options.hit_header = [&] {
    // With context the header takes the separator, the keywords, the place and the witness line:
    // four lines for one keyword, with five reserved so that text can follow.
    out.check_page(line_limit_ != 0 ? 4 + static_cast<int>(heading.size()) : 5);
    out.write_line(out.margin(33) + "- - - - -");
    ++out.line_count();
    if (line_limit_ != 0) {
      for (const std::string& text : heading) {
        out.write_line(out.margin() + text);
        ++out.line_count();
      }
    }
    std::string place =
        out.margin(8) + "[" + right_aligned(first_page, 5) + ":" + right_aligned(window->first_line, 2) + "]";
    if (line_limit_ == 0) {
      out.write_line(place);
      ++out.line_count();
    } else {
      // The number is the hit's place among all hits, skipped ones included. When the window of
      // hit 1 also covers hit 2, the next header says 3.
      out.write_line(place + "  Occ # " + printed_number(static_cast<long>(index) + 1) + "of" +
                     printed_number(static_cast<long>(search.entries.size())));
      out.write_line("  " + field(document.record.witness(), 18) + " " + field(document.record.date(), 8));
      out.line_count() += 2;
    }
  };
  const PassageDocument passage{document.tokens, header.x, document.document->dictionary(),
                                document.document->annotation_file()};
  const PassageEnd end = print_passage(out, passage, first_page, window->first_line, window->last_key, options);
  if (end == PassageEnd::not_found) return true;
  // Moved only after a passage was really written; one that was not found must not suppress the
  // hits after it.
  last_window_end_ = window->last_key;
  return end != PassageEnd::esc;
}

// Goes through the hits in order and stops at Esc. With page_test, Esc and the room on the page
// are also checked before each hit, even one that print_hit then skips.
bool AutoSummary::print_hits(const OpenDocument& document, const std::string& keyword, const KeywordSearch& search,
                             bool page_test) {
  for (std::size_t i = 0; i < search.entries.size(); ++i) {
    if (page_test) {
      if (esc_pressed()) return false;
      sink_->check_page(3);
    }
    if (!print_hit(document, keyword, search, i)) return false;
  }
  return true;
}

bool AutoSummary::doc_by_key() {
  const int documents = session_.block.selection_list.count();
  for (int position = 1; position <= documents; ++position) {
    std::optional<OpenDocument> document = open_document(position);
    if (!document) continue;
    document_heading(*document);
    for (int k = 1; k <= keywords_.count(); ++k) {
      move_pointer(k);
      const std::string keyword = keywords_.entry(k).text;
      const KeywordSearch search = search_in_document(*document, keyword);
      if (search.too_many) {
        too_many_message(*document, keyword, false);
      } else if (search.entries.empty()) {
        sink_->write_line("");
        sink_->write_line(sink_->margin() + keyword + "    NO OCCURRENCES");
        sink_->line_count() += 2;
      } else if (!print_hits(*document, keyword, search, true)) {
        return false;
      }
      // The next keyword starts again from the top of the document. Without the reset its hits up
      // to the last printed window would be dropped.
      last_window_end_ = no_window_yet;
    }
  }
  return true;
}

// Opens each document anew for every keyword, so the heading is repeated, and a document that
// cannot be opened gets its notice once per keyword.
bool AutoSummary::key_by_doc() {
  const int documents = session_.block.selection_list.count();
  for (int k = 1; k <= keywords_.count(); ++k) {
    const std::string keyword = keywords_.entry(k).text;
    for (int position = 1; position <= documents; ++position) {
      std::optional<OpenDocument> document = open_document(position);
      if (!document) continue;
      move_pointer(k);
      const KeywordSearch search = search_in_document(*document, keyword);
      document_heading(*document);
      if (search.too_many) {
        too_many_message(*document, keyword, false);
      } else if (search.entries.empty()) {
        sink_->write_line("");
        sink_->write_line(sink_->margin() + keyword + "    NO OCCURRENCES");
        sink_->line_count() += 2;
      } else if (!print_hits(*document, keyword, search, true)) {
        return false;
      }
      last_window_end_ = no_window_yet;
    }
  }
  return true;
}

// Gathers the hits of all keywords in a document first and prints them afterwards in the order of
// the text. A window shared by several keywords is therefore printed once.
bool AutoSummary::doc_by_page() {
  const int documents = session_.block.selection_list.count();
  for (int position = 1; position <= documents; ++position) {
    std::optional<OpenDocument> document = open_document(position);
    if (!document) continue;
    document_heading(*document);
    KeywordSearch combined;
    for (int k = 1; k <= keywords_.count(); ++k) {
      move_pointer(k);
      const std::string keyword = keywords_.entry(k).text;
      KeywordSearch search = search_in_document(*document, keyword);
      if (search.too_many) {
        // This keyword adds nothing to the combined list, while the others are still printed.
        too_many_message(*document, keyword, true);
      } else {
        combined.entries.insert(combined.entries.end(), search.entries.begin(), search.entries.end());
        combined.hit_words.insert(search.hit_words.begin(), search.hit_words.end());
        // Appended in list order, which gives the order of the keywords in a passage heading. A
        // keyword without hits does no harm, as none of its entries can lie in a window.
        combined.keyword_entries.emplace_back(keyword, search.entries);
      }
      // Tested here because a long list is searched in full before the first passage is printed.
      if (esc_pressed()) return false;
    }
    // The combined list holds every keyword's entries; it is sorted as one list and printed
    // whole, however long it is.
    std::stable_sort(combined.entries.begin(), combined.entries.end());
    if (combined.entries.empty()) {
      sink_->write_line("");
      sink_->write_line(sink_->margin() + "NO OCCURRENCES");
      sink_->line_count() += 2;
    } else {
      // Each passage is headed by the keywords that hit inside it (KeywordSearch::keyword_entries).
      if (!print_hits(*document, std::string(), combined, false)) return false;
    }
    last_window_end_ = no_window_yet;
  }
  return true;
}

}  // namespace vbtx
