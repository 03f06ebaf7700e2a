// Seeded mutation test of every file reader of the suite: small valid files of each format
// (taken from a demo installation) get bytes flipped, cut off or added by a fixed-seed
// generator, and every reader, the search and the indexer then run over them. Each must end
// normally or with its documented error (a RunTimeError, or the exception a command turns into
// a message); none may crash, hang, or write into a file other than those it owns.
//
// VBTX_MUTATION_ROUNDS sets the number of rounds per format (default 60).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "casesetup/case_setup.h"
#include "filescan/bx_list.h"
#include "filescan/filescan.h"
#include "importer/demo_installation.h"
#include "importer/document_export.h"
#include "importer/transcript_parser.h"
#include "importer/volume_import.h"
#include "indexer/indexer.h"
#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "selection/selection_file.h"
#include "setup/control_file.h"
#include "viewer/annotation_file.h"
#include "viewer/dictionary.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list_file.h"
#include "viewer/search.h"
#include "viewer/search_scope.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Base name of the demo case's own files. The tests below also spell these out as HALVORSN.CAS,
// HALVORSN.DIC and HALVORSN.DIX, so both must change together.
const char* const case_id = "HALVORSN";

// atoi gives 0 for text that is not a number, so such a value, like zero or a negative one, still
// runs one round.
int rounds() {
  if (const char* v = std::getenv("VBTX_MUTATION_ROUNDS")) return std::max(1, std::atoi(v));
  return 60;
}

// Reads through the stream buffer, so no byte is skipped or translated. A file that cannot be
// opened comes back as empty, just like a file of no bytes.
Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncation matters here: without it a damaged copy shorter than the previous round's would keep
// the tail of that one.
void write_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One damaged copy of a valid file: a few bytes changed, 16-bit fields set to values that
// break bounds, the file cut short or extended.
class Mutator {
 public:
  // The generator runs on from round to round, so a failing round 17 can be repeated only by
  // running rounds 0 to 16 before it, with the same seed and the same original file.
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  // Works on its own copy, so the caller's original stays valid for the next round. The one to
  // four operations act on each other's results: a file emptied by the first can be extended again
  // by the second.
  Bytes mutate(Bytes b) {
    const int operations = pick(1, 4);
    for (int i = 0; i < operations; ++i) {
      // The draw runs from 0 to 6. The value 5 has no case of its own and reaches the default
      // branch.
      switch (pick(0, 6)) {
        case 0:  // random bytes
          // An earlier operation may have left nothing. index() would then ask for a number
          // between 0 and -1, a range the distribution does not allow, hence the size test in each
          // branch that uses it.
          if (!b.empty())
            for (int n = pick(1, 8); n > 0; --n) b[index(b)] = static_cast<std::uint8_t>(pick(0, 255));
          break;
        case 1:  // a bit flipped
          if (!b.empty()) b[index(b)] ^= static_cast<std::uint8_t>(1u << pick(0, 7));
          break;
        case 2: {  // a 16-bit field set to a value at or beyond a bound
          static constexpr int values[] = {0,   1,   -1,  2,    59,    60,     61,     127,    128,   255, 430,
                                           431, 500, 501, 4096, 32767, -32768, -32000, -31999, 32000, -2};
          if (b.size() >= 2) {
            // Rounds down to an even offset so that a whole aligned field is replaced. In a file
            // of 5 bytes, index 4 would put the second byte outside, so the field moves back to
            // offset 3.
            std::size_t at = index(b) & ~std::size_t{1};
            if (at + 1 >= b.size()) at = b.size() - 2;
            // The conversion keeps the two's complement bits, which are then stored low byte
            // first: -31999 becomes 33537, or 0x8301, and is written as 01 83.
            auto v = static_cast<std::uint16_t>(values[pick(0, std::size(values) - 1)]);
            b[at] = static_cast<std::uint8_t>(v & 0xFF);
            b[at + 1] = static_cast<std::uint8_t>(v >> 8);
          }
          break;
        }
        case 6: {  // a record number coded as a real (4 bytes, Microsoft Binary Format), of any size
          if (b.size() >= 4) {
            // Same scheme with 4-byte alignment. In a file of 10 bytes, index 9 rounds down to 8,
            // which leaves too little room for four bytes, so the value goes to offset 6.
            std::size_t at = index(b) & ~std::size_t{3};
            if (at + 3 >= b.size()) at = b.size() - 4;
            static constexpr double values[] = {0, 1, 2, 3, 60, 129, 4096, 65536, 1.0e6, 16777215, -1, 0.5};
            put_single(&b[at], values[pick(0, std::size(values) - 1)]);
          }
          break;
        }
        case 3:  // cut short
          // One time in four nothing is left. Otherwise the new length is a valid index of the old
          // contents, so at least one byte is lost.
          if (!b.empty()) b.resize(pick(0, 3) == 0 ? 0 : index(b));
          break;
        case 4:  // extended
          for (int n = pick(1, 600); n > 0; --n) b.push_back(static_cast<std::uint8_t>(pick(0, 255)));
          break;
        default: {  // a run of bytes copied over another place of the file (a foreign record)
          if (b.size() >= 4) {
            std::size_t from = index(b), to = index(b);
            // The run is limited by what remains after both places. With 100 bytes, from 90, to 20
            // and a drawn length of 64, it is min(64, 10, 80) = 10 bytes. The size of the file
            // stays the same.
            std::size_t n =
                std::min<std::size_t>({static_cast<std::size_t>(pick(1, 64)), b.size() - from, b.size() - to});
            std::copy_n(b.begin() + static_cast<long>(from), n, b.begin() + static_cast<long>(to));
          }
        }
      }
    }
    return b;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Takes bounds computed from size(), which are unsigned, and brings them back to int for the
  // distribution.
  int pick(int lo, std::size_t hi) { return pick(lo, static_cast<int>(hi)); }
  // The contents must not be empty; callers test this first.
  std::size_t index(const Bytes& b) { return static_cast<std::size_t>(pick(0, b.size() - 1)); }
  std::mt19937 rng_;
};

// Ends the process when a round does not finish: a reader that loops is a fault.
class Watchdog {
 public:
  // The 60 seconds cover the whole exercise of one round, not each reader. SIGALRM is left at its
  // default action, which ends the process at once: destructors do not run, so the temporary
  // directories stay behind. A process has only one alarm, so two of these objects must not
  // overlap.
  Watchdog() { alarm(60); }
  ~Watchdog() { alarm(0); }
};

// A ready installation (the demo case, indexed), with annotations of every kind in one
// document, a keyword list file, a file listing and a transcript text.
class Installation {
 public:
  // Built at the first call and then shared by the tests of this process, because making and
  // indexing the demo case once is enough. Callers get it const and work on copies of its files.
  static const Installation& get() {
    static Installation installation;
    return installation;
  }

