#include <sys/stat.h>

#include <gtest/gtest.h>
#include <fstream>

#include "platform/files.h"
#include "viewer/app/viewer_fixture.h"
#include "viewer/app/viewer_layout.h"

namespace vbtx::testing {
namespace {

PageLines pages() {
  return {
      {"the witness signed the contract", "and then left", "nothing more"},
      {"second page contract here", "last line"},
  };
}

// Writes VID.CFG with one record of 220 bytes whose first character is `first`.
void write_video_configuration(ViewerFixture& f, char first) {
  std::string record(220, ' ');
  record[0] = first;
  std::ofstream(f.path("VID.CFG"), std::ios::binary) << record;
}

void write_video_material(ViewerFixture& f) { std::ofstream(f.path("DOC1.Z1")) << "video"; }

// A stand-in for the video program: it writes one line per call into ARGS.TXT beside it, its
// argument count followed by every argument in brackets.
std::filesystem::path write_fake_video_program(ViewerFixture& f) {
  const std::filesystem::path program = f.path("fakevideo");
  std::ofstream(program) << "#!/bin/sh\n"
                            "out=\"$(dirname \"$0\")/ARGS.TXT\"\n"
                            "printf '%s' \"$#\" >> \"$out\"\n"
                            "for a in \"$@\"; do printf '[%s]' \"$a\" >> \"$out\"; done\n"
                            "echo >> \"$out\"\n";
  ::chmod(program.c_str(), 0755);
  f.settings_map["VBTX_VIDEO"] = program.string();
  return program;
}

const std::string video_field = "4=Video";

TEST(VideoLink, StripOffersVideoOnlyWithZFileAndPermission) {
  struct Case {
    const char* name;
    std::optional<char> configuration;  // first character of VID.CFG; nothing: no file
    bool z_file;
    bool offered;
  };
  const Case cases[] = {
      {"allowed with video material", 'Y', true, true},
      {"N forbids video", 'N', true, false},
      {"no .Z file", 'Y', false, false},
      {"a missing VID.CFG is made and allows video", std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerFixture f;
    f.write_case({make_image(pages())});
    if (c.configuration) write_video_configuration(f, *c.configuration);
    if (c.z_file) write_video_material(f);
    f.keys.then([&] { EXPECT_EQ(f.text(25, 26, 7), c.offered ? video_field : std::string(7, ' ')); });
    f.quit();
    f.run();
    // Every set-up writes "Y" into character 220 of the record.
    const std::string configuration = read_file(f.path("VID.CFG"));
    ASSERT_GE(configuration.size(), 220u);
    EXPECT_EQ(configuration[219], 'Y');
  }
}

TEST(VideoLink, ConfigurationThatCannotBeOpenedOffersNoVideo) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  write_video_material(f);
  std::filesystem::create_directory(f.path("VID.CFG"));
  f.keys.then([&] { EXPECT_EQ(f.text(25, 26, 7), std::string(7, ' ')); });
  f.quit();
  EXPECT_TRUE(f.run().ends_system());
}

TEST(VideoLink, F4StartsTheProgramWithItsArgumentsAndLeavingCallsItOnceMore) {
  ViewerFixture f;
  PageLines long_pages(2);
  for (auto& page : long_pages)
    for (int line = 1; line <= 25; ++line) page.push_back("line " + std::to_string(line));
  f.write_case({make_image(long_pages)});
  write_video_configuration(f, 'Y');
  write_video_material(f);
  write_fake_video_program(f);
  // The document's base name as the case file gives it, not a path of this computer.
  const std::string base = "DOC1";
  f.keys
      .press_extended(scan::f1 + 3)  // F4 on the first line of the first page
      .then([&] { EXPECT_EQ(f.row(25).substr(25, 7), video_field) << "the text screen is drawn again"; })
      .press_extended(scan::down)
      .press_extended(scan::down)  // line 2 is the first line shown, the last scroll was down
      .press_extended(scan::f1 + 3)
      .press_extended(scan::shift_f1 + 5);  // Shift+F6
  EXPECT_EQ(f.run(), Chain::to("VBTX008"));
  const std::vector<std::string> calls = read_text_lines(f.path("ARGS.TXT"));
  ASSERT_EQ(calls.size(), 3u);
  // Base name, volume, strip colours (0 on 7) and shift colours (15 on 4), page index, line,
  // scroll direction, window rows, lines per page, call counter.
  EXPECT_EQ(calls[0], "12[" + base + "][1][0][7][15][4][1][1][0][17][25][1]");
  EXPECT_EQ(calls[1], "12[" + base + "][1][0][7][15][4][1][2][1][17][25][2]");
  EXPECT_EQ(calls[2], "0");
}

TEST(VideoLink, F4WithoutVideoDoesNothing) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  write_video_configuration(f, 'N');
  write_video_material(f);
  write_fake_video_program(f);
  f.keys.press_extended(scan::f1 + 3);
  f.quit();
  f.run();
  EXPECT_FALSE(std::filesystem::exists(f.path("ARGS.TXT")));
}

TEST(VideoLink, ProgramThatCannotBeStartedGivesAMessageOnRow25AndNothingElse) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "a file that is not executable" : "no such file");
    ViewerFixture f;
    f.write_case({make_image(pages())});
    write_video_configuration(f, 'Y');
    write_video_material(f);
    const std::string missing = (f.directory / "NOSUCH").string();
    if (exists) std::ofstream(missing) << "#!/bin/sh\n";
    f.settings_map["VBTX_VIDEO"] = missing;
    std::vector<std::string> before;
    long tones = 0;
    f.keys
        .then([&] {
          for (int r = 1; r <= 24; ++r) before.push_back(f.row(r));
          tones = f.screen.tone_count();
        })
        .press_extended(scan::f1 + 3)
        .then([&] {
          EXPECT_EQ(f.row(25), padded(" The video program " + missing + " cannot be started.  Press any key.", 80));
          for (int r = 1; r <= 24; ++r) EXPECT_EQ(f.row(r), before[static_cast<std::size_t>(r - 1)]) << r;
        })
        .press_character(' ')
        .then([&] {
          EXPECT_EQ(f.text(25, 1, 8), "1=Nxt-KW");
          for (int r = 1; r <= 24; ++r) EXPECT_EQ(f.row(r), before[static_cast<std::size_t>(r - 1)]) << r;
          EXPECT_EQ(f.screen.tone_count(), tones);
        })
        .press_extended(scan::shift_f1 + 5);
    // No error report, and no final call of a program that never ran.
    EXPECT_EQ(f.run(), Chain::to("VBTX008"));
    EXPECT_EQ(f.block.start_marker, start_marker_selection_menu);
  }
}

TEST(VideoLink, PlainProgramNameIsLookedUpInPath) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  write_video_configuration(f, 'Y');
  write_video_material(f);
  write_fake_video_program(f);
  f.settings_map["VBTX_VIDEO"] = "fakevideo";
  // The program is found on the PATH of the session's settings.
  f.settings_map["PATH"] = "/nonexistent:" + f.directory.string();
  f.keys.press_extended(scan::f1 + 3);
  f.quit();
  f.run();
  const std::vector<std::string> calls = read_text_lines(f.path("ARGS.TXT"));
  ASSERT_EQ(calls.size(), 2u);  // F4 and the final call when the viewer ends
  EXPECT_EQ(calls[0].substr(0, 2), "12");
  EXPECT_EQ(calls[1], "0");
}

}  // namespace
}  // namespace vbtx::testing
