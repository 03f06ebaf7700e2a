/*
 * Sends reports through PrinterStream to a file, to a command and to CUPS destinations, and checks
 * the bytes that arrive and the errors raised. A test fills the fixture's map of settings, opens a
 * stream on it, writes and closes; a fault may show at any of these steps, and several tests pin
 * down which. The CUPS tests add a private scheduler, or bare sockets that act as a stopped or
 * silent one. They expect PrinterUnavailable with a readable reason, where the file and command
 * tests compare error numbers.
 */
#include "platform/printer_stream.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <thread>

#include <sys/socket.h>
#include <sys/un.h>

#include "platform/files.h"
#include "platform/print_queue.h"
#include "platform/run_time_error.h"
#include "support/cups_scheduler.h"

namespace vbtx {
namespace {

class PrinterStreamTest : public ::testing::Test {
 protected:
  PrinterStreamTest() {
    char pattern[] = "/tmp/vbtx-printer-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    directory = mkdtemp(pattern);
  }
  ~PrinterStreamTest() override {
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(directory, ec);
  }
  SettingReader settings() {
    // The reader refers to the fixture's map and does not copy it, so it must not outlive the
    // fixture.
    return [this](const std::string& name) -> std::optional<std::string> {
      auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  }
  // Tries the opening alone and gives the number of its error, or 0 when the stream opened.
  // Nothing is written.
  int open_error() {
    try {
      PrinterStream printer(settings());
    } catch (const RunTimeError& e) {
      return e.number();
    }
    return 0;
  }
  std::filesystem::path directory;
  std::map<std::string, std::string> values;
};

TEST(SplitCommandLine, SplitsAtBlanksAndKeepsQuotedWordsWhole) {
  EXPECT_EQ(split_command_line("lp -d office"), (std::vector<std::string>{"lp", "-d", "office"}));
  EXPECT_EQ(split_command_line("  lpr   -P  \"Front Desk\" "), (std::vector<std::string>{"lpr", "-P", "Front Desk"}));
  // A pair of quotes makes a word even with nothing between them, whereas runs of blanks make
  // none.
  EXPECT_EQ(split_command_line("echo \"\""), (std::vector<std::string>{"echo", ""}));
  EXPECT_TRUE(split_command_line("   ").empty());
}

TEST_F(PrinterStreamTest, AFilePrinterKeepsWhatWasPrintedBeforeAndAddsTheNewJob) {
  const auto file = directory / "printer.out";
  values["VBTX_PRINTER"] = "file:" + file.string();
  for (const char* job : {"first", "second"}) {
    PrinterStream printer(settings());
    printer.write_line(job);
    printer.write("\f");
    printer.close();
  }
  // write_line adds the carriage return and line feed, while write adds nothing. The second stream
  // must append, or the first job would be lost.
  EXPECT_EQ(read_file(file), "first\r\n\fsecond\r\n\f");
}

TEST_F(PrinterStreamTest, ACommandGetsTheBytesOnItsInputWithoutAShellOfItsOwn) {
  const auto file = directory / "job.out";
  // The test's own command uses a shell only to catch the bytes; the stream passes the words
  // as an argument vector, so "a; b" reaches sh as one argument.
  values["VBTX_PRINTER"] = "sh -c \"cat > '" + file.string() + "'\"";
  PrinterStream printer(settings());
  // The blanks, the semicolon and the >> are report text and must reach the command's input
  // unchanged.
  printer.write_line("CASE FILE >>  SMITH; rm -rf /");
  // The file is read straight after this, so close() must not return before the command has
  // finished writing it.
  printer.close();
  EXPECT_EQ(read_file(file), "CASE FILE >>  SMITH; rm -rf /\r\n");
}

TEST_F(PrinterStreamTest, APrinterThatIsNotConfiguredOrCannotBeStartedCannotBeOpened) {
  // A setting that is empty is an error, while the CUPS tests below leave it out altogether to
  // print on the default destination.
  values["VBTX_PRINTER"] = "";
  EXPECT_EQ(open_error(), err::device_unavailable);
  values["VBTX_PRINTER"] = "   ";
  EXPECT_EQ(open_error(), err::device_unavailable);
  values["VBTX_PRINTER"] = "/nonexistent/vbtx-printer-program";
  EXPECT_EQ(open_error(), err::device_unavailable);
  values["VBTX_PRINTER"] = "file:";
  EXPECT_EQ(open_error(), err::device_unavailable);
  // The folder of a file printer is not created for it; a missing one makes the printer
  // unavailable.
  values["VBTX_PRINTER"] = "file:" + (directory / "missing" / "out").string();
  EXPECT_EQ(open_error(), err::device_unavailable);
}

TEST_F(PrinterStreamTest, ACommandThatFailsIsADeviceFaultNotAPrintedJob) {
  // The program ends at once with a failure status and reads nothing. Either the pipe breaks
  // during the writes or close() sees the status, and both must give the same error number.
  values["VBTX_PRINTER"] = "/bin/false";  // a single word would name a CUPS destination
  int number = 0;
  try {
    PrinterStream printer(settings());
    // The command may already have gone, so the write or the close reports it.
    for (int i = 0; i < 1000; ++i) printer.write(std::string(1024, 'x'));
    printer.close();
  } catch (const RunTimeError& e) {
    number = e.number();
  }
  EXPECT_EQ(number, err::device_fault);
}

TEST_F(PrinterStreamTest, ACommandThatNeverEndsIsStoppedAndIsADeviceTimeout) {
  // The command neither reads its input nor ends: closing must not wait for it for ever.
  values["VBTX_PRINTER"] = "sleep 600";
  int number = 0;
  const auto started = std::chrono::steady_clock::now();
  try {
    PrinterStream printer(settings());
    // The short line fits in the pipe although nobody reads it, so the write succeeds and close()
    // is the call that runs into this limit.
    printer.set_wait_limit(std::chrono::milliseconds(200));
    printer.write_line("CASE FILE >>  one short job");
    printer.close();
  } catch (const RunTimeError& e) {
    number = e.number();
  }
  EXPECT_EQ(number, err::device_timeout);
  // Far below the 600 seconds of the sleep, so the test also fails if close() waits for the
  // command to end by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(PrinterStreamTest, AFullDiskUnderAFilePrinterIsOutOfPaper) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  values["VBTX_PRINTER"] = "file:/dev/full";
  PrinterStream printer(settings());
  try {
    // A full disk is told as a printer condition here, not as the disk_full that OutputFile gives.
    // The write has to raise it, as no close() follows.
    printer.write_line("line");
    FAIL() << "the write succeeded";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::out_of_paper);
  }
}

// --- A CUPS destination, on a private cupsd --------------------------------------------

using testing::CupsScheduler;

class CupsPrinterTest : public PrinterStreamTest {
 protected:
  void start() {
    cups = std::make_unique<CupsScheduler>(
        std::vector<CupsScheduler::Queue>{{"capture"}, {"second"}, {"refusing", CupsScheduler::refusing}});
    if (!cups->running()) GTEST_SKIP() << cups->why_not();
    // Tests that compare a job's bytes with the report run under this setting; those that build
    // their own scheduler set it themselves.
    values["VBTX_PRINT_FORMAT"] = "text";
  }
  // The reason of the PrinterUnavailable raised by printing one line, or "" when it printed.
  std::string unavailable_reason() {
    try {
      PrinterStream printer(settings());
      printer.write_line("KEYWORD INDEX REPORT");
      printer.close();
    } catch (const PrinterUnavailable& e) {
      // A missing reason gets a text of its own, so that the empty string can mean only that the
      // line was printed.
      return e.reason().empty() ? "(no reason)" : e.reason();
    }
    return "";
  }
  // As a member of the derived fixture it is destroyed before the base destructor removes the
  // directory.
  std::unique_ptr<CupsScheduler> cups;
};

TEST_F(CupsPrinterTest, ADestinationGetsTheReportAsOneJobTitledByTheReport) {
  start();
  const std::string report = "\x1B(s3BVBTX\x1B(s0B  Page   1\r\n" + std::string(84, '=') + "\r\n\x0C";
  for (const char* destination : {"", "second"}) {
    // The first round leaves the setting out and so prints on the default destination. The value
    // stays in the map, so the empty name has to come first.
    if (*destination) values["VBTX_PRINTER"] = destination;
    PrinterStream printer(settings());
    printer.set_title("VBTX KEYWORD INDEX SMITH V JONES");
    // The cut falls after the tenth byte, the escape character that begins the second sequence.
    // The two pieces must still come out as one unbroken job.
    printer.write(report.substr(0, 10));
    printer.write(report.substr(10));
    printer.close();
  }
  const auto jobs = cups->wait_for_jobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto& job : jobs) {
    EXPECT_EQ(job.bytes, report);
    EXPECT_EQ(job.title, "VBTX KEYWORD INDEX SMITH V JONES");
  }
}

// The titles of the scheduler's jobs that are not finished.
std::vector<std::string> active_titles() {
  cups_job_t* jobs = nullptr;
  // The null name asks for the jobs of all destinations, and the 0 for those of all users.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
  std::vector<std::string> titles;
  // The titles are copied into strings here because cupsFreeJobs releases the originals.
  for (int i = 0; i < count; ++i) titles.push_back(jobs[i].title);
  cupsFreeJobs(count, jobs);
  return titles;
}

TEST_F(CupsPrinterTest, TheJobIsMadeAtTheFirstByteAndGetsItsDocumentAtTheEnd) {
  start();
  PrinterStream printer(settings());
  // The title has to be set before the first byte, since the job is made with it at that moment;
  // opening the stream makes none.
  printer.set_title("VBTX AUTO-SUMMARY SMITH V JONES");
  EXPECT_TRUE(active_titles().empty());
  printer.write("first line\r\n");
  EXPECT_EQ(active_titles(), (std::vector<std::string>{"VBTX AUTO-SUMMARY SMITH V JONES"}));
  printer.write("second line\r\n");
  printer.close();
  const auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].bytes, "first line\r\nsecond line\r\n");
}

