#include "printing/app/print_queue_program.h"

#include <gtest/gtest.h>

#include "printing/fake_print_queue.h"
#include "printing/printing_fixture.h"

namespace vbtx {
namespace {

TEST(QueueListEntries, NamesAreListedLikeThePickListOfReportFiles) {
  const auto entries = queue_list_entries({"SMITH.R12", "SMITH.R3", "C:\\REPORTS\\LONGPATH.R1", "NODOT", "A.RX1",
                                           "ABCDEFGH.R5"});
  EXPECT_EQ(entries, (std::vector<std::string>{"SMITH     12", "SMITH     3 ", "ABCDEFGH  5 "}));
}

struct PrintQueueProgramTest : ::testing::Test {
  PrintQueueProgramTest() : fake(f.directory / "bin") {
    f.settings_map["VBTX_PRINT_QUEUE_BIN"] = fake.dir.string();
  }
  Chain run() { return make_print_queue_program()->run(f.session); }
  ScriptedKeyboard& key(int function_key) { return f.keys.press_extended(scan::f1 + function_key - 1); }
  testing::PrintingFixture f;
  testing::FakePrintQueue fake;
};

TEST_F(PrintQueueProgramTest, WithoutTheSpoolerOnlyTheNotInstalledScreenIsShown) {
  fake.set_down(true);
  std::string shown;
  f.keys.then([&] { shown = f.at(12, 20, 26) + "|" + f.at(14, 20, 35) + "|" + f.at(3, 15, 10); }).type("x");
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(shown, "       PRINT NOT INSTALLED|EXIT VERBATRIX KQ TO INSTALL PRINT |          ");
}

TEST_F(PrintQueueProgramTest, QueuesAReportFileOfTheCurrentDirectory) {
  f.write_text("SMITH.R12", "report\r\n");
  std::string title;
  f.keys.then([&] { title = f.at(3, 15, 42); });
  key(1).press_character(keychar::enter);
  key(10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(title, "BACKGROUND PRINT OF REPORT FILES FROM DISK");
  ASSERT_EQ(fake.queue().size(), 1u);
  EXPECT_EQ(fake.queue()[0], "fake-1 SMITH.R12");
  EXPECT_EQ(f.block.version, "REV 3.1 - KQ");
}

TEST_F(PrintQueueProgramTest, AFullQueueShowsItsMessageAndQueuesNothing) {
  f.write_text("SMITH.R12", "report\r\n");
  fake.set_full(true);
  std::string message, after;
  key(1).press_character(keychar::enter).then([&] { message = f.at(24, 5, 63); }).type("x");
  f.keys.then([&] { after = f.at(24, 5, 72); });
  key(10);
  run();
  EXPECT_EQ(message, "Print queue is full. Try again later. Press any key to continue");
  EXPECT_EQ(after, std::string(72, ' '));
  EXPECT_TRUE(fake.queue().empty());
}

TEST_F(PrintQueueProgramTest, StatusListsTheQueueAndDeleteTakesTheChosenFileOut) {
  f.write_text("SMITH.R12", "report\r\n");
  f.write_text("SMITH.R3", "report\r\n");
  std::string box;
  key(1).press_character(keychar::enter);
  key(1).press_extended(scan::down).press_character(keychar::enter);
  key(4).then([&] { box = testing::screen_dump(f.screen); }).press_character(keychar::esc);
  key(2).press_extended(scan::down).press_character(keychar::enter);
  key(10);
  run();
  EXPECT_NE(box.find("SMITH     12"), std::string::npos) << box;
  EXPECT_NE(box.find("SMITH     3 "), std::string::npos) << box;
  ASSERT_FALSE(fake.arguments("cancel").empty());
  EXPECT_EQ(fake.arguments("cancel").back(), "fake-2");
  EXPECT_EQ(fake.queue(), (std::vector<std::string>{"fake-1 SMITH.R12"}));
}

TEST_F(PrintQueueProgramTest, StatusOfAnEmptyQueueClosesOnEnter) {
  key(4).press_character(keychar::enter);
  key(10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
}

TEST_F(PrintQueueProgramTest, DeleteAllAsksFirst) {
  f.write_text("SMITH.R12", "report\r\n");
  std::string question, after;
  key(1).press_character(keychar::enter);
  key(3).then([&] { question = f.at(24, 22, 42); }).type("n").then([&] { after = f.at(24, 10, 65); });
  key(3).type("Y");
  key(10);
  run();
  EXPECT_EQ(question, "Delete all entries in print queue <Y/N> ? ");
  EXPECT_EQ(after, std::string(65, ' '));
  EXPECT_TRUE(fake.queue().empty());
  EXPECT_EQ(fake.arguments("cancel").size(), 1u);
}

}  // namespace
}  // namespace vbtx
