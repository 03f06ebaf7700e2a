#pragma once
// The boot drive question that follows a Save, and the update of that drive's CONFIG.SYS.

namespace vbtx {

class SetUpProgram;

class BootDriveScreen {
 public:
  explicit BootDriveScreen(SetUpProgram& program);

  // Asks until the answer is a boot drive, then brings its CONFIG.SYS up to the suite's
  // needs; true when CONFIG.SYS was changed. A failed write is reported and counts as no
  // change.
  bool run();
  void draw();

 private:
  SetUpProgram& program_;
};

}  // namespace vbtx