// A scheduler that already holds as many jobs as it takes refuses at the first byte, before
// the user has written the report.
TEST_F(CupsPrinterTest, AFullSchedulerRefusesAtTheFirstByte) {
  // The held queue never finishes the first job, so with a limit of one the scheduler stays full
  // for the second stream.
  cups = std::make_unique<CupsScheduler>(std::vector<CupsScheduler::Queue>{{"held", CupsScheduler::held}}, 1);
  if (!cups->running()) GTEST_SKIP() << cups->why_not();
  values["VBTX_PRINT_FORMAT"] = "text";
  {
    PrinterStream first(settings());
    first.write_line("the job that fills the queue");
    first.close();
  }
  // Opening still succeeds with a full scheduler; the refusal comes with the first write below.
  PrinterStream second(settings());
  try {
    second.write_line("one more");
    FAIL() << "the scheduler took a job beyond its limit";
  } catch (const PrinterUnavailable& e) {
    EXPECT_TRUE(e.queue_full());
    EXPECT_FALSE(e.reason().empty());
  }
}

// The scheduler gives up a job whose document is late (MultipleOperationTimeout); the
// report still prints, as a new job of the same title.
TEST_F(CupsPrinterTest, AJobTheSchedulerGaveUpIsMadeAgainForTheDocument) {
  cups = std::make_unique<CupsScheduler>(std::vector<CupsScheduler::Queue>{{"capture"}}, 0,
                                         "MultipleOperationTimeout 1\n");
  if (!cups->running()) GTEST_SKIP() << cups->why_not();
  values["VBTX_PRINT_FORMAT"] = "text";
  PrinterStream printer(settings());
  printer.set_title("VBTX KEYWORD SUMMARY SMITH");
  printer.write("a long session\r\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Looks every tenth of a second for the unfinished job to go, for at most 20 seconds. A
  // scheduler that keeps it cannot show this case, and the test is then skipped.
  while (!active_titles().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!active_titles().empty()) GTEST_SKIP() << "the scheduler kept the job without a document";
  printer.close();
  const auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].bytes, "a long session\r\n");
  EXPECT_EQ(jobs[0].title, "VBTX KEYWORD SUMMARY SMITH");
}