  fs::path template_directory;
  // The reference image of the installation: run_rounds fills the working directory from it,
  // compares against it and restores from it.
  std::map<std::string, Bytes> files;  // name -> contents

  ~Installation() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(template_directory, ignored);
  }

 private:
  Installation() {
    // The process number keeps test programs running at the same time apart. Removing the
    // directory first clears what an earlier process with the same number may have left.
    template_directory = fs::temp_directory_path() / ("vbtx_mutation_" + std::to_string(getpid()));
    fs::remove_all(template_directory);
    importer::make_demo_installation(template_directory);
    {
      // The inner block ends the document's life before the directory is read into memory at the
      // end of this constructor.
      Document d = Document::open(template_directory / "HEARING", 1);
      const XHeader& x = d.header().x;
      add_line_annotation(d.annotation_file(), d.text_file(), x, 3, AnnotationType::note, "first\r\nsecond objection");
      add_line_annotation(d.annotation_file(), d.text_file(), x, 5, AnnotationType::issue, "damages");
      add_line_annotation(d.annotation_file(), d.text_file(), x, 5, AnnotationType::cross_reference, "see page 12");
      add_line_annotation(d.annotation_file(), d.text_file(), x, 9, AnnotationType::note, "a note to delete");
      delete_line_annotation(d.annotation_file(), d.text_file(), x, 9, AnnotationType::note);
      set_page_marker(d.annotation_file(), d.text_file(), x, 2);
    }
    write_keyword_list_file(template_directory / "TEST.KWL",
                            {{"court", "sign* <signal>", "*tion", "objection^3^court", "\\n\\i\\x\\m damag*",
                              "exhibit 1*", "a_b c+d", "motion court"}});
    std::vector<FileEntry> entries = {{"ACKERLY.X1", 12000, pack_dos_date(2024, 4, 9), pack_dos_time(10, 2, 4)},
                                      {"HEARING.X1", 9000, pack_dos_date(2024, 5, 20), pack_dos_time(9, 0, 0)},
                                      {"PELLNGTN.X2", 11000, pack_dos_date(2024, 3, 5), pack_dos_time(23, 59, 58)}};
    std::string listing = format_listing(entries);
    write_bytes(template_directory / "BX.LST", Bytes(listing.begin(), listing.end()));
    std::string transcript =
        "Smith - Direct\nPage 7\n1 Q. Good morning, Mr. Smith.\n2 A. Good morning.\nl Q. Exhibit 12?\n"
        "4 A. Yes \xE2\x80\x94 that\xE2\x80\x99s it, Acme Inc., in 2O19.\n5\n   wrapped text\n1 6 Q. And?\n"
        "Jane Roe, CSR\n\fPage 9\n1 THE COURT: Sustained. 10:02:15\n2 O. Next?\n";
    write_bytes(template_directory / "TRANSCR.TXT", Bytes(transcript.begin(), transcript.end()));
    // Must come last: a file added to the template after this loop would be absent from the image
    // and so would never reach the working copy.
    for (const auto& e : fs::directory_iterator(template_directory))
      if (e.is_regular_file()) files[e.path().filename().string()] = read_bytes(e.path());
  }
};

