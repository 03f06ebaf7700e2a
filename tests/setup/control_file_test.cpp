/*
 * Exercises the 14-record control file both as raw bytes on disk and as the image read from it.
 * The fixture gives each test a private directory, and the tests push values through the create,
 * write or replace functions, then read them back through a RecordFile. Records are 38 bytes long
 * and numbered from 1, so record n starts at byte 38 * (n - 1); its integers lie at offsets 0 and
 * 36, with 34 bytes between them. The colour and preset tests need no file, because they work on
 * tables and images in memory.
 */
#include "setup/control_file.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include <filesystem>
#include <string>

#include "platform/byte_order.h"
#include "platform/files.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

class ControlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's files. The removal that follows clears what an interrupted run with the same id may
    // have left.
    dir_ = fs::temp_directory_path() / ("control_file_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "VBTX.CTL";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // SetUp creates the directory but no control file, so a test either writes one first or relies
  // on this open to create it.
  RecordFile open() { return RecordFile(path_, control_layout::record_length); }

  fs::path dir_, path_;
};

TEST_F(ControlFileTest, DefaultFileIsSignedWithTheDefaultColours) {
  create_default_control_file(path_);
  const std::string bytes = read_file(path_);
  ASSERT_EQ(bytes.size(), 532u);
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // Record 1: zero integers around 34 spaces.
  EXPECT_EQ(bytes.substr(0, 2), std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(2, 34), std::string(34, ' '));
  // Records 2 and 3: no codes; record 3 ends in the signature.
  EXPECT_EQ(get_int16(b + 38), 0);
  EXPECT_EQ(bytes.substr(40, 34), std::string(34, ' '));
  // Record 3 ends at byte 38 * 3 = 114, so the two signature bytes are 112 and 113, where the
  // other records hold their second integer.
  EXPECT_EQ(bytes.substr(38 * 3 - 2, 2), "II");
  // Record 4, master keyword 15 on 2; record 13, shift function 15 on 2.
  EXPECT_EQ(get_int16(b + 38 * 3), 15);
  EXPECT_EQ(bytes.substr(38 * 3 + 2, 34), std::string(34, ' '));
  EXPECT_EQ(get_int16(b + 38 * 3 + 36), 2);
  // Record 14: margin 0, form length 56.
  EXPECT_EQ(get_int16(b + 38 * 13), 0);
  // 38 * 13 + 36 = 530, which makes the form length the last two bytes of the 532.
  EXPECT_EQ(get_int16(b + 38 * 13 + 36), 56);

  RecordFile file = open();
  EXPECT_TRUE(has_signature(file));
  EXPECT_EQ(read_colours(file), default_colours());
  const ControlFileImage image = read_control_file(file);
  EXPECT_EQ(image.case_id(), "");
  EXPECT_EQ(image.report_margin(), 0);
  EXPECT_EQ(image.form_length(), 56);
}

TEST(ControlColours, DefaultAndMonochromeTables) {
  const ColourTable d = default_colours();
  // The first number of a pair is the foreground and the second the background.
  EXPECT_EQ(d[ColourElement::enhancement], (ColourPair{1, 7}));
  EXPECT_EQ(d[ColourElement::text_window], (ColourPair{7, 1}));
  EXPECT_EQ(d[ColourElement::keyword_window], (ColourPair{1, 3}));
  EXPECT_EQ(d[ColourElement::concordance], (ColourPair{7, 4}));
  EXPECT_EQ(d[ColourElement::title], (ColourPair{14, 0}));
  EXPECT_EQ(d[ColourElement::function_strip], (ColourPair{0, 2}));
  const ColourTable m = monochrome_colours();
  EXPECT_EQ(m[ColourElement::other_keywords], (ColourPair{15, 0}));
  EXPECT_EQ(m[ColourElement::concordance], (ColourPair{7, 0}));
}

TEST(ControlColours, NoColorSettingGivesTheMonochromeColours) {
  const ColourTable stored = default_colours();
  struct Case {
    std::optional<std::string> no_color;
    bool monochrome;
  };
  // An empty NO_COLOR counts as unset. A value that is not empty switches colours off whatever it
  // says, hence both "1" and "yes".
  for (const Case& c : std::vector<Case>{{std::nullopt, false}, {"", false}, {"1", true}, {"yes", true}}) {
    const SettingReader settings = [&](const std::string& name) {
      return name == "NO_COLOR" ? c.no_color : std::nullopt;
    };
    EXPECT_EQ(screen_colours(stored, settings), c.monochrome ? monochrome_colours() : stored)
        << c.no_color.value_or("(unset)");
  }
}

