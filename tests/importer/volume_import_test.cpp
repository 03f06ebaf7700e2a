/*
 * Runs the converter end to end: transcript text goes in, a set of D, E, T and X files lands in a
 * scratch folder, and the exporter turns that set back into text for comparison. The round-trip
 * tests compare either the literal export or just the words of its numbered lines, and some import
 * the export a second time to show that the text has settled. The other tests check what is left
 * on disk after a refusal or a replacement, that the sample files match their generator, and that
 * a demo installation can be read record by record. Tests share nothing but the fixture's folder
 * path, and a volume has to be imported before it can be exported.
 */
#include "importer/volume_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "casefile/case_file.h"
#include "importer/demo_installation.h"
#include "importer/document_export.h"
#include "importer/sample_case.h"
#include "importer/transcript_test_support.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "setup/control_file.h"

namespace vbtx::importer {
namespace {

using testing::words_of;
namespace fs = std::filesystem;

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("vbtx_import_" + std::to_string(::getpid()) + "_" +
                                        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Process ids are reused, so a folder left by a killed run could have this name; the directory
    // listings below need an empty start.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Takes the stored, upper-case name: a set imported as "smith" with volume 3 is read back as
  // "SMITH", 3.
  std::string exported(const std::string& name, int volume) {
    std::ostringstream out;
    export_document(dir_ / name, volume, out);
    return out.str();
  }

  fs::path dir_;
};

// The words of the numbered lines of a transcript text as the converter reads it ("NN text"
// lines), page after page.
std::vector<std::string> numbered_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // For "  12 Q. Where?" i is 2 and end is 4, so the number is "12" and the words are "q" and
    // "where". Headings and wrapped lines don't start with a digit and are skipped, so a loss in
    // them goes unnoticed by this comparison.
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string::npos || line[i] < '0' || line[i] > '9') continue;
    std::size_t end = line.find(' ', i);
    std::string number = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
    // More than two digits, or a mixed run such as "1st", is not taken as a line number.
    if (number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) continue;
    // A number with nothing after it is an empty line and adds no words.
    if (end == std::string::npos) continue;
    for (auto& w : words_of(line.substr(end))) words.push_back(w);
  }
  return words;
}

// Sorted because directory iteration has no defined order, while the tests compare whole lists.
std::vector<std::string> dir_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ImportTest, ExportGivesBackEveryPageAndLine) {
  std::string text =
      "Smith - Direct\nPage 41\n"
      "1 Q. Did you see Exhibit 12?\n2 A. Yes, I \xE2\x80\x9Cthink\xE2\x80\x9D so.\n3\n"
      "   a wrapped line\n4 MR. LEE: Objection.\nJane Roe, CSR\n\f"
      "Page 43\n1 THE COURT: Sustained.\n";
  ImportOptions options;
  options.witness = "JOHN SMITH";
  options.date = "01/02/24";
  ImportSummary s = import_transcript_text(text, dir_, "smith", 3, options);
  EXPECT_EQ(s.base_name, "SMITH");
  EXPECT_EQ(dir_files(dir_), (std::vector<std::string>{"SMITH.D3", "SMITH.E3", "SMITH.T3", "SMITH.X3"}));
  // The source jumps from page 41 to 43, and page 42 comes back as an empty page. The running head
  // and the reporter's footer are dropped, curly quotes become straight, speaker names lose their
  // capitals, and the wrapped line stays without a number. The highest line number, 4, gives the
  // lines per page.
  EXPECT_EQ(exported("SMITH", 3),
            "Witness:        JOHN SMITH\n"
            "Date:           01/02/24\n"
            "Case:           \n"
            "Reporter:       \n"
            "Firm:           \n"
            "Pages:          41 to 43\n"
            "Lines per page: 4\n\n"
            "Page 41\n"
            " 1 Q. Did you see Exhibit 12?\n"
            " 2 A. Yes, I \"think\" so.\n"
            " 3\n"
            "     a wrapped line\n"
            " 4 Mr. Lee: Objection.\n\n"
            "Page 42\n\n"
            "Page 43\n"
            " 1 The Court: Sustained.\n\n");
  // The annotation file is the empty V3.0 file.
  std::string e = read_file(dir_ / "SMITH.E3");
  // Stops the test on a short file, since substr throws when it starts past the end. The minimum
  // is 2048 bytes.
  ASSERT_GE(e.size(), 128u * 16);
  EXPECT_EQ(e.substr(16, 4), "V3.0");
}

