/*
 * Holds the list of commands that CommandRegistration constructors fill during static
 * initialisation.
 */
#include "cli/command.h"

namespace vbtx::cli {

namespace {
std::vector<CommandInfo>& registry() {
  // Built on first call, so a registration in another file can run before this file's own statics.
  static std::vector<CommandInfo> commands;
  return commands;
}
}  // namespace

CommandRegistration::CommandRegistration(std::string name, std::string summary, CommandFunction run) {
  registry().push_back({std::move(name), std::move(summary), std::move(run)});
}

const std::vector<CommandInfo>& registered_commands() { return registry(); }

}  // namespace vbtx::cli