TEST(ControlColours, NormalColoursRule) {
  EXPECT_EQ(normal_colours(monochrome_colours()), (ColourPair{7, 0}));
  EXPECT_EQ(normal_colours(default_colours()), (ColourPair{7, 1}));
  struct Case {
    ColourElement element;
    ColourPair pair;
    ColourPair normal;
  };
  // Each case changes one element of the monochrome table. Foreground 8 or 9, or background 1, is
  // enough to turn the normal colours from 7 on 0 to 7 on 1, while 15 on 7 still passes as
  // monochrome. The shift function may hold 14 on 6 without effect.
  const Case cases[] = {
      {ColourElement::shift_function, {14, 6}, {7, 0}},  // not examined
      {ColourElement::function_strip, {8, 0}, {7, 1}},  {ColourElement::master_keyword, {9, 0}, {7, 1}},
      {ColourElement::title, {15, 1}, {7, 1}},          {ColourElement::border, {15, 7}, {7, 0}},
  };
  for (const auto& c : cases) {
    ColourTable t = monochrome_colours();
    t[c.element] = c.pair;
    EXPECT_EQ(normal_colours(t), c.normal) << static_cast<int>(c.element);
  }
}

TEST_F(ControlFileTest, CaseRecordIsWrittenPaddedAndReadBackCut) {
  create_default_control_file(path_);
  RecordFile file = open();
  write_case_record(file, "SMITH", "SMITH V. JONES");
  const auto r = file.read(1);
  // Two blanks, the name padded to 8 characters and the title padded to 26 make 36 bytes. The last
  // two bytes keep the zeros of the default file.
  EXPECT_EQ(get_text(r.data(), 38), "  SMITH   SMITH V. JONES            " + std::string(2, '\0'));
  const ControlFileImage image = read_control_file(file);
  EXPECT_EQ(image.case_id(), "SMITH");
  EXPECT_EQ(image.case_title(), "SMITH V. JONES");
  EXPECT_TRUE(image.is_signed());
  EXPECT_EQ(image.colours(), default_colours());
}

TEST_F(ControlFileTest, ScratchSegmentReplacesOnlyTheLastTwoBytesOfRecordTwo) {
  create_default_control_file(path_);
  RecordFile file = open();
  ControlFileImage image = read_control_file(file);
  // The preset is stored before the segment is written, so the checks below can show that the
  // single-field write leaves the printer codes alone.
  image.apply_printer_preset(PrinterPreset::laser_pcl);
  write_control_file(file, image);
  write_scratch_segment(file, -12345);  // segments above 7FFFh are stored as negative integers
  image = read_control_file(file);
  EXPECT_EQ(image.scratch_segment(), -12345);
  EXPECT_EQ(image.print_mode_on().meaningful(), "\x1B\x28\x73\x33\x42");
  EXPECT_EQ(image.printer_preset(), PrinterPreset::laser_pcl);
  image.set_scratch_segment(0x1000);
  // The dictionary segment follows from the scratch segment and is not set by itself: 0x1000 +
  // 0x100 = 0x1100.
  EXPECT_EQ(image.dictionary_segment(), 0x1100);
}

// The first start of a new installation writes the scratch segment into a missing file,
// which leaves records 1 and 2 only: the selection menu must find it unsigned.
TEST_F(ControlFileTest, FileOfOnlyRecordsOneAndTwoIsUnsigned) {
  {
    // The inner scope closes the file before its size is taken. Writing record 2 of a missing file
    // also brings record 1 into being, hence 2 * 38 = 76 bytes.
    RecordFile file = open();
    write_scratch_segment(file, 0x2345);
  }
  EXPECT_EQ(fs::file_size(path_), 76u);
  RecordFile file = open();
  EXPECT_FALSE(has_signature(file));
  const ControlFileImage image = read_control_file(file);
  EXPECT_FALSE(image.is_signed());
  EXPECT_EQ(image.scratch_segment(), 0x2345);
  EXPECT_EQ(image.case_id(), "");
  EXPECT_EQ(fs::file_size(path_), 76u);  // reading does not extend the file
}