// Everything a reader is allowed to run into with a damaged file.
template <class Run>
void expect_no_fault(const std::string& what, Run&& run) {
  // A documented error ends only this run, and the caller goes on with its next step. Nested calls
  // use this: an error on one page does not keep the following pages from being read.
  try {
    run();
  } catch (const RunTimeError&) {
  } catch (const importer::TranscriptRefused&) {
  } catch (const NoSuchDocument&) {
  } catch (const std::exception& e) {
    // Standard exceptions such as std::out_of_range or std::bad_alloc land here and count as
    // failures, since they mean that a damaged value got past the reader's own checks. The failure
    // is not fatal, so the remaining steps still run.
    ADD_FAILURE() << what << ": unexpected " << typeid(e).name() << ": " << e.what();
  }
}

// Searches the keyword texts over the case with the master index on and off.
void search_case(const fs::path& dir, const std::vector<std::string>& expressions) {
  for (bool use_index : {true, false}) {
    expect_no_fault("case_search_scope", [&] {
      SearchScope scope = case_search_scope(dir, case_id);
      // With both paths empty the scope names no master index, which is how the second pass
      // searches without it. The scope is built anew for each pass, so the first one keeps its
      // paths.
      if (!use_index) scope.master_dictionary.clear(), scope.master_index.clear();
      for (const std::string& text : expressions) {
        KeywordEntry entry;
        entry.text = text;
        expect_no_fault("search " + text, [&] { search_keyword(entry, scope); });
        // The entry lives outside the guarded call, so the limit is checked even when the search
        // was broken off by an error.
        EXPECT_LE(entry.hit_count(), max_hits);
      }
    });
  }
}

const std::vector<std::string> standard_searches = {
    "court",         "sign*",      "*tion",        "*ect*",        "objection^3^court", "\\n\\i\\x\\m damag*",
    "\\-t\\n first", "exhibit 1*", "motion court", "a+b+court <a>"};

void read_document(const fs::path& dir, const std::string& base, int volume) {
  expect_no_fault("document", [&] {
    Document d = Document::open(dir / base, volume);
    const DocumentHeader& h = d.header();
    // A damaged header can claim any number of pages. The limit of 600 keeps the loop within the
    // watchdog's time, and the long counter matches the type of that limit.
    for (long page = 1; page <= std::min<long>(h.page_count(), 600); ++page)
      expect_no_fault("page", [&] { d.read_page(static_cast<int>(page)); });
    const Dictionary& dict = d.dictionary();
    // Goes two numbers past the claimed count to ask for words that do not exist, but not beyond
    // 2000. print_word stands outside the inner guard, so a file error from it ends the reading of
    // this document.
    for (int v = 1; v <= std::min(dict.word_count() + 2, 2000); ++v) {
      dict.print_word(v, 5);
      expect_no_fault("occurrences", [&] { d.read_occurrences(v); });
    }
    for (int i = 1; i <= std::min(dict.alphabetical_count() + 2, 2000); ++i) dict.read_alphabetical_word(i);
    for (AnnotationType t :
         {AnnotationType::note, AnnotationType::issue, AnnotationType::cross_reference, AnnotationType::marker})
      expect_no_fault("annotations", [&] { d.annotation_file().list_annotations(t); });
    for (int g : {1, 3, 5, 9, 40})
      expect_no_fault("line annotations", [&] { d.annotation_file().line_annotations(stored_line(g)); });
  });
}

