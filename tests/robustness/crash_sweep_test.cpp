// The writers of the suite through every change they make, with an error, a kill and a power
// cut at each (support/crash_sweep.h): the indexing run, a transcript import (new and with
// --replace), an annotation add and a case add. After each fault every file must read, what
// was confirmed before must be there, and running the operation again must finish as a clean
// run does. The indexing run promises more: searches right after the fault find what they
// find without it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "casesetup/case_setup.h"
#include "idxpurge/idxpurge.h"
#include "importer/document_export.h"
#include "importer/volume_import.h"
#include "indexer/indexer.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "support/crash_sweep.h"
#include "viewer/annotation_file.h"
#include "viewer/document_set.h"
#include "viewer/search.h"
#include "viewer/search_scope.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::CrashSweep;
using testing::run_crash_sweep;

// The case files take their names from it, such as CASE.CAS, CASE.DIC and CASE.DIX, which the
// tests below also write out in full.
const char* const case_id = "CASE";

// A transcript of `pages` pages of 25 numbered lines whose words depend on `seed`.
std::string transcript(int pages, int seed) {
  static const char* const words[] = {"contract", "apple",  "witness", "harbor",  "invoice", "vessel",
                                      "cargo",    "signed", "damage",  "exhibit", "pear",    "ledger"};
  std::ostringstream out;
  for (int p = 1; p <= pages; ++p) {
    out << "                                                      Page " << p << "\n\n";
    for (int l = 1; l <= 25; ++l) {
      out << (l < 10 ? " " : "") << l << "    ";
      for (int w = 0; w < 4; ++w) out << words[(p * 7 + l * 3 + w * 5 + seed) % 12] << seed % 3 + w << ' ';
      out << "\n";
    }
    out << "\f";
  }
  return out.str();
}

// Only the witness varies, so two imports of the same text under the same name are made with equal
// options and can be compared.
importer::ImportOptions options_for(const std::string& witness) {
  importer::ImportOptions o;
  o.witness = witness;
  o.date = "01/02/93";
  o.reporter = "MARY LOU";
  o.firm = "ACME";
  o.case_name = "SMITH V. JONES";
  return o;
}