// The export spaces punctuation as the transcript did, although the tokens keep none of it.
TEST_F(ImportTest, ExportSpacesPunctuationAsTheSource) {
  // Source and export differ only where two long dashes come back as "--"; the other pairs must
  // survive unchanged.
  struct Case {
    const char* source;
    const char* exported;
  };
  const Case cases[] = {
      {"Acme Inc., and Smith Co.; then", "Acme Inc., and Smith Co.; then"},
      {"we \xE2\x80\x94\xE2\x80\x94 before", "we -- before"},
      {"we -- before your Honor --", "we -- before your Honor --"},
      {"Smith - Direct", "Smith - Direct"},
      {"he said, \"I don't know.\" Then", "he said, \"I don't know.\" Then"},
      {"\"Yes,\" he said \"no\"", "\"Yes,\" he said \"no\""},
      {"(Exhibit 12 marked.) and [sic] 50% at $5", "(Exhibit 12 marked.) and [sic] 50% at $5"},
      {"well... so", "well... so"},
      {"Q. Where?", "Q. Where?"},
  };
  std::string text;
  int n = 0;
  for (const Case& c : cases) text += std::to_string(++n) + " " + c.source + "\n";
  import_transcript_text(text, dir_, "PUNCT", 1, {});
  std::string out = exported("PUNCT", 1);
  n = 0;
  for (const Case& c : cases) {
    char number[4];
    std::snprintf(number, sizeof number, "%2d", ++n);
    // The newlines on both sides make this a whole-line match, so extra text at either end of the
    // line fails too.
    EXPECT_NE(out.find(std::string("\n") + number + " " + c.exported + "\n"), std::string::npos) << c.source << "\n"
                                                                                                 << out;
  }
  // And it imports again to the same tokens.
  import_transcript_text(out, dir_ / "again", "PUNCT", 1, {});
  std::ostringstream again;
  export_document(dir_ / "again" / "PUNCT", 1, again);
  EXPECT_EQ(again.str(), out);
}

TEST_F(ImportTest, SampleVolumesComeBackWordForWordAndReimportTheSame) {
  for (const SampleVolume& v : sample_volumes()) {
    std::string text = generate_transcript(v.plan);
    import_transcript_text(text, dir_, v.base_name, v.volume, v.options);
    std::string out = exported(v.base_name, v.volume);
    EXPECT_EQ(numbered_words(out), numbered_words(text)) << v.file_name;
    // What export prints imports again to the same text.
    import_transcript_text(out, dir_ / "again", v.base_name, v.volume, v.options);
    // The second import goes to a folder of its own, because the same name in dir_ would be
    // refused without the replace option.
    std::ostringstream again;
    export_document(dir_ / "again" / v.base_name, v.volume, again);
    EXPECT_EQ(again.str(), out) << v.file_name;
  }
}

TEST_F(ImportTest, RealTranscriptComesBackWordForWord) {
  fs::path path = fs::path(VBTX_SOURCE_DIR) / "../shared/realdata/240430.txt";
  if (!fs::exists(path)) GTEST_SKIP() << "no real transcript pages here";
  std::string text = read_file(path);
  ImportSummary s = import_transcript_file(path, dir_, "TRIAL", 1, {});
  EXPECT_EQ(s.first_page, 1655);
  EXPECT_EQ(s.last_page, 1799);
  std::string out = exported("TRIAL", 1);
  // The source's misread "l" line numbers are numbers too.
  std::string source;
  // A line such as "l Q. Yes" is rewritten to "1 Q. Yes"; otherwise numbered_words would skip it
  // in the source but find its words in the export.
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) source += (line.rfind("l ", 0) == 0 ? "1" + line.substr(1) : line) + "\n";
  EXPECT_EQ(numbered_words(out), numbered_words(source));
}

TEST_F(ImportTest, RefusedTranscriptsLeaveNothingBehind) {
  std::string too_long;
  // 501 pages, each ended by a form feed.
  for (int p = 1; p <= 501; ++p) too_long += "1 page " + std::to_string(p) + "\n\f";
  EXPECT_THROW(import_transcript_text(too_long, dir_, "BIG", 1, {}), TranscriptRefused);
  EXPECT_THROW(import_transcript_text("1 a\n", dir_, "TOO-LONG-NAME", 1, {}), TranscriptRefused);
  EXPECT_THROW(import_transcript_text("1 a\n", dir_, "A.B", 1, {}), TranscriptRefused);
  EXPECT_THROW(import_transcript_text("1 a\n", dir_, "OK", 100, {}), TranscriptRefused);
  EXPECT_TRUE(dir_files(dir_).empty());

  // A refused re-import leaves the earlier set as it was.
  import_transcript_text("1 first text\n", dir_, "KEEP", 1, {});
  // Both the content and the file list are compared, so neither a changed text file nor a stray
  // working file can slip through.
  std::string before = read_file(dir_ / "KEEP.T1");
  EXPECT_THROW(import_transcript_text(too_long, dir_, "KEEP", 1, {}), TranscriptRefused);
  EXPECT_EQ(read_file(dir_ / "KEEP.T1"), before);
  EXPECT_EQ(dir_files(dir_), (std::vector<std::string>{"KEEP.D1", "KEEP.E1", "KEEP.T1", "KEEP.X1"}));
}