void change_annotations(const fs::path& dir) {
  expect_no_fault("annotation change", [&] {
    Document d = Document::open(dir / "HEARING", 1);
    const XHeader& x = d.header().x;
    add_line_annotation(d.annotation_file(), d.text_file(), x, 7, AnnotationType::note, "a new note");
    add_line_annotation(d.annotation_file(), d.text_file(), x, 3, AnnotationType::note, "changed");
    delete_line_annotation(d.annotation_file(), d.text_file(), x, 5, AnnotationType::issue);
    d.annotation_file().change_annotation(stored_line(5), AnnotationType::cross_reference, "see page 13");
    set_page_marker(d.annotation_file(), d.text_file(), x, 3);
    clear_page_marker(d.annotation_file(), d.text_file(), x, 2);
  });
}

// Runs `exercise` over `rounds()` damaged copies of `target` in a working copy of the
// installation and checks that no file outside `may_change` was touched and that no file grew
// beyond a bound.
void run_rounds(const std::string& target, std::uint32_t seed, const std::set<std::string>& may_change,
                const std::function<void(const fs::path&)>& exercise) {
  const Installation& inst = Installation::get();
  fs::path dir = inst.template_directory.parent_path() /
                 ("vbtx_mutation_work_" + std::to_string(getpid()) + "_" + std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : inst.files) write_bytes(dir / name, bytes);
  Mutator mutator(seed);
  // at() throws when the target is not in the image, so a misspelt name fails the test instead of
  // damaging a file that nobody reads.
  const Bytes& original = inst.files.at(target);
  for (int round = 0; round < rounds(); ++round) {
    SCOPED_TRACE(target + " round " + std::to_string(round));
    Bytes damaged = mutator.mutate(original);
    write_bytes(dir / target, damaged);
    {
      // The block limits the alarm to the exercise; the comparison of files below is not timed.
      Watchdog watchdog;
      exercise(dir);
    }
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      auto it = inst.files.find(name);
      // A new name is a failure even if may_change lists it. The file is removed so that it cannot
      // influence a later round.
      if (it == inst.files.end()) {
        ADD_FAILURE() << "file " << name << " appeared";
        fs::remove(e.path());
        continue;
      }
      const Bytes now = read_bytes(e.path());
      // The target is compared with the damaged bytes this round began with, the other files with
      // their valid contents.
      const Bytes& before = name == target ? damaged : it->second;
      if (now != before) {
        if (!may_change.count(name)) ADD_FAILURE() << name << " was written";
        // Measured from the larger of the two sizes, because a file that was cut short may
        // properly be built up again. A target of 9000 bytes cut to nothing may reach 9000 +
        // 262144 = 271144 bytes.
        EXPECT_LE(now.size(), std::max(before.size(), it->second.size()) + 256 * 1024) << name << " grew";
      }
      // Permitted changes are undone too, so each round starts with one damaged file among valid
      // ones. The target needs no restoring, as the next round overwrites it.
      if (name != target && now != it->second) write_bytes(e.path(), it->second);
    }
    // A removed file does not show up in the directory loop above, so the image is walked as well.
    for (const auto& [name, bytes] : inst.files)
      if (!fs::exists(dir / name)) {
        if (!may_change.count(name)) ADD_FAILURE() << name << " was removed";
        write_bytes(dir / name, bytes);
      }
    // HasFailure covers the whole test, not just this call: when a test calls run_rounds twice and
    // the first call fails, the second stops after a single round.
    if (::testing::Test::HasFailure()) break;  // one report of a fault is enough
  }
  fs::remove_all(dir);
}