// A scratch directory that lasts as long as the object. The constructor empties a directory of the
// same name, so two folders alive in one process need different tags; the process number keeps
// parallel runs apart.
class Folder {
 public:
  explicit Folder(const std::string& tag) {
    // A memory file system where there is one: the sweeps make hundreds of thousands of calls.
    std::error_code ec;
    // Being there is not enough: the directory must also be writable, or the system's temporary
    // directory is used.
    const bool memory = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
    const fs::path base = memory ? fs::path("/dev/shm") : fs::temp_directory_path();
    path_ = base / ("vbtx-sweep-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    // The form with an error code does not throw for file system errors, which matters in a
    // destructor that may run while another exception is on its way.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Makes `work` a copy of `model` (files only).
void copy_folder(const fs::path& model, const fs::path& work) {
  // The old contents go first, so that nothing left by the last fault reaches the next one, and
  // because copy_file refuses a target that already exists.
  fs::remove_all(work);
  fs::create_directories(work);
  for (const auto& e : fs::directory_iterator(model)) fs::copy_file(e.path(), work / e.path().filename());
}

// Removes the temporary files a crash leaves (harmless, but not part of a clean result).
void remove_temporaries(const fs::path& dir) {
  // The sweeps call this after the operation was run again, not before, so that the operation
  // itself has to cope with the leftovers of the fault.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().ends_with(".TMP~")) fs::remove(e.path());
}

// The hits of each word, with and without the master index; they must agree.
std::string search_results(const fs::path& dir, const std::vector<std::string>& words, std::string& problem) {
  // Holds the result of the first pass, the one with the index, which is both the measure for the
  // second pass and the value returned.
  std::string all;
  for (const bool use_index : {true, false}) {
    SearchScope scope = case_search_scope(dir, case_id);
    if (!use_index) {
      // With both index paths cleared, the search has to go through the text of the documents,
      // which gives an answer independent of the index.
      scope.master_dictionary.clear();
      scope.master_index.clear();
    }
    std::string these;
    for (const auto& w : words) {
      KeywordEntry entry;
      entry.text = w;
      const SearchReport report = search_keyword(entry, scope);
      // Problems are added to the caller's text instead of stopping the search, so one call can
      // report several. The caller has to look at that text as well as at the hits.
      if (!report.failed_documents.empty()) problem += "a document could not be searched; ";
      these += w + ":";
      // A hit is written as document key and line, so equal texts mean the same places in the same
      // documents and in the same order.
      for (const Hit& h : entry.hit_list) these += " " + std::to_string(h.document_key) + "/" + std::to_string(h.line);
      these += "\n";
    }
    if (use_index) {
      all = these;
    } else if (these != all) {
      problem += "index-assisted search differs from the text search; ";
    }
  }
  return all;
}

// The master index as sets of items per word, read as the searches read it.
std::map<std::string, std::set<std::pair<int, int>>> index_items(const fs::path& dir) {
  // The reader works through these two files, so they are declared before it and outlive it.
  RecordFile dic, dix;
  const MasterIndexHeader header = open_master_index(dic, dix, dir, case_id);
  MasterIndexReader reader(dic, dix, header);
  std::map<std::string, std::set<std::pair<int, int>>> items;
  reader.for_each_entry(reader.all_blocks(), [&](std::string_view word, double first) {
    // Sets drop the order of the items and any repeats. Two indexes therefore count as equal when
    // they hold the same items, even if their files are laid out differently.
    for (const auto& p : reader.postings(first)) items[std::string(word)].insert({p.serial, p.word_number});
    return true;
  });
  return items;
}

std::vector<std::string> listing(const fs::path& dir) {
  RecordFile file(dir / (std::string(case_id) + ".CAS"), case_layout::record_length, RecordFile::Mode::input);
  return document_listing(file);
}

// Volumes are compared by their exported text, not by the bytes of their files, so a difference
// counts only if the export shows it.
std::string exported(const fs::path& dir, const std::string& name) {
  std::ostringstream out;
  importer::export_document(dir / name, 1, out);
  return out.str();
}

// The numbers are those that transcript() adds to its words, seed % 3 + w, which run from 0 to 5.
const std::vector<std::string> searched_words = {"contract0", "apple1", "harbor2", "ledger*", "vessel1"};

// ADAMS is indexed (confirmed); eleven more documents are in the case, not yet indexed.
TEST(CrashSweep, TheIndexingRun) {
  // The model is built once and then left alone; faults strike the work folder, which is copied
  // from it again each time.
  Folder model("index-model"), work("index");
  const std::vector<std::string> others = {"BROWN", "CLARK", "DAVIS", "EVANS", "FROST", "GRANT",
                                           "HAYES", "IRWIN", "JONES", "KELLY", "LEWIS"};
  importer::import_transcript_text(transcript(2, 1), model.path(), "ADAMS", 1, options_for("ADAMS"));
  // The eleven documents take seeds 2 to 12 and have one or two pages in turn, so their texts
  // differ from each other and from ADAMS, which has seed 1.
  for (std::size_t i = 0; i < others.size(); ++i)
    importer::import_transcript_text(transcript(1 + static_cast<int>(i % 2), 2 + static_cast<int>(i)), model.path(),
                                     others[i], 1, options_for(others[i]));
  ASSERT_EQ(establish_case(model.path(), case_id, "SMITH V. JONES").outcome, EstablishOutcome::created);
  ASSERT_EQ(add_document_to_case(model.path(), case_id, "ADAMS", 1).outcome, AddOutcome::added);
  // The index is built while ADAMS is the only document in the case. This order makes its items
  // the confirmed ones; adding the others first would index them as well.
  ASSERT_EQ(index_case(model.path(), case_id).error_code, 0);
  for (const auto& name : others)
    ASSERT_EQ(add_document_to_case(model.path(), case_id, name, 1).outcome, AddOutcome::added);

  std::string problem;
  // Indexing may change how a hit is found but not which hits there are, so this one text is the
  // measure before the run, after a fault and after the re-run.
  const std::string hits = search_results(model.path(), searched_words, problem);
  ASSERT_EQ(problem, "");
  const auto items_before = index_items(model.path());
  Folder clean("index-clean");
  copy_folder(model.path(), clean.path());
  // An undisturbed run on a copy gives the index and the listing that each re-run has to reach.
  ASSERT_EQ(index_case(clean.path(), case_id).indexed, static_cast<int>(others.size()));
  const auto items_after = index_items(clean.path());
  const auto listing_after = listing(clean.path());

  // The four parts belong together: prepare sets up the state before the fault, operation is the
  // work that gets interrupted, check_state looks at what the fault left, and rerun_and_check does
  // the work again and looks at the end. The two checks return an empty text when nothing is wrong
  // and otherwise a list of what they found.
  CrashSweep sweep;
  sweep.prepare = [&] { copy_folder(model.path(), work.path()); };
  sweep.operation = [&] { index_case(work.path(), case_id); };
  sweep.check_state = [&]() -> std::string {
    std::string p;
    // Searches right after the fault, with no re-run, find what they found before.
    if (search_results(work.path(), searched_words, p) != hits) p += "searches differ; ";
    // The test is whether the old items are contained, not whether the sets are equal, because an
    // interrupted run may already have added items of the other documents.
    const auto items = index_items(work.path());
    // ADAMS's items (serial 1) are all still in the index.
    for (const auto& [word, set] : items_before)
      for (const auto& item : set)
        if (!items.count(word) || !items.at(word).count(item)) p += "lost an item of " + word + "; ";
    if (listing(work.path())[0].find('*') != std::string::npos) p += "ADAMS lost its indexed flag; ";
    return p;
  };
  sweep.rerun_and_check = [&]() -> std::string {
    const IndexingRunResult r = index_case(work.path(), case_id);
    remove_temporaries(work.path());
    std::string p;
    if (r.error_code != 0) p += "the re-run failed with code " + std::to_string(r.error_code) + "; ";
    if (index_items(work.path()) != items_after) p += "the index differs from a clean run's; ";
    if (listing(work.path()) != listing_after) p += "the listing differs; ";
    std::string q;
    if (search_results(work.path(), searched_words, q) != hits) p += "searches differ after the re-run; ";
    return p + q;
  };
  const auto count = run_crash_sweep("indexing run (11 documents)", sweep);
  // A sweep that met no calls to disturb would pass without testing anything, so a lower bound is
  // set on their number.
  EXPECT_GT(count.calls, 10);
  EXPECT_EQ(count.needed_more, 0);
}

// IDXPURGE of an indexed case: searches find the same throughout, and a purge or an indexing
// run after the fault ends as they do on a clean purge.
TEST(CrashSweep, APurgeOfTheMasterIndex) {
  Folder model("purge-model"), work("purge");
  importer::import_transcript_text(transcript(2, 1), model.path(), "ADAMS", 1, options_for("ADAMS"));
  importer::import_transcript_text(transcript(2, 2), model.path(), "BROWN", 1, options_for("BROWN"));
  ASSERT_EQ(establish_case(model.path(), case_id, "SMITH V. JONES").outcome, EstablishOutcome::created);
  ASSERT_EQ(add_document_to_case(model.path(), case_id, "ADAMS", 1).outcome, AddOutcome::added);
  ASSERT_EQ(add_document_to_case(model.path(), case_id, "BROWN", 1).outcome, AddOutcome::added);
  ASSERT_EQ(index_case(model.path(), case_id).indexed, 2);
  std::string problem;
  const std::string hits = search_results(model.path(), searched_words, problem);
  ASSERT_EQ(problem, "");
  // The index before the purge; an indexing run after the purge has to bring back these same
  // items.
  const auto items_indexed = index_items(model.path());
  Folder clean("purge-clean");
  copy_folder(model.path(), clean.path());
  ASSERT_TRUE(purge_master_index(clean.path(), case_id));
  const auto listing_purged = listing(clean.path());
  // The raw files are kept here, not just the items, because a second purge has to leave the very
  // same bytes as a clean one.
  const std::string dix_purged = read_file(clean / "CASE.DIX"), dic_purged = read_file(clean / "CASE.DIC");

  // The same faults are gone through twice, once with a purge as the next step and once with an
  // indexing run, since a user may do either after a crash.
  for (const bool rerun_is_index : {false, true}) {
    CrashSweep sweep;
    sweep.prepare = [&] { copy_folder(model.path(), work.path()); };
    sweep.operation = [&] { purge_master_index(work.path(), case_id); };
    sweep.check_state = [&]() -> std::string {
      std::string p;
      if (search_results(work.path(), searched_words, p) != hits) p += "searches differ; ";
      // The result is dropped on purpose: at this point the index may be full or purged, and what
      // counts is that it can be read without an error.
      index_items(work.path());
      return p;
    };
    sweep.rerun_and_check = [&]() -> std::string {
      std::string p;
      if (rerun_is_index) {
        // The indexing run on what the purge left: every document is in the index again.
        if (index_case(work.path(), case_id).error_code != 0) p += "the indexing run failed; ";
        if (index_items(work.path()) != items_indexed) p += "the index differs from the one purged; ";
      } else {
        // The purge must also be accepted when the interrupted one had already finished its work,
        // so false is a problem at each fault point.
        if (!purge_master_index(work.path(), case_id)) p += "the purge was refused; ";
        if (listing(work.path()) != listing_purged) p += "flags differ from a clean purge; ";
        if (read_file(work / "CASE.DIX") != dix_purged || read_file(work / "CASE.DIC") != dic_purged)
          p += "the index files differ from a clean purge's; ";
      }
      remove_temporaries(work.path());
      std::string q;
      if (search_results(work.path(), searched_words, q) != hits) p += "searches differ after the re-run; ";
      return p + q;
    };
    const auto count =
        run_crash_sweep(rerun_is_index ? "IDXPURGE, then the indexing run" : "IDXPURGE, then IDXPURGE", sweep);
    EXPECT_GE(count.calls, 5);
    EXPECT_EQ(count.needed_more, 0);
  }
}

// A new volume beside one imported before; then the same volume converted again with
// --replace, which keeps its annotations.
TEST(CrashSweep, AnImportAndAReplace) {
  Folder model("import-model"), work("import");
  importer::import_transcript_text(transcript(2, 1), model.path(), "ADAMS", 1, options_for("ADAMS"));
  {
    // The braces end the document's life before the folder is copied, so the model is not copied
    // while the document is still open.
    Document doc = Document::open(model / "ADAMS", 1);
    ASSERT_EQ(add_line_annotation(doc.annotation_file(), doc.text_file(), doc.header().x, 2, AnnotationType::note,
                                  "kept note"),
              AnnotationOutcome::done);
  }
  const std::string adams = exported(model.path(), "ADAMS");
  Folder clean("import-clean");
  copy_folder(model.path(), clean.path());
  // BROWN goes into a copy, so the model still lacks it and each fault strikes a first import.
  importer::import_transcript_text(transcript(3, 2), clean.path(), "BROWN", 1, options_for("BROWN"));
  const std::string brown = exported(clean.path(), "BROWN");

  // Reads the note back through a newly opened document, so the answer comes from the files and
  // not from anything held in memory.
  auto note_kept = [&](const fs::path& dir) {
    Document doc = Document::open(dir / "ADAMS", 1);
    return doc.annotation_file().find_annotation(stored_line(2), AnnotationType::note).text == "kept note";
  };

  CrashSweep fresh;
  fresh.prepare = [&] { copy_folder(model.path(), work.path()); };
  fresh.operation = [&] {
    importer::import_transcript_text(transcript(3, 2), work.path(), "BROWN", 1, options_for("BROWN"));
  };
  fresh.check_state = [&]() -> std::string {
    std::string p;
    // The import of BROWN has no business with ADAMS, so text and note must be unchanged whatever
    // the fault.
    if (exported(work.path(), "ADAMS") != adams || !note_kept(work.path())) p += "ADAMS changed; ";
    // BROWN.X1 is taken as the sign that the volume is there. While it is missing a half-made
    // import is allowed; once it exists, the export must be complete.
    if (file_exists(work / "BROWN.X1") && exported(work.path(), "BROWN") != brown)
      p += "BROWN is there but not whole; ";
    return p;
  };
  fresh.rerun_and_check = [&]() -> std::string {
    // Without the replace option, the import is repeated only if the volume is not there yet.
    // Otherwise the interrupted import had already done its work and just the result is checked.
    if (!file_exists(work / "BROWN.X1"))
      importer::import_transcript_text(transcript(3, 2), work.path(), "BROWN", 1, options_for("BROWN"));
    remove_temporaries(work.path());
    return exported(work.path(), "BROWN") == brown ? "" : "BROWN differs from a clean import; ";
  };
  auto count = run_crash_sweep("import of a new volume", fresh);
  EXPECT_GT(count.calls, 8);
  EXPECT_EQ(count.needed_more, 0);

  importer::ImportOptions replace = options_for("ADAMS");
  replace.replace = true;
  Folder replaced("import-replaced");
  copy_folder(model.path(), replaced.path());
  // Three pages with seed 5 replace two pages with seed 1, so the old and the new export cannot be
  // mistaken for each other.
  importer::import_transcript_text(transcript(3, 5), replaced.path(), "ADAMS", 1, replace);
  const std::string adams_new = exported(replaced.path(), "ADAMS");

  // Four files cannot change their names in one step: a fault between two of the renames
  // leaves new files beside the old .X until the replace is run again. Those points are
  // counted apart; the annotations must never be lost, and the re-run must finish the volume.
  int mixed = 0;
  CrashSweep again;
  again.prepare = fresh.prepare;
  again.operation = [&] { importer::import_transcript_text(transcript(3, 5), work.path(), "ADAMS", 1, replace); };
  again.check_state = [&]() -> std::string {
    std::string p;
    const std::string now = exported(work.path(), "ADAMS");
    // A mixture is counted here and not reported as a problem. The lost annotation below is
    // reported, since running the replace again could not bring back a note that is gone.
    if (now != adams && now != adams_new) ++mixed;
    if (!note_kept(work.path())) p += "the annotation was lost; ";
    return p;
  };
  again.rerun_and_check = [&]() -> std::string {
    // No look at the files is needed first: with the replace option the import can be repeated
    // over an old, a new or a mixed volume.
    importer::import_transcript_text(transcript(3, 5), work.path(), "ADAMS", 1, replace);
    remove_temporaries(work.path());
    std::string p;
    if (exported(work.path(), "ADAMS") != adams_new) p += "ADAMS differs from a clean replace; ";
    if (!note_kept(work.path())) p += "the annotation was lost; ";
    return p;
  };
  count = run_crash_sweep("import --replace", again);
  // The count goes to the log and no check rests on it.
  std::printf("[ sweep    ]   %d points left a volume of old and new files until the re-run\n", mixed);
  EXPECT_GT(count.calls, 8);
  EXPECT_EQ(count.needed_more, 0);
}

TEST(CrashSweep, AnAnnotationAdd) {
  Folder model("note-model"), work("note");
  importer::import_transcript_text(transcript(2, 1), model.path(), "ADAMS", 1, options_for("ADAMS"));
  {
    Document doc = Document::open(model / "ADAMS", 1);
    ASSERT_EQ(
        add_line_annotation(doc.annotation_file(), doc.text_file(), doc.header().x, 2, AnnotationType::note, "kept"),
        AnnotationOutcome::done);
  }
  auto add_issue = [&] {
    Document doc = Document::open(work / "ADAMS", 1);
    return add_line_annotation(doc.annotation_file(), doc.text_file(), doc.header().x, 2, AnnotationType::issue,
                               "the issue");
  };
  auto flags_of_line_2 = [&] {
    Document doc = Document::open(work / "ADAMS", 1);
    for (const auto& l : doc.read_page(1).lines)
      if (l.start == LineStart::numbered && l.number == 2) return l.flags;
    return -1;
  };
  CrashSweep sweep;
  sweep.prepare = [&] { copy_folder(model.path(), work.path()); };
  sweep.operation = [&] { add_issue(); };
  sweep.check_state = [&]() -> std::string {
    Document doc = Document::open(work / "ADAMS", 1);
    std::string p;
    if (doc.annotation_file().find_annotation(stored_line(2), AnnotationType::note).text != "kept")
      p += "lost the note; ";
    const bool issue = doc.annotation_file().find_annotation(stored_line(2), AnnotationType::issue).found();
    // Bit 4 belongs to the note and bit 2 to the issue. A flag without its issue is let pass,
    // because an interrupted add may leave it; an issue without its flag is not.
    const int flags = flags_of_line_2();
    // The viewer shows every entry the reports and searches find.
    if ((flags & 4) == 0 || (issue && (flags & 2) == 0)) p += "an entry without its flag; ";
    return p;
  };
  sweep.rerun_and_check = [&]() -> std::string {
    // The outcome is not looked at, because after a late fault the issue may be there already.
    // What counts is the text and the flags read below.
    add_issue();
    Document doc = Document::open(work / "ADAMS", 1);
    std::string p;
    if (doc.annotation_file().find_annotation(stored_line(2), AnnotationType::issue).text != "the issue")
      p += "the issue is missing; ";
    // Note and issue together give 4 + 2 = 6. Another value means that a flag is missing or that
    // one too many was set.
    if (flags_of_line_2() != 6) p += "flags " + std::to_string(flags_of_line_2()) + " instead of 6; ";
    return p;
  };
  const auto count = run_crash_sweep("annotation add", sweep);
  EXPECT_GE(count.calls, 4);
  EXPECT_EQ(count.needed_more, 0);
}

// The other changes of the annotation file: each keeps the note on line 2 (unless it is the
// one deleted), leaves no entry whose line lacks its flag or marker, and is finished by doing
// it again.
TEST(CrashSweep, TheOtherAnnotationChanges) {
  Folder model("notes-model"), work("notes");
  importer::import_transcript_text(transcript(2, 1), model.path(), "ADAMS", 1, options_for("ADAMS"));
  {
    Document doc = Document::open(model / "ADAMS", 1);
    ASSERT_EQ(
        add_line_annotation(doc.annotation_file(), doc.text_file(), doc.header().x, 2, AnnotationType::note, "kept"),
        AnnotationOutcome::done);
  }
  struct Change {
    const char* name;
    std::function<void(Document&)> apply;
    bool note_stays;
  };
  const std::vector<Change> changes = {
      {"cross-reference add",
       [](Document& d) {
         add_line_annotation(d.annotation_file(), d.text_file(), d.header().x, 30, AnnotationType::cross_reference,
                             "see page 7");
       },
       true},
      {"page marker", [](Document& d) { set_page_marker(d.annotation_file(), d.text_file(), d.header().x, 2); }, true},
      {"note delete",
       [](Document& d) {
         delete_line_annotation(d.annotation_file(), d.text_file(), d.header().x, 2, AnnotationType::note);
       },
       false},
      {"note change",
       [](Document& d) {
         d.annotation_file().change_annotation(stored_line(2), AnnotationType::note,
                                               "a much longer note "
                                               "that needs more records");
       },
       true},
  };
  // The entries of the file and the marks of the text, as one text.
  auto state = [&] {
    // Types, pages and lines are gone through in a fixed order, so two states can be compared as
    // plain text. Lines without flags are left out, which keeps the message of a failed comparison
    // short.
    Document doc = Document::open(work / "ADAMS", 1);
    std::string s;
    for (const auto type :
         {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note, AnnotationType::marker})
      for (const auto& e : doc.annotation_file().list_annotations(type))
        s += std::to_string(e.stored_line) + " " + std::string(annotation_type_code(type)) + " " + e.text + "\n";
    for (int page = 1; page <= doc.header().page_count(); ++page) {
      const PageText text = doc.read_page(page);
      s += "page " + std::to_string(page) + (text.marked ? " marked" : "") + ":";
      for (const auto& l : text.lines)
        if (l.start == LineStart::numbered && l.flags != 0)
          s += " " + std::to_string(l.number) + "=" + std::to_string(l.flags);
      s += "\n";
    }
    return s;
  };
  for (const auto& change : changes) {
    // The clean result is made in the work folder itself. That is harmless because prepare copies
    // the model over it again.
    copy_folder(model.path(), work.path());
    {
      // The inner braces let go of the document before state() opens the same volume to read it.
      Document doc = Document::open(work / "ADAMS", 1);
      change.apply(doc);
    }
    const std::string clean = state();
    CrashSweep sweep;
    sweep.prepare = [&] { copy_folder(model.path(), work.path()); };
    sweep.operation = [&] {
      Document doc = Document::open(work / "ADAMS", 1);
      change.apply(doc);
    };
    sweep.check_state = [&]() -> std::string {
      Document doc = Document::open(work / "ADAMS", 1);
      const auto note = doc.annotation_file().find_annotation(stored_line(2), AnnotationType::note);
      if (change.note_stays && !note.found()) return "lost the note; ";
      for (const auto& e : doc.annotation_file().list_annotations(AnnotationType::cross_reference)) {
        const PageLine at = page_line_of(e.stored_line + 32000, doc.header().lines_per_page);
        for (const auto& l : doc.read_page(at.page_index).lines)
          if (l.start == LineStart::numbered && l.number == at.line && (l.flags & 1) == 0) return "a hidden entry; ";
      }
      return "";
    };
    sweep.rerun_and_check = [&]() -> std::string {
      {
        Document doc = Document::open(work / "ADAMS", 1);
        change.apply(doc);
      }
      remove_temporaries(work.path());
      const std::string now = state();
      // Both states go into the message, so a failure shows which entry or flag differs.
      return now == clean ? "" : "differs from a clean change:\n" + now + "instead of\n" + clean;
    };
    const auto count = run_crash_sweep(change.name, sweep);
    EXPECT_GE(count.calls, 2) << change.name;
    EXPECT_EQ(count.needed_more, 0) << change.name;
  }
}

// Establishing a case writes three new files and a record of VBTX.CTL: after any fault a
// second `case new` makes the case, or the case is already whole.
TEST(CrashSweep, EstablishingACase) {
  Folder work("new");
  Folder clean("new-clean");
  ASSERT_EQ(establish_case(clean.path(), case_id, "SMITH V. JONES").outcome, EstablishOutcome::created);
  const auto files_after = [](const fs::path& dir) {
    std::string all;
    // The three files are joined in a fixed order and compared byte for byte. VBTX.CTL is not part
    // of this comparison.
    for (const char* name : {"CASE.CAS", "CASE.DIC", "CASE.DIX"}) all += read_file(dir / name);
    return all;
  };
  const std::string clean_files = files_after(clean.path());
  CrashSweep sweep;
  sweep.prepare = [&] {
    // There is no model to copy here: the operation starts from an empty folder.
    fs::remove_all(work.path());
    fs::create_directories(work.path());
  };
  sweep.operation = [&] { establish_case(work.path(), case_id, "SMITH V. JONES"); };
  // Nothing is asked of the state right after the fault, since a half-made case is allowed there.
  // The second attempt decides.
  sweep.check_state = [] { return std::string(); };
  sweep.rerun_and_check = [&]() -> std::string {
    const EstablishResult r = establish_case(work.path(), case_id, "SMITH V. JONES");
    remove_temporaries(work.path());
    if (r.outcome == EstablishOutcome::created) return "";
    // A refusal is accepted if the files equal those of a clean run, which means that the first
    // attempt had finished. A file that cannot be read throws, and the empty handler lets that
    // fall through to the message below.
    try {
      if (files_after(work.path()) == clean_files) return "";
    } catch (const RunTimeError&) {
    }
    return "refused (" + r.message + ") beside a case that is not whole; ";
  };
  const auto count = run_crash_sweep("case new", sweep);
  EXPECT_GE(count.calls, 5);
  EXPECT_EQ(count.needed_more, 0);
}

// ADAMS sorts before the two documents of the case, so the add moves their records.
TEST(CrashSweep, ACaseAdd) {
  Folder model("add-model"), work("add");
  importer::import_transcript_text(transcript(1, 1), model.path(), "ADAMS", 1, options_for("ADAMS"));
  importer::import_transcript_text(transcript(1, 2), model.path(), "BROWN", 1, options_for("BROWN"));
  importer::import_transcript_text(transcript(1, 3), model.path(), "CLARK", 1, options_for("CLARK"));
  ASSERT_EQ(establish_case(model.path(), case_id, "SMITH V. JONES").outcome, EstablishOutcome::created);
  // Adding BROWN and CLARK first leaves ADAMS to be put in front of them, which is what makes the
  // add move records.
  ASSERT_EQ(add_document_to_case(model.path(), case_id, "BROWN", 1).outcome, AddOutcome::added);
  ASSERT_EQ(add_document_to_case(model.path(), case_id, "CLARK", 1).outcome, AddOutcome::added);
  Folder clean("add-clean");
  copy_folder(model.path(), clean.path());
  ASSERT_EQ(add_document_to_case(clean.path(), case_id, "ADAMS", 1).outcome, AddOutcome::added);
  const auto listing_after = listing(clean.path());

  // A document line without its number, which changes with every add.
  auto listed = [](const std::vector<std::string>& lines) {
    std::set<std::string> names;
    // The first six characters hold the number. Without this cut BROWN would look like a different
    // document once ADAMS has pushed it down. The set also drops a line that occurs twice.
    for (const auto& l : lines) names.insert(l.substr(6));
    return names;
  };
  CrashSweep sweep;
  sweep.prepare = [&] { copy_folder(model.path(), work.path()); };
  sweep.operation = [&] { add_document_to_case(work.path(), case_id, "ADAMS", 1); };
  sweep.check_state = [&]() -> std::string {
    std::string problem;
    // Only the problems are used. The hits themselves are not compared, because they depend on
    // whether ADAMS is in the case yet.
    search_results(work.path(), searched_words, problem);
    const auto now = listed(listing(work.path()));
    // ADAMS may be missing, since the add may not have got that far; BROWN and CLARK may not.
    for (const auto& line : listed(listing_after))
      if (!now.count(line) && line.find("ADAMS") == std::string::npos) problem += "lost " + line + "; ";
    // The reverse check: a record caught halfway through its move would show as a line that the
    // clean listing lacks. A document listed twice passes here and has to be put right by the
    // re-run.
    for (const auto& line : now)
      if (!listed(listing_after).count(line)) problem += "a document line that is none of the three: " + line + "; ";
    return problem;
  };
  sweep.rerun_and_check = [&]() -> std::string {
    const AddResult r = add_document_to_case(work.path(), case_id, "ADAMS", 1);
    remove_temporaries(work.path());
    // A duplicate is as good as an add, since it means that the interrupted run had already
    // entered ADAMS. Other outcomes are reported with their message.
    if (r.outcome != AddOutcome::added && r.outcome != AddOutcome::duplicate)
      return "the re-run was refused: " + r.message;
    // A removal mends a document left twice as well; the listing must be a clean add's.
    return listing(work.path()) == listing_after ? "" : "the listing differs from a clean add; ";
  };
  const auto count = run_crash_sweep("case add (moves two records)", sweep);
  EXPECT_GE(count.calls, 6);
  EXPECT_EQ(count.needed_more, 0);
}

}  // namespace
}  // namespace vbtx
