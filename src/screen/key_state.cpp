// The key state table: scan codes of the PC extended keys to key states.

#include "screen/key_state.h"

#include <array>
#include <utility>

#include "platform/keyboard.h"

namespace vbtx {

namespace {

struct ScanEntry {
  int scan_code;
  KeyState state;
  const char* name;
};

// The complete table: a scan code that is not listed has no key state.
constexpr std::array<ScanEntry, 34> scan_table{{
    {59, 1, "F1"},           {60, 2, "F2"},          {61, 3, "F3"},          {62, 4, "F4"},
    {63, 5, "F5"},           {64, 6, "F6"},          {65, 7, "F7"},          {66, 8, "F8"},
    {67, 9, "F9"},           {68, 10, "F10"},        {72, 11, "Up"},         {77, 12, "Right"},
    {75, 13, "Left"},        {80, 14, "Down"},       {71, 15, "Home"},       {79, 16, "End"},
    {73, 17, "PgUp"},        {81, 18, "PgDn"},       {84, 21, "Shift+F1"},   {85, 22, "Shift+F2"},
    {86, 23, "Shift+F3"},    {87, 24, "Shift+F4"},   {88, 25, "Shift+F5"},   {89, 26, "Shift+F6"},
    {90, 27, "Shift+F7"},    {91, 28, "Shift+F8"},   {93, 30, "Shift+F10"},  {115, 41, "Ctrl+Left"},
    {116, 42, "Ctrl+Right"}, {118, 43, "Ctrl+PgDn"}, {132, 44, "Ctrl+PgUp"}, {117, 45, "Ctrl+End"},
    {119, 46, "Ctrl+Home"},  {15, 51, "Shift+Tab"},
}};

}  // namespace

std::optional<KeyState> key_state_for_scan_code(int scan_code) {
  for (const auto& e : scan_table)
    if (e.scan_code == scan_code) return e.state;
  return std::nullopt;
}

const char* key_state_name(KeyState state) {
  switch (state) {
    case key_state::tab: return "Tab";
    case key_state::enter: return "Enter";
    case key_state::esc: return "Esc";
    default: break;
  }
  for (const auto& e : scan_table)
    if (e.state == state) return e.name;
  return "";
}

}  // namespace vbtx