TEST_F(CupsPrinterTest, AReportThatPrintsNothingMakesNoJob) {
  start();
  {
    PrinterStream printer(settings());
    printer.write("");
    printer.close();
  }
  { PrinterStream given_up(settings()); }
  cups_job_t* jobs = nullptr;
  // All jobs are asked for, finished and cancelled ones too, so a job that was made and then
  // withdrawn would also be counted.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  EXPECT_EQ(count, 0);
}

TEST_F(CupsPrinterTest, AMissingOrRefusingDestinationIsUnavailableWithTheSchedulersReason) {
  start();
  // The first name does not exist; the second is a real queue that takes no jobs. Neither may
  // leave a job behind.
  for (const char* destination : {"NOSUCH", "refusing"}) {
    values["VBTX_PRINTER"] = destination;
    EXPECT_NE(unavailable_reason(), "") << destination;
  }
  EXPECT_TRUE(cups->jobs().empty());
}

// No scheduler at all is told as such, never with an error number libcups left behind.
TEST_F(CupsPrinterTest, NoSchedulerIsUnavailableAndSaysItIsNotRunning) {
  const std::string missing = (directory / "no-scheduler.sock").string();
  const std::string dead = (directory / "dead.sock").string();
  {  // a socket file that nobody listens on any more, as a stopped scheduler leaves it
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field is copied, and the address starts out zeroed, so the path
    // always ends with a null.
    dead.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding creates the socket file, and closing the descriptor does not remove it. Without a
    // listener, a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  // A socket is named by its full path. A network address is named without its port, and the
  // message allows that it may only be out of reach.
  const struct {
    std::string server, reason;
  } cases[] = {
      {missing, "The print scheduler (" + missing + ") is not running."},
      {dead, "The print scheduler (" + dead + ") is not running."},
      {"127.0.0.1:1", "The print scheduler (127.0.0.1) is not running or cannot be reached."},
  };
  for (const auto& c : cases) {
    cupsSetServer(c.server.c_str());
    const std::string reason = unavailable_reason();
    // The server name would otherwise stay in force for later tests, so it is put back before the
    // check.
    cupsSetServer(nullptr);
    EXPECT_EQ(reason, c.reason) << c.server;
  }
}

// A scheduler that takes the connection and never answers is given up after the timeout.
TEST_F(CupsPrinterTest, ASchedulerThatNeverAnswersIsGivenUpAfterTheTimeout) {
  const std::string path = (directory / "hang.sock").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing ever accepts, but the system completes connections from the backlog, so the client
  // gets through and then waits for an answer in vain.
  ASSERT_EQ(::listen(listener, 8), 0);
  cupsSetServer(path.c_str());
  // One second keeps the test short; the ten allowed below leave room for a slow machine.
  values["VBTX_PRINTER_TIMEOUT"] = "1";
  const auto started = std::chrono::steady_clock::now();
  const std::string reason = unavailable_reason();
  const auto took = std::chrono::steady_clock::now() - started;
  cupsSetServer(nullptr);
  ::close(listener);
  EXPECT_NE(reason.find("did not answer within 1 second."), std::string::npos) << reason;
  EXPECT_LT(took, std::chrono::seconds(10));
}

}  // namespace
}  // namespace vbtx
