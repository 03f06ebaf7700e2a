/*
 * Feeds the key parser byte strings as terminals send them and checks the PC key that comes out,
 * the number of bytes used up and the status. parse_key_bytes may answer that a sequence is
 * incomplete, since more bytes can follow; finish_key_bytes is for the moment when none will. The
 * flavour settles sequences that terminals use for different keys. The last test covers typed or
 * pasted text beyond ASCII, which is converted in whole runs.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace vbtx {
namespace {

// For an extended key, code is the PC's extended key code; for a character it is the character's
// code. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. bytes ends at the first zero byte, so a sequence cannot contain one.
struct SequenceCase {
  const char* name;
  const char* bytes;
  KeyFlavour flavour;
  KeyKind kind;
  int code;
};

class KeySequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequence, TranslatesToThePcKey) {
  const auto& c = GetParam();
  std::string bytes = c.bytes;
  KeyParse p = parse_key_bytes(bytes, c.flavour);
  ASSERT_EQ(p.status, KeyParse::Status::key) << c.name;
  // The whole sequence must be used up, or its tail would be read as typed characters.
  EXPECT_EQ(p.length, bytes.size());
  EXPECT_EQ(p.key.kind, c.kind);
  EXPECT_EQ(p.key.code, c.code);
}

constexpr auto X = KeyFlavour::xterm;
constexpr auto L = KeyFlavour::linux_console;
constexpr auto E = KeyKind::extended;
constexpr auto C = KeyKind::character;

// F1 to F10 are 59 to 68 and with Shift 84 to 93. In xterm's form the number after the semicolon
// is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so "[1;5D" is Ctrl+Left, 115. Several sequences
// may lead to one key, as the three for Home do, and with the arrows and page keys Alt stands in
// for Ctrl. "Alt1" is split into two literals because a hex escape takes in every hex digit after
// it, and the 1 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Tables, KeySequence,
    ::testing::Values(
        // xterm, VTE and tmux
        SequenceCase{"xterm_F1", "\x1bOP", X, E, 59}, SequenceCase{"xterm_F4", "\x1bOS", X, E, 62},
        SequenceCase{"xterm_F5", "\x1b[15~", X, E, 63}, SequenceCase{"xterm_F10", "\x1b[21~", X, E, 68},
        SequenceCase{"xterm_F12", "\x1b[24~", X, E, 134}, SequenceCase{"xterm_ShiftF1", "\x1b[1;2P", X, E, 84},
        SequenceCase{"xterm_ShiftF4", "\x1b[1;2S", X, E, 87}, SequenceCase{"xterm_ShiftF5", "\x1b[15;2~", X, E, 88},
        SequenceCase{"xterm_ShiftF9", "\x1b[20;2~", X, E, 92}, SequenceCase{"xterm_ShiftF10", "\x1b[21;2~", X, E, 93},
        SequenceCase{"old_xterm_ShiftF1", "\x1bO2P", X, E, 84},
        SequenceCase{"CtrlF3_for_ShiftF3", "\x1b[1;5R", X, E, 86}, SequenceCase{"AltF1", "\x1b[1;3P", X, E, 104},
        SequenceCase{"Up", "\x1b[A", X, E, 72}, SequenceCase{"Up_application", "\x1bOA", X, E, 72},
        SequenceCase{"Down", "\x1b[B", X, E, 80}, SequenceCase{"Right", "\x1b[C", X, E, 77},
        SequenceCase{"Left", "\x1b[D", X, E, 75}, SequenceCase{"Home_H", "\x1b[H", X, E, 71},
        SequenceCase{"Home_1", "\x1b[1~", X, E, 71}, SequenceCase{"Home_7", "\x1b[7~", X, E, 71},
        SequenceCase{"End_F", "\x1b[F", X, E, 79}, SequenceCase{"End_4", "\x1b[4~", X, E, 79},
        SequenceCase{"End_OF", "\x1bOF", X, E, 79}, SequenceCase{"Insert", "\x1b[2~", X, E, 82},
        SequenceCase{"Delete", "\x1b[3~", X, E, 83}, SequenceCase{"PgUp", "\x1b[5~", X, E, 73},
        SequenceCase{"PgDn", "\x1b[6~", X, E, 81}, SequenceCase{"CtrlLeft", "\x1b[1;5D", X, E, 115},
        SequenceCase{"CtrlRight", "\x1b[1;5C", X, E, 116}, SequenceCase{"CtrlHome", "\x1b[1;5H", X, E, 119},
        SequenceCase{"CtrlEnd", "\x1b[1;5F", X, E, 117}, SequenceCase{"CtrlPgUp", "\x1b[5;5~", X, E, 132},
        SequenceCase{"CtrlPgDn", "\x1b[6;5~", X, E, 118}, SequenceCase{"AltPgUp_for_CtrlPgUp", "\x1b[5;3~", X, E, 132},
        SequenceCase{"AltPgDn_for_CtrlPgDn", "\x1b[6;3~", X, E, 118},
        SequenceCase{"AltLeft_for_CtrlLeft", "\x1b[1;3D", X, E, 115}, SequenceCase{"ShiftTab", "\x1b[Z", X, E, 15},
        SequenceCase{"AltX", "\x1bx", X, E, 45},
        SequenceCase{"Alt1",
                     "\x1b"
                     "1",
                     X, E, 120},
        // rxvt
        SequenceCase{"rxvt_F1", "\x1b[11~", L, E, 59}, SequenceCase{"rxvt_CtrlLeft", "\x1bOd", X, E, 115},
        SequenceCase{"rxvt_CtrlPgUp", "\x1b[5^", X, E, 132},
        // Linux console
        SequenceCase{"linux_F1", "\x1b[[A", L, E, 59}, SequenceCase{"linux_F5", "\x1b[[E", L, E, 63},
        SequenceCase{"linux_F6", "\x1b[17~", L, E, 64}, SequenceCase{"linux_ShiftF1", "\x1b[23~", L, E, 84},
        SequenceCase{"linux_ShiftF2", "\x1b[24~", L, E, 85}, SequenceCase{"linux_ShiftF3", "\x1b[25~", L, E, 86},
        SequenceCase{"linux_ShiftF8", "\x1b[32~", L, E, 91}, SequenceCase{"linux_ShiftF10", "\x1b[34~", L, E, 93},
        // characters
        SequenceCase{"Tab", "\t", X, C, 9}, SequenceCase{"Enter", "\r", X, C, 13},
        SequenceCase{"LineFeed", "\n", X, C, 13}, SequenceCase{"Backspace_DEL", "\x7f", X, C, 8},
        SequenceCase{"Backspace_BS", "\b", X, C, 8}, SequenceCase{"Letter", "m", X, C, 'm'},
        SequenceCase{"Utf8_e_acute", "\xc3\xa9", X, C, 130}, SequenceCase{"Keypad_Enter", "\x1bOM", X, C, 13}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone ESC may be the Esc key or the start of a sequence. Only the caller can tell, by waiting
// and then calling finish_key_bytes.
TEST(KeySequenceTest, AloneEscIsIncompleteUntilNoMoreBytesCome) {
  EXPECT_EQ(parse_key_bytes("\x1b", KeyFlavour::xterm).status, KeyParse::Status::incomplete);
  KeyParse p = finish_key_bytes("\x1b", KeyFlavour::xterm);
  ASSERT_EQ(p.status, KeyParse::Status::key);
  EXPECT_TRUE(p.key.is_character(27));
  EXPECT_EQ(p.length, 1u);
}

TEST(KeySequenceTest, EscBeforeAnotherEscIsTheEscKeyAndLeavesTheRest) {
  // Only the first byte is used. The three left over, "\x1b[A", are the Up key for the next call.
  KeyParse p = parse_key_bytes("\x1b\x1b[A", KeyFlavour::xterm);
  ASSERT_EQ(p.status, KeyParse::Status::key);
  EXPECT_TRUE(p.key.is_character(27));
  EXPECT_EQ(p.length, 1u);
}

TEST(KeySequenceTest, StartsOfSequencesWaitForTheirEnd) {
  // Each string can still grow into a key: "\x1b[15" lacks only the "~" of F5, and \xc3 is the
  // first byte of a two-byte UTF-8 character.
  for (const char* start : {"\x1b[", "\x1b[1;", "\x1b[15", "\x1bO", "\x1b[[", "\x1bO2", "\xc3"})
    EXPECT_EQ(parse_key_bytes(start, KeyFlavour::xterm).status, KeyParse::Status::incomplete) << start;
  // An unfinished sequence that stays unfinished is no key, and all of it is used up.
  KeyParse p = finish_key_bytes("\x1b[1;", KeyFlavour::xterm);
  EXPECT_EQ(p.status, KeyParse::Status::unknown);
  EXPECT_EQ(p.length, 4u);
}

TEST(KeySequenceTest, UnknownSequencesGiveNoKeyAndAreUsedUpWhole) {
  // The length runs up to and including the byte that ends the sequence: "\x1b[99~x" uses 5 bytes
  // and leaves the x to be read as a key.
  struct Case {
    const char* bytes;
    std::size_t length;
  } cases[] = {{"\x1b[99~x", 5}, {"\x1b[200~", 6},      {"\x1b[1;5X", 6}, {"\x1bOz", 3},
               {"\x1b[[Z", 4},   {"\x1b[2;5;7;9~", 10}, {"\x1b]", 2},     {"\x1b[12345678~", 11}};
  for (const auto& c : cases) {
    KeyParse p = parse_key_bytes(c.bytes, KeyFlavour::xterm);
    // Skips the ESC byte, so that a failure message does not send a live escape sequence to the
    // terminal.
    EXPECT_EQ(p.status, KeyParse::Status::unknown) << c.bytes + 1;
    EXPECT_EQ(p.length, c.length) << c.bytes + 1;
  }
  // A runaway sequence is cut off instead of waiting for ever.
  std::string runaway = "\x1b[" + std::string(40, '1');
  KeyParse p = parse_key_bytes(runaway, KeyFlavour::xterm);
  EXPECT_EQ(p.status, KeyParse::Status::unknown);
  // All 42 bytes go: ESC, the bracket and 40 digits. Digits left behind would come out as typed
  // characters.
  EXPECT_EQ(p.length, runaway.size());
}

TEST(KeySequenceTest, FlavourDecidesF11AgainstShiftF1) {
  // The same bytes are F11 on xterm and Shift+F1 on the Linux console, so the flavour has to be
  // chosen from the terminal's name before parsing.
  EXPECT_EQ(parse_key_bytes("\x1b[23~", KeyFlavour::xterm).key.code, 133);
  EXPECT_EQ(parse_key_bytes("\x1b[23~", KeyFlavour::linux_console).key.code, 84);
  EXPECT_EQ(key_flavour_for("linux"), KeyFlavour::linux_console);
  // rxvt is grouped with the console and not with xterm.
  EXPECT_EQ(key_flavour_for("rxvt-unicode-256color"), KeyFlavour::linux_console);
  EXPECT_EQ(key_flavour_for("xterm-256color"), KeyFlavour::xterm);
  EXPECT_EQ(key_flavour_for("tmux-256color"), KeyFlavour::xterm);
}

TEST(KeySequenceTest, ShiftReportedInTheSequenceIsKnownHeld) {
  EXPECT_EQ(parse_key_bytes("\x1b[1;2P", KeyFlavour::xterm).key.shift, ShiftState::down);
  // Shifted arrows have no code of their own, so the code is that of plain Up and only the shift
  // field tells them apart.
  EXPECT_EQ(parse_key_bytes("\x1b[1;2A", KeyFlavour::xterm).key.code, 72);  // Shift+Up is Up
  EXPECT_EQ(parse_key_bytes("\x1b[1;2A", KeyFlavour::xterm).key.shift, ShiftState::down);
  // The bytes say nothing about Shift, so the state is unknown and must not be taken as released.
  EXPECT_EQ(parse_key_bytes("\x1bOP", KeyFlavour::xterm).key.shift, ShiftState::unknown);
}

}  // namespace
// Text beyond ASCII is folded as a whole run, as the importer folds a transcript's line.
TEST(TypedTextTest, PastedTextIsFoldedIntoTheCodePageWithTheImportersDashesAndQuotes) {
  // previous is the character before the run, 0 for none; it helps to decide how a dash is
  // written. characters is the result in code page 437, and length counts the input bytes used.
  struct Case {
    const char* bytes;
    char previous;
    const char* characters;
    std::size_t length;
  } cases[] = {
      // "café — “quoted” naïve" pasted after "caf": the run starts at the e-acute.
      {"\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D na\xC3\xAFve", 'f', "\x82 -- \"quoted\" na\x8Bve", 26},
      {"\xE2\x80\x94Span", 'C', "-Span", 7},     // "C—Span": one dash joining two letters
      {"\xE2\x80\x94 then", 'd', "-- then", 8},  // a dash before a blank
      {"\xE2\x80\xA6\r", 0, "...", 3},           // the run ends before Enter
      {"\xC3\xA9\x1b[A", 'x', "\x82", 2},        // ... and before an escape sequence
  };
  for (const Case& c : cases) {
    // length counts input bytes, not characters of the result: the second case uses 7 bytes, three
    // of them for the dash, and gives 5 characters.
    const TypedText typed = parse_typed_text(c.bytes, c.previous);
    EXPECT_EQ(typed.characters, c.characters) << c.bytes;
    EXPECT_EQ(typed.length, c.length) << c.bytes;
    EXPECT_FALSE(typed.incomplete) << c.bytes;
  }
  // The first bytes of a character that has not fully arrived yet.
  EXPECT_TRUE(parse_typed_text("\xE2\x80", 0).incomplete);
  // Complete characters in front do not hide a cut-off one at the end.
  EXPECT_TRUE(parse_typed_text("ab\xC3", 0).incomplete);
  EXPECT_FALSE(parse_typed_text("\xC3\xA9", 0).incomplete);
}

}  // namespace vbtx