struct DocumentFileCase {
  const char* file;
  std::set<std::string> may_change;  // besides the file itself
};

class DamagedDocumentFile : public ::testing::TestWithParam<DocumentFileCase> {};

TEST_P(DamagedDocumentFile, ReadersSearchAndIndexerEndNormallyOrWithAFileError) {
  const DocumentFileCase& c = GetParam();
  std::set<std::string> may_change = c.may_change;
  // The case table leaves out the damaged file itself, which these exercises may also write.
  may_change.insert(c.file);
  // Seeding from the file name gives each format its own sequence of damage. The value of
  // std::hash depends on the standard library in use.
  run_rounds(c.file, static_cast<std::uint32_t>(std::hash<std::string>{}(c.file)), may_change,
             [&](const fs::path& dir) {
               // Reading and searching come first so that they meet the damaged bytes as they are;
               // the two steps after them may rewrite files.
               read_document(dir, "HEARING", 1);
               search_case(dir, standard_searches);
               change_annotations(dir);
               expect_no_fault("indexer", [&] {
                 // The merge reports through its return code, so besides the exceptions the code
                 // must lie within the known range from 0 to indexer_error::last.
                 int code = merge_document(dir / (std::string(case_id) + ".DIC"), dir / "HEARING.D1", 99);
                 EXPECT_GE(code, 0);
                 EXPECT_LE(code, indexer_error::last);
               });
             });
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DamagedDocumentFile,
    ::testing::Values(DocumentFileCase{"HEARING.X1", {"HEARING.T1", "HEARING.E1", "HALVORSN.DIC", "HALVORSN.DIX"}},
                      DocumentFileCase{"HEARING.T1", {"HEARING.E1", "HALVORSN.DIC", "HALVORSN.DIX"}},
                      DocumentFileCase{"HEARING.D1", {"HEARING.T1", "HEARING.E1", "HALVORSN.DIC", "HALVORSN.DIX"}},
                      DocumentFileCase{"HEARING.E1", {"HEARING.T1", "HALVORSN.DIC", "HALVORSN.DIX"}}),
    [](const auto& info) {
      std::string name = info.param.file;
      // Takes the letter before the final digit: "HEARING.X1" has 10 characters, so substr(8, 1)
      // gives "X". These suffixes must differ, because GoogleTest requires unique test names.
      return name.substr(name.size() - 2, 1);
    });

TEST(DamagedCaseFile, ReadersListingSearchAndIndexingRunEndNormallyOrWithAFileError) {
  run_rounds("HALVORSN.CAS", 11, {"HALVORSN.CAS", "HALVORSN.DIC", "HALVORSN.DIX"}, [](const fs::path& dir) {
    expect_no_fault("case file", [&] {
      RecordFile file(dir / "HALVORSN.CAS", case_layout::record_length, RecordFile::Mode::input);
      CaseHeader header = read_case_header(file);
      // Asks for up to two records beyond the claimed count, with 300 as the limit against a
      // damaged one. The read_document called here takes the open case file and a number; it is
      // not the helper above.
      for (int n = 1; n <= std::min(header.document_count() + 2, 300); ++n)
        expect_no_fault("document record", [&] { read_document(file, n); });
      document_listing(file);
    });
    search_case(dir, {"court", "sign*"});
    // Runs last because it may rewrite the case file and the master index, which the steps before
    // it should find as damaged.
    expect_no_fault("indexing run", [&] { index_case(dir, case_id); });
  });
}

TEST(DamagedMasterIndex, ReaderSearchAndIndexerEndNormallyOrWithAFileError) {
  for (const char* target : {"HALVORSN.DIC", "HALVORSN.DIX"}) {
    run_rounds(target, target[10] == 'C' ? 21 : 22, {"HALVORSN.DIC", "HALVORSN.DIX", "HALVORSN.CAS"},
               [](const fs::path& dir) {
                 expect_no_fault("master index", [&] {
                   RecordFile dic, dix;
                   MasterIndexHeader header = open_master_index(dic, dix, dir, case_id);
                   MasterIndexReader reader(dic, dix, header);
                   reader.for_each_entry(reader.all_blocks(), [&](std::string_view, double first) {
                     // Guarded separately, so that a damaged list of postings ends only its own
                     // entry and the walk through the index goes on.
                     expect_no_fault("postings", [&] { reader.postings(first); });
                     return true;
                   });
                   for (const char* word : {"court", "objection", "zzz", "exhibit 12"})
                     expect_no_fault("find", [&] {
                       if (auto first = reader.find_word(word)) reader.postings(*first);
                     });
                 });
                 search_case(dir, standard_searches);
                 expect_no_fault("indexer", [&] {
                   int code = merge_document(dir / "HALVORSN.DIC", dir / "HEARING.D1", 99);
                   EXPECT_GE(code, 0);
                   EXPECT_LE(code, indexer_error::last);
                 });
               });
  }
}

