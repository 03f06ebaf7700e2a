/*
 * Normalises program names and runs the loop in which each program's return value picks the next
 * one.
 */
#include "selection/program.h"

#include "platform/dos_path.h"

namespace vbtx {

Chain Chain::to(std::string_view program) {
  std::string name = upper_case(program);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // Trailing blanks are gone by now, so "vbtx008.exe " becomes "VBTX008". A bare ".EXE" stays,
  // since stripping it would leave the empty name that ends the system.
  if (name.size() > 4 && name.ends_with(".EXE")) name.resize(name.size() - 4);
  Chain chain;
  chain.program_ = name;
  return chain;
}

int run_chain(Session& session, const ProgramLookup& lookup, std::string_view first, std::string* missing) {
  int runs = 0;
  Chain next = Chain::to(first);
  while (!next.ends_system()) {
    std::unique_ptr<Program> program = lookup(next.program());
    if (!program) {
      if (missing) *missing = next.program();
      break;
    }
    ++runs;
    next = program->run(session);
  }
  return runs;
}

}  // namespace vbtx
