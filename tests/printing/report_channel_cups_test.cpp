// The report channel on a real CUPS scheduler: what arrives, and what the user sees when the
// printer is not there.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "printing/printing_fixture.h"
#include "printing/report_channel.h"
#include "support/cups_scheduler.h"
#include "support/pdf_readback.h"

namespace vbtx {
namespace {

using testing::CupsQueue;
using testing::CupsQueueState;
using testing::CupsScheduler;

const std::string bold_on = "\x1B(s3B";
const std::string bold_off = "\x1B(s0B";

struct ChannelOnCupsTest : ::testing::Test {
  void SetUp() override {
    cups = std::make_unique<CupsScheduler>(std::vector<CupsQueue>{{"office"}});
    if (!cups->running()) GTEST_SKIP() << cups->why_not();
    f.settings_map.erase("VBTX_PRINTER");  // the default destination
    f.write_control_file(5, bold_on, 5, bold_off);
  }
  // Runs `report` on a channel, answering a "PRINTER NOT INSTALLED" screen with a key;
  // returns the chain of the exit, or nothing when the report ended normally.
  template <typename Report>
  std::optional<Chain> run(ReportProgram program, Report report) {
    ReportChannel channel(f.session, program);
    channel.set_run_date("03-15-1993");
    f.keys.then([&] {
      not_installed = f.at(12, 22, 28);
      reason = f.row(25);
    });
    f.keys.type("x");
    try {
      report(channel);
      channel.close();
    } catch (const ReportChannelExit& e) {
      return e.next();
    }
    return std::nullopt;
  }
  static void a_short_report(ReportChannel& channel) {
    channel.open_printer(no_line_width);
    channel.begin_report();
    channel.check_page(0, testing::titled("KEYWORD REPORT"));
    channel.write_line(channel.margin() + "Q. Where were you on the " + channel.highlighted("NIGHT") + " of the 3rd?");
    channel.write_line(channel.margin() + std::string(84, '='));
    channel.end_report();
  }
  testing::PrintingFixture f;
  std::unique_ptr<CupsScheduler> cups;
  std::string not_installed, reason;
};

TEST_F(ChannelOnCupsTest, LeavingWithNothingPrintedMakesNoJobAndNoError) {
  // The keyword summary opens the printer at its start and closes it when it ends or goes
  // to disk; with nothing copied there is nothing to print.
  const auto exit = run(ReportProgram::keyword_summary, [](ReportChannel& channel) {
    channel.open_at_start();
    channel.finish_output();
  });
  EXPECT_FALSE(exit.has_value()) << reason;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(cups->jobs().empty());
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  EXPECT_EQ(count, 0);
}

TEST_F(ChannelOnCupsTest, AReportArrivesAsOnePdfTitledByTheReport) {
  f.block.report_margin = 3;
  EXPECT_FALSE(run(ReportProgram::auto_summary, a_short_report).has_value()) << reason;
  const auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "VBTX AUTO-SUMMARY SMITH V. JONES");
  ASSERT_EQ(jobs[0].bytes.substr(0, 5), "%PDF-");
  std::ofstream(f.path("job.pdf"), std::ios::binary) << jobs[0].bytes;
  const auto pdf = testing::read_pdf(f.path("job.pdf"));
  ASSERT_EQ(pdf.pages, 1);  // the form feed that ends the report adds no page
  EXPECT_NE(pdf.page_text[0].find("Run Date 03-15-1993"), std::string::npos) << pdf.page_text[0];
  std::string night_font, rule;
  double rule_left = 0, rule_right = 0;
  for (const auto& w : pdf.words[0]) {
    if (w.text == "NIGHT") night_font = w.font;
    if (w.text == std::string(84, '=')) {
      rule = w.text;
      rule_left = w.left;
      rule_right = w.right;
    }
  }
  EXPECT_EQ(night_font, "DejaVuSansMono-Bold");
  EXPECT_EQ(rule, std::string(84, '='));  // one line: the rule did not wrap
  // Three columns of report margin stand between the sheet's half-inch margin and the rule.
  const double column = (rule_right - rule_left) / 84;
  EXPECT_NEAR((rule_left - 36) / column, 3, 0.2);
}

TEST_F(ChannelOnCupsTest, WithoutPrinterCodesAPdfStillMarksTheHitsAndTextGetsNoCodes) {
  f.write_control_file(0, "", 0, "");  // a new installation: no printer chosen in VBTX-SET
  EXPECT_FALSE(run(ReportProgram::auto_summary, a_short_report).has_value()) << reason;
  auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  std::ofstream(f.path("job.pdf"), std::ios::binary) << jobs[0].bytes;
  const auto pdf = testing::read_pdf(f.path("job.pdf"));
  std::string night_font, where_font;
  for (const auto& w : pdf.words[0]) {
    if (w.text == "NIGHT") night_font = w.font;
    if (w.text == "Where") where_font = w.font;
  }
  EXPECT_EQ(night_font, "DejaVuSansMono-Bold");
  EXPECT_EQ(where_font, "DejaVuSansMono");
  EXPECT_EQ(pdf.page_text[0].find("(s3B"), std::string::npos) << pdf.page_text[0];

  // A raw queue gets the bytes without codes the control file does not name.
  f.settings_map["VBTX_PRINT_FORMAT"] = "text";
  EXPECT_FALSE(run(ReportProgram::auto_summary, a_short_report).has_value()) << reason;
  jobs = cups->wait_for_jobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_NE(jobs[1].bytes.find("the NIGHT of"), std::string::npos);
  EXPECT_EQ(jobs[1].bytes.find('\x1B'), std::string::npos);
}

TEST_F(ChannelOnCupsTest, TextFormatSendsTheBytesWithTheirPrinterCodes) {
  f.settings_map["VBTX_PRINT_FORMAT"] = "text";
  EXPECT_FALSE(run(ReportProgram::keyword_index, a_short_report).has_value()) << reason;
  const auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "VBTX KEYWORD INDEX SMITH V. JONES");
  EXPECT_NE(jobs[0].bytes.find("the " + bold_on + "NIGHT" + bold_off + " of"), std::string::npos);
  EXPECT_EQ(jobs[0].bytes.back(), '\x0C');
}

