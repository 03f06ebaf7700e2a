#pragma once
// The custom printer installation of the printer set-up: the codes that turn the special
// print mode on, or those that turn it off. The screen of the codes on comes first and
// explains what is asked.

namespace vbtx {

class SetUpProgram;

enum class PrintMode { on, off };

class CustomCodesScreen {
 public:
  CustomCodesScreen(SetUpProgram& program, PrintMode mode);

  // Asks how many codes there are (at most a record's 34) and then each code, twelve to a
  // screen, Enter keeping the one stored; stores them in the control file image.
  void run();
  void draw();

 private:
  // The explanation shown before the codes on, and the wait for a key.
  void explain();

  SetUpProgram& program_;
  PrintMode mode_;
};

}  // namespace vbtx
