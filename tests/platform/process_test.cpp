/*
 * Runs small /bin/sh scripts from a scratch directory to pin how programs are found, how children
 * are started and how their end is reported. The lookup tests hand find_program a reader in place
 * of the real environment, so the PATH of the machine that runs the tests plays no part. The
 * run_child tests write a script, run it and look at the outcome, where an exit status, a signal
 * and a failed start are kept apart.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include "platform/files.h"
#include "support/scratch_directory.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

// A shell script `name` in `dir`, executable or not.
fs::path write_script(const fs::path& dir, const std::string& name, const std::string& body, bool executable = true) {
  const fs::path path = dir / name;
  replace_file(path, "#!/bin/sh\n" + body + "\n");
  // fs::permissions replaces the whole mode by default, so the result depends neither on the umask
  // nor on the mode replace_file left.
  fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  return path;
}

// The lambda holds its own copy of value and may outlive the argument. A name other than PATH
// reads as not set.
SettingReader path_setting(const std::string& value) {
  return [value](const std::string& name) -> std::optional<std::string> {
    if (name == "PATH") return value;
    return std::nullopt;
  };
}

TEST(FindProgram, LooksInTheDirectoriesOfThePathSettingInOrder) {
  ScratchDirectory dir;
  fs::create_directories(dir / "first");
  fs::create_directories(dir / "second");
  fs::create_directories(dir / "second/tool.d");
  write_script(dir / "first", "plain", "exit 0", false);  // not executable: skipped
  const fs::path plain = write_script(dir / "second", "plain", "exit 0");
  const fs::path early = write_script(dir / "first", "early", "exit 0");
  write_script(dir / "second", "early", "exit 0");
  // The directory "missing" is never created. It stands first, so an entry that does not exist
  // must be passed over and not end the search.
  const std::string path =
      (dir / "missing").string() + ":" + (dir / "first").string() + ":" + (dir / "second").string();

  struct Case {
    const char* name;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"plain", plain},          // the first executable file wins over a readable one
      {"early", early},          // the first directory wins
      {"tool.d", std::nullopt},  // a directory is no program
      {"absent", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(find_program(c.name, path_setting(path)), c.expected) << c.name;
}

TEST(FindProgram, TakesANameWithASlashAsItStandsAndFallsBackToTheDefaultPath) {
  ScratchDirectory dir;
  const fs::path script = write_script(dir.path(), "run", "exit 0");
  const fs::path unreadable = write_script(dir.path(), "plain", "exit 0", false);
  const SettingReader no_path = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  // The PATH given here leads nowhere, so the match can only come from the name itself.
  EXPECT_EQ(find_program(script.string(), path_setting("/nonexistent")), script);
  // A name with a slash is still checked: a file without the execute bit is not found.
  EXPECT_EQ(find_program(unreadable.string(), no_path), std::nullopt);
  // Without a PATH setting the default directories are searched.
  const std::optional<fs::path> shell = find_program("sh", no_path);
  ASSERT_TRUE(shell.has_value());
  EXPECT_EQ(shell->filename(), "sh");
  // Looks for the directory of the shell found inside the default path text, so the test need not
  // know which of the directories holds sh on this host.
  EXPECT_NE(std::string(default_program_path).find(shell->parent_path().string()), std::string::npos);
}

TEST(RunChild, PassesTheArgumentVectorUnchangedAndReportsTheExitStatus) {
  ScratchDirectory dir;
  const fs::path out = dir / "args.txt";
  // The brackets make an empty argument visible as "[]". The first element of the vector below
  // takes the place of argv[0], so "$@" begins with "two words" and "args" is not in the output.
  const fs::path script =
      write_script(dir.path(), "args", "for a in \"$@\"; do echo \"[$a]\"; done > '" + out.string() + "'; exit 3");
  // Shell metacharacters reach the program as plain text.
  const ChildOutcome outcome = run_child(script, {"args", "two words", "$HOME", "a;b|c", ""});
  ASSERT_TRUE(outcome.started());
  EXPECT_EQ(outcome.exit_status, 3);
  EXPECT_EQ(outcome.signal, std::nullopt);
  EXPECT_EQ(read_file(out), "[two words]\n[$HOME]\n[a;b|c]\n[]\n");
}

TEST(RunChild, StartsInTheDirectoryAsked) {
  ScratchDirectory dir;
  fs::create_directories(dir / "work");
  // The relative name where.txt is resolved in the child's own directory, so finding the file
  // under work already shows where the child ran.
  const fs::path script = write_script(dir.path(), "where", "pwd > where.txt");
  ChildOptions options;
  options.directory = dir / "work";
  ASSERT_EQ(run_child(script, {}, options).exit_status, 0);
  // The shell may print the path with symbolic links resolved, so the expected side is resolved
  // too.
  EXPECT_EQ(fs::path(read_text_lines(dir / "work/where.txt").at(0)), fs::canonical(dir / "work"));
}

TEST(RunChild, ReportsAFailedStartAndASignalThatEndedTheChild) {
  ScratchDirectory dir;
  EXPECT_EQ(run_child(dir / "none", {}).start_error, ENOENT);
  ChildOptions nowhere;
  nowhere.directory = dir / "no-such-directory";
  // The script itself is sound, so only the missing directory can make this start fail.
  EXPECT_FALSE(run_child(write_script(dir.path(), "ok", "exit 0"), {}, nowhere).started());

  // $$ is the process id of the shell that runs the script, so the child ends by the signal and
  // leaves no exit status.
  const ChildOutcome killed = run_child(write_script(dir.path(), "killed", "kill -TERM $$"), {});
  ASSERT_TRUE(killed.started());
  EXPECT_EQ(killed.exit_status, std::nullopt);
  EXPECT_EQ(killed.signal, SIGTERM);
}

TEST(RunChild, AnInteractiveChildGetsTheKeyboardSignalsAndTheParentKeepsItsOwnActions) {
  ScratchDirectory dir;
  // The child sends itself SIGINT: with the default action it ends by the signal, although
  // the parent ignores SIGINT while the child runs.
  const fs::path script = write_script(dir.path(), "interrupted", "kill -INT $$; exit 0");
  ChildOptions options;
  options.keyboard_signals_to_child = true;
  const ChildOutcome outcome = run_child(script, {}, options);
  EXPECT_EQ(outcome.signal, SIGINT);
  // The parent's action for SIGINT is what it was before.
  struct sigaction now {};
  // With a null new action, sigaction only reads the present one. The check for SIG_DFL takes for
  // granted that the test process began with the default action.
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace vbtx
