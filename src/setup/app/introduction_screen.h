#pragma once
// The introduction of the set-up utility: what VBTX-SET does, whether VBTX.CTL was found, and
// the wait for a key.

namespace vbtx {

class SetUpProgram;

class IntroductionScreen {
 public:
  IntroductionScreen(SetUpProgram& program, bool control_file_missing);

  // Draws the introduction and waits for a key.
  void run();
  void draw();

 private:
  SetUpProgram& program_;
  bool control_file_missing_;
};

}  // namespace vbtx