TEST_F(ImportTest, ConvertingAgainNeedsReplaceAndKeepsTheAnnotations) {
  import_transcript_text("1 first text\n", dir_, "AGAIN", 1, {});
  // The user's annotations: whatever the annotation file holds after its tag must survive.
  std::string annotations = read_file(dir_ / "AGAIN.E1") + std::string(16, 'N');
  // The 16 extra bytes make this file differ from a freshly made one, so writing a new empty
  // annotation file would be noticed.
  replace_file(dir_ / "AGAIN.E1", annotations);
  const std::string text_before = read_file(dir_ / "AGAIN.T1");

  // Lower case on purpose: "again" names the same stored set as "AGAIN" and must be refused as
  // well.
  EXPECT_THROW(import_transcript_text("1 second text\n", dir_, "again", 1, {}), TranscriptRefused);
  EXPECT_EQ(read_file(dir_ / "AGAIN.T1"), text_before);

  ImportOptions replace;
  replace.replace = true;
  ImportSummary s = import_transcript_text("1 second text\n", dir_, "AGAIN", 1, replace);
  EXPECT_TRUE(s.annotations_kept);
  EXPECT_EQ(read_file(dir_ / "AGAIN.E1"), annotations);
  EXPECT_NE(exported("AGAIN", 1).find("second text"), std::string::npos);
}

TEST_F(ImportTest, CommittedSamplesAreTheGeneratorsOutput) {
  for (const SampleVolume& v : sample_volumes()) {
    fs::path file = fs::path(VBTX_SOURCE_DIR) / "samples" / v.file_name;
    ASSERT_TRUE(fs::exists(file)) << file;
    // Compared byte for byte, so a change to the generator or a plan needs the committed samples
    // written again.
    EXPECT_EQ(read_file(file), generate_transcript(v.plan)) << v.file_name << ": run vbtx-samples samples";
    EXPECT_GE(v.plan.pages, 40);
  }
}

TEST_F(ImportTest, DemoInstallationIsReady) {
  DemoInstallation demo = make_demo_installation(dir_ / "demo");
  const fs::path d = dir_ / "demo";
  EXPECT_EQ(demo.case_id, sample_case_id);

  RecordFile control(d / control_file_name, control_layout::record_length, RecordFile::Mode::input);
  ControlFileImage ctl = read_control_file(control);
  EXPECT_TRUE(ctl.is_signed());
  EXPECT_EQ(ctl.colours(), default_colours());
  EXPECT_EQ(ctl.case_id(), sample_case_id);
  EXPECT_EQ(ctl.case_title(), sample_case_title);

  RecordFile cas(d / (std::string(sample_case_id) + ".CAS"), case_layout::record_length, RecordFile::Mode::input);
  CaseHeader header = read_case_header(cas);
  // Fatal on a mismatch, because the loop below reads records 1 to 4.
  ASSERT_EQ(header.document_count(), 4);
  // Case order: by witness, then volume.
  std::vector<std::string> order;
  for (int n = 1; n <= 4; ++n) {
    DocumentRecord r = read_document(cas, n);
    std::string witness = r.witness();
    // Strips the padding of the fixed-length field. For an all-blank field find_last_not_of gives
    // npos, which plus 1 wraps to 0, and the whole string is erased.
    witness.erase(witness.find_last_not_of(' ') + 1);
    order.push_back(witness + " " + r.volume_text());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"DESMOND ACKERLY 1", "MOTION HEARING 1", "NORA PELLINGTON 1",
                                             "NORA PELLINGTON 2"}));
  for (const char* ext : {".DIC", ".DIX"}) EXPECT_TRUE(fs::exists(d / (std::string(sample_case_id) + ext)));
  for (const auto& v : sample_volumes())
    EXPECT_EQ(read_file(d / (v.base_name + ".E" + std::to_string(v.volume))).substr(16, 4), "V3.0");

  // The folder already holds an installation, so a second one is refused.
  EXPECT_THROW(make_demo_installation(d), DemoRefused);
}

}  // namespace
}  // namespace vbtx::importer
