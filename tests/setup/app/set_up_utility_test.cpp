/*
 * Plays sessions of the set-up utility from a scripted keyboard and judges them mostly by the
 * control file left on disk. The whole key script has to be queued before run(), which goes
 * through the menus to the end; checks queued between keys see the screen at that point of the
 * dialogue. Each session begins with a key for the opening prompt and ends at the main menu with a
 * save or an exit. The custom codes screen and the rewriting of CONFIG.SYS are also called
 * directly.
 */
#include "setup/app/set_up_utility.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <map>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "setup/app/config_sys.h"
#include "setup/app/custom_codes_screen.h"
#include "setup/app/set_up_program.h"
#include "setup/control_file.h"

namespace vbtx {
namespace {

// Gives each test a temporary directory for the control file, with a subdirectory serving as drive
// C:. That drive holds no command.com until mark_boot_drive() makes one; without it, or a
// VBTX_BOOT_DRIVE setting, a save leaves CONFIG.SYS alone.
class SetUpTest : public ::testing::Test {
 protected:
  SetUpTest() {
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vbtx-set-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directory(dir / "boot");
    settings["VBTX_DRIVE_C"] = (dir / "boot").string();
  }
  ~SetUpTest() override { std::filesystem::remove_all(dir); }

  SetUpOutcome run() {
    SetUpContext context{dir / "VBTX.CTL", dos, reader};
    return run_set_up_utility(console, context);
  }
  ControlFileImage saved() {
    RecordFile file(dir / "VBTX.CTL", 38, RecordFile::Mode::input);
    return read_control_file(file);
  }
  // Save at the main menu and answer C for the boot drive.
  void save_keys() { keys.press_character('0').press_character('S').press_character('C'); }
  void mark_boot_drive() { std::fclose(std::fopen((dir / "boot" / "command.com").c_str(), "w")); }