TEST_F(ControlFileTest, ForeignFileKeepsItsFirstThreeRecordsForTheSetUpUtility) {
  // A file of 14 records in which record 3 does not end in "II".
  std::string foreign(532, 'Z');
  replace_file(path_, foreign);
  RecordFile file = open();
  EXPECT_FALSE(has_signature(file));
  const ControlFileImage read = read_control_file(file);
  const ControlFileImage start = unsigned_file_fallback(read);
  EXPECT_EQ(start.record(1), read.record(1));
  EXPECT_EQ(start.record(3), read.record(3));
  EXPECT_EQ(start.colours(), default_colours());
  EXPECT_EQ(start.form_length(), 56);
  // Record 3 is carried over with its foreign ending, so the fallback image stays unsigned even
  // though its colours and form length are the defaults.
  EXPECT_FALSE(start.is_signed());
}

TEST_F(ControlFileTest, SaveWritesFourteenRecordsAndCutsTheRest) {
  // At 1000 bytes the old file is longer than 14 records, so leftover bytes would show up in the
  // size check below.
  replace_file(path_, std::string(1000, 'Q'));
  RecordFile file = open();
  ControlFileImage image = blank_control_file();
  ColourTable colours = monochrome_colours();
  // Background 8 lies above the 0 to 7 used by the default tables and must survive the round trip
  // unchanged.
  colours[ColourElement::title] = {14, 8};
  image.set_colours(colours);
  image.set_report_layout(5, 66);
  image.sign();
  write_control_file(file, image);
  EXPECT_EQ(fs::file_size(path_), 532u);
  const ControlFileImage back = read_control_file(file);
  EXPECT_EQ(back.records, image.records);
  EXPECT_EQ(back.colours()[ColourElement::title], (ColourPair{14, 8}));
  EXPECT_EQ(back.report_margin(), 5);
  EXPECT_EQ(back.form_length(), 66);
}

TEST(ControlPresets, PresetsAreRecognisedByTheirCounts) {
  struct Case {
    PrinterPreset preset;
    int count;
    std::string on, off;
  };
  // The explicit lengths matter where a code is zero: without the 3, the string ending in \x00
  // would stop after two bytes.
  const Case cases[] = {
      {PrinterPreset::ibm_compatible, 3, std::string("\x1B\x2D\x01", 3), std::string("\x1B\x2D\x00", 3)},
      {PrinterPreset::laser_pcl, 5, "\x1B\x28\x73\x33\x42", "\x1B\x28\x73\x30\x42"},
      {PrinterPreset::okidata, 2, std::string("\x1B\x43", 2), std::string("\x1B\x44", 2)},
  };
  for (const auto& c : cases) {
    ControlFileImage image = blank_control_file();
    image.apply_printer_preset(c.preset);
    EXPECT_EQ(image.printer_preset(), c.preset);
    EXPECT_EQ(image.print_mode_on().count, c.count);
    EXPECT_EQ(image.print_mode_on().meaningful(), c.on);
    EXPECT_EQ(image.print_mode_off().meaningful(), c.off);
  }
  // The third preset copies three bytes although it counts two.
  ControlFileImage oki = blank_control_file();
  oki.apply_printer_preset(PrinterPreset::okidata);
  // The codes field holds the third byte, a zero, and is padded with blanks after it, while
  // meaningful() stops at the count of 2.
  EXPECT_EQ(oki.print_mode_on().codes.substr(0, 4), std::string("\x1B\x43\x00 ", 4));

  ControlFileImage custom = blank_control_file();
  // Counts of 3 and 2 match no preset, so the pair is reported as custom.
  custom.set_print_mode_on(3, "\x1B\x45");
  custom.set_print_mode_off(2, "\x1B\x46");
  EXPECT_EQ(custom.printer_preset(), PrinterPreset::custom);
  // 0x0105 has the low byte 5. With 5 for the off codes as well, the image is taken for the laser
  // preset although both code strings are empty: the codes themselves are not compared.
  custom.set_print_mode_on(0x0105, "");  // only the low bytes count
  custom.set_print_mode_off(5, "");
  EXPECT_EQ(custom.printer_preset(), PrinterPreset::laser_pcl);
  // A negative count must give an empty string, not a length taken from its low byte.
  custom.set_print_mode_on(-3, "");
  EXPECT_EQ(custom.print_mode_on().meaningful(), "");
}

}  // namespace
}  // namespace vbtx
