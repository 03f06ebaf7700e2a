#pragma once
// The report set-up of the set-up utility: the columns added to the report margins and the
// form length.

namespace vbtx {

class SetUpProgram;

class ReportSetUpScreen {
 public:
  explicit ReportSetUpScreen(SetUpProgram& program);

  // Asks the margin and the form length, Enter keeping each, and stores them in the control
  // file image.
  void run();
  // The current settings and the two empty fields.
  void draw();

 private:
  SetUpProgram& program_;
};

}  // namespace vbtx