  std::filesystem::path dir;
  std::map<std::string, std::string> settings;
  // Looks a name up at the time of the call, so a test can still add a setting after the fixture
  // is built.
  SettingReader reader = [this](const std::string& n) -> std::optional<std::string> {
    auto it = settings.find(n);
    return it == settings.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // Initialised from reader, and console below from screen and keys, so these members must keep
  // their order.
  DosPath dos{reader};
  Screen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};
};

TEST_F(SetUpTest, AFreshInstallationSavesDefaultsAndAlwaysHasABootDriveAnswer) {
  keys.then([&] { EXPECT_EQ(screen.text(24, 19, 24), "VBTX.CTL file not found."); });
  keys.press_character(' ');
  save_keys();
  const SetUpOutcome outcome = run();
  EXPECT_TRUE(outcome.saved);
  EXPECT_FALSE(outcome.configuration_changed);  // no boot drive: CONFIG.SYS left alone
  // 14 records of 38 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir / "VBTX.CTL"), 532u);
  EXPECT_TRUE(saved().is_signed());
  EXPECT_EQ(saved().colours(), default_colours());
  EXPECT_EQ(saved().form_length(), 56);
  EXPECT_FALSE(file_exists(dir / "boot" / "CONFIG.SYS"));
}

TEST_F(SetUpTest, SavingAtOnceKeepsCaseCodesAndReportSettingsButWritesDefaultColours) {
  ControlFileImage image = default_control_file();
  image.set_case("SMITH", "SMITH V. JONES");
  image.apply_printer_preset(PrinterPreset::laser_pcl);
  image.set_report_layout(4, 60);
  ColourTable odd = default_colours();
  odd[ColourElement::title] = ColourPair{14, 1};
  image.set_colours(odd);
  {
    // The inner block ends the life of this file object before the utility opens the same file.
    RecordFile f(dir / "VBTX.CTL", 38);
    write_control_file(f, image);
  }
  keys.press_character(' ');
  save_keys();
  run();
  const ControlFileImage out = saved();
  EXPECT_EQ(out.case_id(), "SMITH");
  EXPECT_EQ(out.printer_preset(), PrinterPreset::laser_pcl);
  EXPECT_EQ(out.report_margin(), 4);
  EXPECT_EQ(out.form_length(), 60);
  // The colours in the file were changed above, yet a save without a visit to the colour screen
  // writes the defaults.
  EXPECT_EQ(out.colours(), default_colours());
}

TEST_F(SetUpTest, CustomizedColoursWithTwentyEntersKeepTheFilesColours) {
  ControlFileImage image = default_control_file();
  ColourTable odd = monochrome_colours();
  image.set_colours(odd);
  {
    RecordFile f(dir / "VBTX.CTL", 38);
    write_control_file(f, image);
  }
  keys.press_character(' ').press_character('1').press_character('3').press_character('C');
  // Ten colour pairs with two questions each; a bare Enter keeps the current value.
  for (int i = 0; i < 20; ++i) keys.press_character(keychar::enter);
  keys.press_character('E').press_character('0');
  save_keys();
  run();
  EXPECT_EQ(saved().colours(), odd);
}

TEST_F(SetUpTest, ABackgroundOfEightIsAcceptedAndAForegroundOfSixteenAskedAgain) {
  keys.press_character(' ').press_character('1').press_character('3').press_character('C');
  // 16 is over the highest foreground, and the pair is refused only after its background has been
  // entered too. Both numbers are then asked again, and 14 with 8 passes.
  keys.type("16").press_character(keychar::enter).type("1").press_character(keychar::enter);
  keys.then([&] { EXPECT_EQ(screen.text(24, 4, 17), "Invalid FG or BG "); });
  keys.press_character(' ');  // the invalid prompt
  keys.type("14").press_character(keychar::enter).type("8").press_character(keychar::enter);
  // The accepted pair used two of the twenty questions, which leaves nine pairs to step through.
  for (int i = 0; i < 18; ++i) keys.press_character(keychar::enter);
  keys.press_character('E').press_character('0');
  save_keys();
  const long tones_before = screen.tone_count();
  run();
  // The refused pair must also be heard, not just shown.
  EXPECT_GT(screen.tone_count(), tones_before);
  EXPECT_EQ(saved().colours()[ColourElement::master_keyword], (ColourPair{14, 8}));
}

TEST_F(SetUpTest, TheOkidataPresetIsRecognisedWhenTheUtilityIsRunAgain) {
  keys.press_character(' ').press_character('2').press_character('3').press_character(' ').press_character('0');
  save_keys();
  run();
  EXPECT_EQ(saved().print_mode_on().count, 2);
  // The second session runs on the saved file: the printer menu has to work out preset 3 from the
  // stored codes. It leaves with E, so nothing is written again.
  keys.press_character(' ').press_character('2');
  keys.then([&] { EXPECT_EQ(screen.text(19, 17, 27), "Current printer selected: 3"); });
  keys.press_character('0').press_character('0').press_character('E');
  run();
}

TEST_F(SetUpTest, CustomCodesAndReportSettings) {
  keys.press_character(' ').press_character('2').press_character('4').press_character(' ');
  // Two codes for print mode on: 27 is stored as hex 1b, and 300 as 44, which is hex 2c.
  keys.type("2").press_character(keychar::enter).type("27").press_character(keychar::enter);
  keys.type("300").press_character(keychar::enter).press_character(' ');  // 300 mod 256 = 44
  keys.type("99").press_character(keychar::enter);                        // kept at 34 codes
  // The count was cut to 34, so 34 code questions follow; one Enter too few or too many would
  // shift every later key of the script.
  for (int i = 0; i < 34; ++i) keys.press_character(keychar::enter);
  keys.press_character(' ').press_character('0');
  keys.press_character('3').type("5").press_character(keychar::enter).type("66").press_character(keychar::enter);
  keys.press_character(' ');
  save_keys();
  run();
  const ControlFileImage out = saved();
  EXPECT_EQ(out.print_mode_on().meaningful(), std::string("\x1b\x2c", 2));
  EXPECT_EQ(out.print_mode_off().count, 34);
  EXPECT_EQ(out.report_margin(), 5);
  EXPECT_EQ(out.form_length(), 66);
  EXPECT_EQ(out.printer_preset(), PrinterPreset::custom);
}

TEST_F(SetUpTest, ACustomCountOrCodeThatIsStoredOtherwiseIsShownAsStored) {
  // The work area starts at row 7, column 3: the count is entered at screen column 57 of row
  // 7, code 1 at column 26 of row 9.
  keys.press_character(' ').press_character('2').press_character('4').press_character(' ');
  keys.type("40").press_character(keychar::enter);  // kept at 34 codes
  keys.then([&] { EXPECT_EQ(screen.text(7, 57, 3), "34 "); });
  keys.type("300").press_character(keychar::enter);  // 300 mod 256 = 44
  keys.then([&] { EXPECT_EQ(screen.text(9, 24, 6), "  44  "); });
  keys.type("7").press_character(keychar::enter);
  keys.then([&] { EXPECT_EQ(screen.text(10, 24, 6), "  7   "); });
  // Codes 1 and 2 have been answered, so 32 of the 34 remain.
  for (int i = 0; i < 32; ++i) keys.press_character(keychar::enter);
  keys.press_character(' ');
  // A count of 0 for print mode off brings no code questions, only the closing key.
  keys.type("0").press_character(keychar::enter).press_character(' ').press_character('0');
  save_keys();
  run();
  const ControlFileImage out = saved();
  EXPECT_EQ(out.print_mode_on().count, 34);
  EXPECT_EQ(out.print_mode_on().meaningful().substr(0, 2), std::string("\x2c\x07", 2));
}

TEST_F(SetUpTest, TheThirteenthCustomCodeIsAskedOnAClearedPageWithItsOwnStoredValue) {
  // The codes of the print mode off on their own, over an image holding 13 codes: 100, 101, ...
  SetUpProgram program(console, SetUpContext{dir / "VBTX.CTL", dos, reader});
  std::string stored(34, '\0');
  for (int i = 0; i < 34; ++i) stored[static_cast<std::size_t>(i)] = static_cast<char>(100 + i);
  // Code k is stored as 99 + k, so the thirteenth must show 112, a value that none of the codes
  // typed below could produce.
  program.image().set_print_mode_off(13, stored);
  keys.type("13").press_character(keychar::enter);
  for (int k = 1; k <= 12; ++k) keys.type(std::to_string(k)).press_character(keychar::enter);
  keys.then([&] {
    // The work area starts at row 7, column 3; code 13 is asked on the first code row again.
    EXPECT_EQ(screen.text(7, 3, 56), "How many codes to turn special print mode off ?  <__> 13");
    EXPECT_EQ(screen.text(9, 7, 51), "Enter code # 13 :              Current setting: 112");
    // Codes 1 to 12 filled rows 9 to 20; with code 13 back on row 9, the eleven rows below it must
    // be blank.
    for (int row = 10; row <= 20; ++row) EXPECT_EQ(screen.text(row, 3, 75), std::string(75, ' ')) << "row " << row;
  });
  // Enter keeps the stored 112, which is why the expected string ends with it after the typed 1 to
  // 12.
  keys.press_character(keychar::enter).press_character(' ');
  CustomCodesScreen(program, PrintMode::off).run();
  // Keys left over would mean that the screen asked fewer questions than the script answers.
  EXPECT_TRUE(keys.finished());
  std::string expected;
  for (int k = 1; k <= 12; ++k) expected += static_cast<char>(k);
  expected += static_cast<char>(112);
  EXPECT_EQ(program.image().print_mode_off().count, 13);
  EXPECT_EQ(program.image().print_mode_off().meaningful(), expected);
  EXPECT_FALSE(file_exists(dir / "VBTX.CTL"));  // only a Save writes the file
}

TEST_F(SetUpTest, ExitWithoutSavingLeavesTheFileAlone) {
  keys.press_character(' ').press_character('7').press_character(' ');  // invalid option
  // x is refused at the exit question and needs a key to go on; the lower-case e then counts as E.
  keys.press_character('0').press_character('x').press_character(' ').press_character('e');
  EXPECT_FALSE(run().saved);
  EXPECT_FALSE(file_exists(dir / "VBTX.CTL"));
}

TEST_F(SetUpTest, ABootDriveWithConfigSysNeedingMoreShowsTheRestartNoticeAndEnds) {
  mark_boot_drive();
  {
    std::FILE* f = std::fopen((dir / "boot" / "config.sys").c_str(), "wb");
    std::fputs("files=30\r\nbuffers=10\r\ndevice=c:\\dos\\ansi.sys\r\n", f);
    std::fclose(f);
  }
  keys.press_character(' ').press_character('0').press_character('S');
  // Drive A: has no mapping in the settings, and only C: was given a command.com.
  keys.press_character('A');  // not a boot drive: asked again
  keys.then([&] { EXPECT_EQ(screen.text(14, 7, 24), "Entered drive is not a b"); });
  keys.press_character('c');
  keys.then([&] { EXPECT_EQ(screen.text(9, 7, 47), "Your Config.sys file on boot drive was modified"); });
  keys.press_character(' ');
  EXPECT_TRUE(run().configuration_changed);
  // FILES=30 is above the needed 20 and stays, BUFFERS rises from 10 to 30, and every line comes
  // back in upper case. The file keeps its lower-case name.
  EXPECT_EQ(read_file(dir / "boot" / "config.sys"), "FILES=30\r\nBUFFERS=30\r\nDEVICE=C:\\DOS\\ANSI.SYS\r\n");
}

TEST_F(SetUpTest, TheBootDriveSettingNamesADriveWithoutCommandCom) {
  // Takes the place of command.com, which this test does not create; a lower-case letter will do.
  settings["VBTX_BOOT_DRIVE"] = "c";
  keys.press_character(' ');
  save_keys();
  keys.press_character(' ');  // the restart notice: CONFIG.SYS was created
  EXPECT_TRUE(run().configuration_changed);
  EXPECT_EQ(read_file(dir / "boot" / "CONFIG.SYS"), "FILES=20\r\nBUFFERS=30\r\n");
}

TEST_F(SetUpTest, ASaveReopensTheCallersOpenChannelOnTheNewFile) {
  // The caller holds channel 1 open, as the selection menu and case maintenance do; a case
  // record written through it after the save must reach the saved file on disk.
  {
    RecordFile f(dir / "VBTX.CTL", 38);
    std::uint8_t record[38] = {};
    // Writing record 2 gives the file a first version, all zeros and unsigned, for the channel to
    // be open on.
    f.write(2, record);
  }
  RecordFile channel(dir / "VBTX.CTL", 38);
  keys.press_character(' ');
  save_keys();
  // The fourth member hands the utility the caller's channel; run() leaves it out.
  SetUpContext context{dir / "VBTX.CTL", dos, reader, &channel};
  EXPECT_TRUE(run_set_up_utility(console, context).saved);
  ASSERT_TRUE(channel.is_open());
  write_case_record(channel, "HALVORSN", "HALVORSEN V. BRIGHTWATER");
  channel.close();
  const ControlFileImage out = saved();
  EXPECT_TRUE(out.is_signed());
  EXPECT_EQ(out.case_id(), "HALVORSN");
  EXPECT_EQ(out.case_title(), "HALVORSEN V. BRIGHTWATER");
  // Still 14 records: the case record went over an existing one and did not lengthen the file.
  EXPECT_EQ(std::filesystem::file_size(dir / "VBTX.CTL"), 532u);
}

TEST(ConfigSys, RewriteRules) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> out;
    bool changed;
  };
  // Lower values are raised and higher ones kept, so BUFFERS=40 counts as no change. A missing
  // line is added at the end, and FILES without a number is replaced by FILES=20. Empty input
  // gives BUFFERS before FILES, the reverse of the CONFIG.SYS that the utility creates when there
  // is none.
  const std::vector<Case> cases = {
      {{"files=30", "buffers=10", "shell=command.com"}, {"FILES=30", "BUFFERS=30", "SHELL=COMMAND.COM"}, true},
      {{"FILES=20", "BUFFERS=40"}, {"FILES=20", "BUFFERS=40"}, false},
      {{"Files = 8"}, {"FILES=20", "BUFFERS=30"}, true},
      {{}, {"BUFFERS=30", "FILES=20"}, true},
      {{"FILES"}, {"FILES=20", "BUFFERS=30"}, true},
  };
  for (const auto& c : cases) {
    const auto r = rewrite_config_sys(c.in);
    EXPECT_EQ(r.lines, c.out);
    EXPECT_EQ(r.changed, c.changed);
  }
}

}  // namespace
}  // namespace vbtx
