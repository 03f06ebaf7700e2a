#pragma once
// Programs of the suite and the chaining between them.
//
// Each interactive program is a class with one entry point, `run`, that runs the program on
// a session and returns where to chain next: another program by name, the same program again
// (a restart), or the operating system (the end of the system). The dispatcher keeps
// chaining until a program returns the operating system. A program changes only the fields
// of the hand-over block its own rules name; the block and the channels reach the next
// program as the previous one left them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vbtx {

struct Session;

// The names of the programs of the suite, as they chain to one another.
namespace program_name {
inline constexpr std::string_view startup = "VBTX-KQ";
inline constexpr std::string_view viewer = "VBTX002";
inline constexpr std::string_view report_menu = "VBTX003";
inline constexpr std::string_view keyword_index = "VBTX004";
inline constexpr std::string_view report_printer = "VBTX005";
inline constexpr std::string_view print_queue = "VBTX005B";
inline constexpr std::string_view keyword_summary = "VBTX006";
inline constexpr std::string_view case_maintenance = "VBTX007";
inline constexpr std::string_view selection_menu = "VBTX008";
inline constexpr std::string_view auto_summary = "VBTX009";
}  // namespace program_name

// Where a program chains to when it ends: a program name, or the operating system.
class Chain {
 public:
  // Chains to the program of that name ("VBTX008"; a trailing ".EXE" and the case of the
  // letters do not matter).
  static Chain to(std::string_view program);
  // Ends the system and returns to the operating system.
  static Chain operating_system() { return Chain(); }

  bool ends_system() const { return program_.empty(); }
  // The program's name in upper case without ".EXE"; empty when the system ends.
  const std::string& program() const { return program_; }

  friend bool operator==(const Chain&, const Chain&) = default;

 private:
  Chain() = default;
  std::string program_;
};

class Program {
 public:
  virtual ~Program() = default;
  // The program's own name ("VBTX008"); a program restarts by returning Chain::to(name()).
  virtual std::string_view name() const = 0;
  // Runs the program on the session until it leaves, and says where to chain next.
  virtual Chain run(Session& session) = 0;
};

// Finds the program of a name, or null when the suite has no program of that name. The
// dispatcher makes a fresh program for every chain, so no state survives a chain other than
// what the session carries.
using ProgramLookup = std::function<std::unique_ptr<Program>(std::string_view name)>;

// Runs `first` on the session and then every program it chains to, until one returns the
// operating system. A name that `lookup` does not know ends the chain as the operating
// system would (it cannot start a program it does not have); the name is returned in
// `missing` when given. Returns the number of programs run.
int run_chain(Session& session, const ProgramLookup& lookup, std::string_view first, std::string* missing = nullptr);

}  // namespace vbtx
