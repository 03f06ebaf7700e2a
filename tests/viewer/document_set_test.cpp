// Opening a document: the names of its files, the failures of each step.

#include "viewer/document_set.h"

#include <gtest/gtest.h>

#include "viewer/document_names.h"
#include "viewer/document_writer.h"
#include "viewer/fixtures/document_fixture.h"
#include "viewer/video_probe.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

TEST(DocumentNames, NamesFromBaseNameVolumeAndCaseFileFields) {
  EXPECT_EQ(document_file_name("SMITH", document_file::x, 2), "SMITH.X2");
  EXPECT_EQ(document_file_name("B:SMITH", document_file::e, 12), "B:SMITH.E12");
  EXPECT_EQ(document_base_name("B:", "SMITH     "), "B:SMITH");
  // The name is cut at its first blank, and a volume field without a colon, whether blank or "B\",
  // adds no prefix.
  EXPECT_EQ(document_base_name("  ", "SMITH JR  "), "SMITH");
  EXPECT_EQ(document_base_name("B\\", "SMITH"), "SMITH");
  EXPECT_EQ(document_volume(" 7"), 7);
  EXPECT_EQ(document_volume("07"), 7);
}

TEST(DocumentNames, ExistingFilesAreFoundWithoutRegardToCase) {
  ScratchFolder dir;
  testing::write_bytes_file(dir / "smith.x2", {1});
  EXPECT_EQ(document_file_path(dir / "SMITH", document_file::x, 2), dir / "smith.x2");
  // No .T2 file exists here in any spelling, so the result falls back on the upper-case name, the
  // form the writer creates.
  EXPECT_EQ(document_file_path(dir / "Smith", document_file::t, 2), dir / "SMITH.T2");
}

// The writer makes upper-case names, so the files are renamed afterwards; all four must be found
// for the open to succeed.
TEST(DocumentSet, LowerCaseFilesOpen) {
  ScratchFolder dir;
  write_document_set(testing::sample_image(), dir.path(), "SMITH", 3);
  for (char k : {'X', 'T', 'D', 'E'}) {
    const std::string upper = std::string("SMITH.") + k + "3";
    std::string lower = upper;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::rename(dir / upper, dir / lower);
  }
  EXPECT_EQ(Document::open(dir / "smith", 3).header().page_count(), 3);
}

TEST(DocumentSet, FailuresOfTheLoadingSteps) {
  struct Case {
    const char* name;
    void (*damage)(const ScratchFolder&);
    int error;
    // True where the failure must arrive as DictionaryLoadFailure. That type is caught ahead of
    // RunTimeError, so a dictionary failure that came as a plain RunTimeError would land in the
    // second handler and fail its check.
    bool dictionary;
  };
  // Cutting .T to 32 bytes leaves one record of sixteen two-byte tokens, while the sample's three
  // pages each start in a record of their own.
  const std::vector<Case> cases = {
      {"missing .D", [](const ScratchFolder& d) { std::filesystem::remove(d / "SMITH.D2"); }, err::file_not_found,
       true},
      {"damaged .D", [](const ScratchFolder& d) { std::filesystem::resize_file(d / "SMITH.D2", 40); },
       err::input_past_end, true},
      {"missing .X", [](const ScratchFolder& d) { std::filesystem::remove(d / "SMITH.X2"); }, err::file_not_found,
       false},
      {"truncated .X", [](const ScratchFolder& d) { std::filesystem::resize_file(d / "SMITH.X2", 1000); },
       err::input_past_end, false},
      {"missing .T", [](const ScratchFolder& d) { std::filesystem::remove(d / "SMITH.T2"); }, err::file_not_found,
       false},
      {"truncated .T", [](const ScratchFolder& d) { std::filesystem::resize_file(d / "SMITH.T2", 32); },
       err::input_past_end, false},
      {"missing .E", [](const ScratchFolder& d) { std::filesystem::remove(d / "SMITH.E2"); }, err::file_not_found,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    write_document_set(testing::sample_image(), dir.path(), "SMITH", 2);
    // The damage follows a complete write into a fresh folder, so each case has one bad file and
    // three good ones.
    c.damage(dir);
    try {
      Document::open(dir / "SMITH", 2);
      ADD_FAILURE() << "opened";
    } catch (const DictionaryLoadFailure& e) {
      EXPECT_TRUE(c.dictionary);
      EXPECT_EQ(e.number(), c.error);
      EXPECT_EQ(e.file_name(), "SMITH.D2");
    } catch (const RunTimeError& e) {
      EXPECT_FALSE(c.dictionary);
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(DocumentSet, APageTableThatPointsNowhereIsABadRecordNumber) {
  ScratchFolder dir;
  write_document_set(testing::sample_image(), dir.path(), "SMITH", 2);
  Document doc = Document::open(dir / "SMITH", 2);
  for (std::int16_t entry : {std::int16_t{0}, std::int16_t{-5}, std::int16_t{30000}}) {
    // Index 1 is page 2, and only the table in memory changes. Record numbers count from 1, so 0
    // is as wrong as -5, and 30000 lies beyond the end of the text.
    doc.header().x.page_table[1] = entry;
    try {
      doc.read_page(2);
      ADD_FAILURE() << entry;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), err::bad_record_number);
    }
  }
  // The failed reads leave the document usable: page 1, whose entry was not touched, still gives
  // its four lines.
  EXPECT_EQ(doc.read_page(1).lines.size(), 4u);
}

TEST(DocumentSet, VideoMaterialIsThePresenceOfTheZFile) {
  ScratchFolder dir;
  EXPECT_FALSE(has_video_material(dir / "SMITH", 2));
  // An empty file is enough, since only its presence counts, and its lower-case name is matched as
  // well.
  testing::write_bytes_file(dir / "smith.z2", {});
  EXPECT_TRUE(has_video_material(dir / "SMITH", 2));
}

}  // namespace
}  // namespace vbtx