TEST(DamagedControlFile, ReaderEndsNormallyOrWithAFileError) {
  // The empty set covers the target as well: the damaged file must keep its bytes, since reading
  // may not repair it.
  run_rounds("VBTX.CTL", 31, {}, [](const fs::path& dir) {
    expect_no_fault("control file", [&] {
      RecordFile file(dir / "VBTX.CTL", control_layout::record_length, RecordFile::Mode::input);
      ControlFileImage image = read_control_file(file);
      has_signature(file);
      // The results of these calls are not checked. What counts is that values from a damaged file
      // pass through them without a fault.
      normal_colours(read_colours(file));
      unsigned_file_fallback(image);
    });
  });
}

TEST(DamagedSelectionFile, ReaderEndsNormallyOrWithAFileError) {
  run_rounds("VBTX.SEL", 41, {}, [](const fs::path& dir) {
    expect_no_fault("selection file", [&] {
      RecordFile file(dir / "VBTX.SEL", selection_file_record_length, RecordFile::Mode::input);
      SelectionList all = load_selection(file);
      SelectionList in_case = load_selection(file, 4);
      EXPECT_GE(all.count(), 0);
      EXPECT_GE(in_case.count(), 0);
      // With 4 as the second argument the list may hold at most four entries, whatever the damaged
      // file claims.
      EXPECT_LE(in_case.count(), 4);
    });
  });
}

TEST(DamagedKeywordListFile, ReaderAndTheSearchOfItsTextsEndNormallyOrWithAFileError) {
  run_rounds("TEST.KWL", 51, {}, [](const fs::path& dir) {
    // Declared outside the guard so that the search can use it. If the list cannot be read it
    // stays empty, and search_case then only opens the scope.
    std::vector<std::string> texts;
    expect_no_fault("keyword list", [&] {
      KeywordListRecord list = read_keyword_list_file(dir / "TEST.KWL");
      EXPECT_LE(list.texts.size(), static_cast<std::size_t>(keyword_list_file::max_keywords));
      for (const std::string& t : list.texts) EXPECT_LE(t.size(), keyword_list_file::text_width);
      texts = list.texts;
    });
    search_case(dir, texts);
  });
}

TEST(DamagedFileListing, ReaderEndsNormallyOrWithAFileError) {
  run_rounds("BX.LST", 61, {}, [](const fs::path& dir) {
    expect_no_fault("listing", [&] {
      std::vector<std::string> entries = read_bx_list(dir / "BX.LST");
      EXPECT_LE(entries.size(), 99u);
      for (const std::string& e : entries) entry_base_name(e);
    });
  });
}

TEST(DamagedTranscript, ParserRefusesOrImportsAndTheSetReadsBack) {
  run_rounds("TRANSCR.TXT", 71, {}, [](const fs::path& dir) {
    Bytes text = read_bytes(dir / "TRANSCR.TXT");
    expect_no_fault("import", [&] {
      // The output goes beside the working directory, not into it, where run_rounds would report
      // it as a file that appeared.
      fs::path out = dir.parent_path() / (dir.filename().string() + "_import");
      // A refused or failed import skips the removal at the end, so the next round has to clear
      // its remains first.
      fs::remove_all(out);
      std::string s(text.begin(), text.end());
      importer::ImportSummary summary = importer::import_transcript_text(s, out, "T", 1, {});
      std::ostringstream exported;
      // Reached only when the import was accepted. The exported text is not compared; the export
      // shows that the set just written can be read back.
      importer::export_document(out / "T", 1, exported);
      fs::remove_all(out);
    });
  });
}

}  // namespace
}  // namespace vbtx
