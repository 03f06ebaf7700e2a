#pragma once
// The stand-in for a program of the suite that this installation does not have yet. It says
// so on the screen and, after a key, goes back to the document selection menu, so that the
// user's run of the system goes on.

#include <string>
#include <string_view>

#include "selection/program.h"

namespace vbtx {

class UnbuiltProgram final : public Program {
 public:
  explicit UnbuiltProgram(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  // Shows the notice and waits for a key: Esc ends the system (the way out when the
  // selection menu itself keeps sending the user here); any other key chains to VBTX008
  // with start_marker 12 and report_type 248, as a program returning to the menu does.
  Chain run(Session& session) override;

 private:
  std::string name_;
};

}  // namespace vbtx
