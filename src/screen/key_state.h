#pragma once
// Key states: the numbers by which every screen of the suite dispatches its commands. The
// field editor (edit_field.h) returns one for the key that ended a field.

#include <optional>

namespace vbtx {

using KeyState = int;

namespace key_state {
inline constexpr KeyState f1 = 1;  // F1-F10 are 1-10
inline constexpr KeyState f2 = 2;
inline constexpr KeyState f3 = 3;
inline constexpr KeyState f4 = 4;
inline constexpr KeyState f5 = 5;
inline constexpr KeyState f6 = 6;
inline constexpr KeyState f7 = 7;
inline constexpr KeyState f8 = 8;
inline constexpr KeyState f9 = 9;
inline constexpr KeyState f10 = 10;
inline constexpr KeyState up = 11;
inline constexpr KeyState right = 12;  // only from a command-key wait (maximum length 0)
inline constexpr KeyState left = 13;   // only from a command-key wait (maximum length 0)
inline constexpr KeyState down = 14;
inline constexpr KeyState home = 15;
inline constexpr KeyState end = 16;
inline constexpr KeyState page_up = 17;
inline constexpr KeyState page_down = 18;
inline constexpr KeyState shift_f1 = 21;  // Shift+F1-F8 are 21-28; Shift+F9 has none
inline constexpr KeyState shift_f2 = 22;
inline constexpr KeyState shift_f3 = 23;
inline constexpr KeyState shift_f4 = 24;
inline constexpr KeyState shift_f5 = 25;
inline constexpr KeyState shift_f6 = 26;
inline constexpr KeyState shift_f7 = 27;
inline constexpr KeyState shift_f8 = 28;
inline constexpr KeyState shift_f10 = 30;
inline constexpr KeyState ctrl_left = 41;
inline constexpr KeyState ctrl_right = 42;
inline constexpr KeyState ctrl_page_down = 43;
inline constexpr KeyState ctrl_page_up = 44;
inline constexpr KeyState ctrl_end = 45;
inline constexpr KeyState ctrl_home = 46;
inline constexpr KeyState tab = 50;
inline constexpr KeyState shift_tab = 51;
inline constexpr KeyState enter = 90;
inline constexpr KeyState esc = 99;  // also the value a caller sets before a call
}  // namespace key_state

// The key state of an extended key's scan code, or nothing for a scan code without one
// (Shift+F9, Alt keys, Insert and Delete among them). Right and Left are included; the
// editor gives them their key states only when it is a command-key reader.
std::optional<KeyState> key_state_for_scan_code(int scan_code);

// The name of a key state for messages and `vbtx keytest` ("F1", "Shift+Tab", ...), or ""
// for a number that is not a key state.
const char* key_state_name(KeyState state);

}  // namespace vbtx