TEST_F(ChannelOnCupsTest, PdfPathWritesTheReportAsAPdfFile) {
  f.settings_map["VBTX_PRINTER"] = "pdf:" + f.path("REPORT.PDF").string();
  EXPECT_FALSE(run(ReportProgram::keyword_index, a_short_report).has_value()) << reason;
  const auto pdf = testing::read_pdf(f.path("REPORT.PDF"));
  ASSERT_TRUE(pdf.loaded);
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_NE(pdf.page_text[0].find("NIGHT"), std::string::npos);
  EXPECT_TRUE(cups->jobs().empty());
}

// A destination that does not exist, and a scheduler that is not running: the first write
// finds the printer missing, whichever write it is, and the user sees "PRINTER NOT
// INSTALLED" with the scheduler's reason and goes back to the report menu; no error loop.
// (The keyword index asks when it opens the printer: its tests show "PRINTER ERROR".)
TEST_F(ChannelOnCupsTest, AMissingPrinterIsNotInstalledWithTheSchedulersReason) {
  struct Case {
    const char* printer;
    bool scheduler;
    ReportProgram program;
  } cases[] = {
      {"NOSUCH", true, ReportProgram::auto_summary},
      {"NOSUCH", true, ReportProgram::keyword_summary},
      {nullptr, false, ReportProgram::auto_summary},
  };
  for (const Case& c : cases) {
    if (c.printer) f.settings_map["VBTX_PRINTER"] = c.printer;
    if (!c.scheduler) {
      f.settings_map.erase("VBTX_PRINTER");
      cups.reset();
    }
    const auto exit = run(c.program, [](ReportChannel& channel) {
      channel.open_printer(no_line_width);
      channel.write_line("a line that is not the first of a page");
    });
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, Chain::to(program_name::report_menu));
    EXPECT_EQ(not_installed, "       PRINTER NOT INSTALLED");
    EXPECT_NE(reason.find_first_not_of(' '), std::string::npos) << "no reason shown";
    EXPECT_EQ(reason.find("error in line"), std::string::npos) << reason;
  }
}

// Under German messages the reason is the scheduler's German text; nothing in the suite
// depends on its words. libcups keeps its language per thread.
TEST_F(ChannelOnCupsTest, TheReasonComesInTheUsersLanguage) {
  f.settings_map["VBTX_PRINTER"] = "NOSUCH";
  ::setenv("LANG", "de_DE.UTF-8", 1);
  std::optional<Chain> exit;
  std::thread german([&] {
    exit = run(ReportProgram::auto_summary, [](ReportChannel& channel) {
      channel.open_printer(no_line_width);
      channel.write_line("line");
    });
  });
  german.join();
  ::unsetenv("LANG");
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(not_installed, "       PRINTER NOT INSTALLED");
  EXPECT_NE(reason.find("Drucker"), std::string::npos) << reason;
}

}  // namespace
}  // namespace vbtx
