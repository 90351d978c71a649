// Terminal byte sequences and ncurses key codes to the program's key codes.
#include "runtime/term/keydecode.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "runtime/keys/keys.h"
#include "runtime/term/curses_keys.h"

namespace rt::term {
namespace {

// One row of the byte table: the input bytes, the key code expected, and the count of bytes the
// decoder reports as consumed.
struct BytesCase {
  const char* bytes;
  int key;
  int used;
};

TEST(KeyDecode, ByteSequences) {
  // A `used` of 0 with key 0 marks an input cut short ("\x1b[", "\x1b[1;5", a lone "\xc3"):
  // nothing is consumed, so more bytes can still arrive. Key 0 with `used` above 0 ("\x1b[99~",
  // "\xff", the three bytes of €) uses up the bytes without giving a key. A lone Esc and a double
  // Esc both give Esc from one byte. "\x1bOA" then "x" gives Up with `used` 3, leaving the "x"
  // unread.
  const BytesCase cases[] = {
      {"\x1b", key::Esc, 1},          {"\x1b\x1b", key::Esc, 1},     {"\r", key::Enter, 1},
      {"\n", key::Enter, 1},          {"\x7f", key::Backspace, 1},   {"\x08", key::Backspace, 1},
      {"\t", key::Tab, 1},            {"a", 'a', 1},                 {"\x1b[A", key::Up, 3},
      {"\x1b[B", key::Down, 3},       {"\x1b[C", key::Right, 3},     {"\x1b[D", key::Left, 3},
      {"\x1bOA", key::Up, 3},         {"\x1b[H", key::Home, 3},      {"\x1b[F", key::End, 3},
      {"\x1b[1~", key::Home, 4},      {"\x1b[4~", key::End, 4},      {"\x1b[5~", key::PgUp, 4},
      {"\x1b[6~", key::PgDn, 4},      {"\x1b[2~", key::Ins, 4},      {"\x1b[3~", key::Del, 4},
      {"\x1bOP", key::F1, 3},         {"\x1bOQ", key::F2, 3},        {"\x1bOS", key::F4, 3},
      {"\x1b[15~", key::f(5), 5},     {"\x1b[20~", key::F9, 5},      {"\x1b[21~", key::F10, 5},
      {"\x1b[23~", key::F11, 5},      {"\x1b[24~", key::F12, 5},     {"\x1b[[A", key::F1, 4},
      {"\x1b[[E", key::f(5), 4},      {"\x1b[1;5P", key::CtrlF1, 6}, {"\x1b[1;5Q", key::CtrlF2, 6},
      {"\x1bO5P", key::CtrlF1, 4},    {"\x1b[15;5~", key::ctrlF(5), 7}, {"\x1b[21;5~", key::ctrlF(10), 7},
      {"\x1b[1;2P", key::shiftF(1), 6}, {"\x1b[1;3R", key::altF(3), 6}, {"\x1b[1;5D", key::CtrlLeft, 6},
      {"\x1b[1;5C", key::CtrlRight, 6}, {"\x1b[1;5H", key::CtrlHome, 6}, {"\x1b[1;5F", key::CtrlEnd, 6},
      {"\x1b[5;5~", key::CtrlPgUp, 6}, {"\x1b[6;5~", key::CtrlPgDn, 6}, {"\x1b[Z", key::ShiftTab, 3},
      {"\x1bg", key::AltG, 2},        {"\x1bG", key::AltG, 2},       {"\x1bs", key::AltS, 2},
      {"\x1bv", key::AltV, 2},        {"\x1bt", key::AltT, 2},       {"\x1b" "c", key::AltC, 2},
      {"\x1b" "1", 376, 2},           {"\x1b[25~", key::shiftF(3), 5}, {"\x1b[99~", 0, 5},
      {"\xc3\xb1", 164, 2},           {"\xc3\x91", 165, 2},          {"\xc2\xba", 167, 2},
      {"\xe2\x82\xac", 0, 3},         {"\x1b[", 0, 0},               {"\x1b[1;5", 0, 0},
      {"\xc3", 0, 0},                 {"\xff", 0, 1},                {"\x1bOA" "x", key::Up, 3},
  };
  // The input is printed with each failure so that the failing row can be found in the table.
  for (const auto& c : cases) {
    // `used` starts at -1, so a decode that never sets it fails the second check.
    int used = -1;
    EXPECT_EQ(decodeBytes(c.bytes, used), c.key) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(used, c.used) << testing::PrintToString(std::string(c.bytes));
  }
  // Empty input gives no key and consumes nothing.
  int used = -1;
  EXPECT_EQ(decodeBytes("", used), 0);
  EXPECT_EQ(used, 0);
}

TEST(KeyDecode, TypedCharacters) {
  struct Case { char32_t ch; int key; };
  // Accented letters map to the table's codes (ñ to 164, á to 160), and a character with no
  // mapping (€) gives 0.
  const Case cases[] = {{U'a', 'a'}, {U'\x7f', key::Backspace}, {U'\n', key::Enter}, {U'\r', key::Enter},
                        {U'ñ', 164}, {U'Ñ', 165}, {U'á', 160}, {U'é', 130}, {U'€', 0}, {U'\x1b', key::Esc}};
  for (const auto& c : cases) EXPECT_EQ(keyFromChar(c.ch), c.key) << static_cast<int>(c.ch);
}

TEST(KeyDecode, CursesCodes) {
  struct Case { int code; int key; };
  // The function keys come in bands: KEY_F(13) is shift-F1 and KEY_F(25) is Ctrl-F1, so KEY_F(34)
  // is Ctrl-F10, while KEY_F(49) is Alt-F1. Resize and mouse events give no key.
  const Case cases[] = {
      {KEY_UP, key::Up},          {KEY_DOWN, key::Down},       {KEY_LEFT, key::Left},
      {KEY_RIGHT, key::Right},    {KEY_HOME, key::Home},       {KEY_END, key::End},
      {KEY_PPAGE, key::PgUp},     {KEY_NPAGE, key::PgDn},      {KEY_IC, key::Ins},
      {KEY_DC, key::Del},         {KEY_BACKSPACE, key::Backspace}, {KEY_ENTER, key::Enter},
      {KEY_BTAB, key::ShiftTab},  {KEY_F(1), key::F1},         {KEY_F(2), key::F2},
      {KEY_F(10), key::F10},      {KEY_F(12), key::F12},       {KEY_F(13), key::shiftF(1)},
      {KEY_F(25), key::CtrlF1},   {KEY_F(26), key::CtrlF2},    {KEY_F(34), key::ctrlF(10)},
      {KEY_F(49), key::altF(1)},  {KEY_RESIZE, 0},             {KEY_MOUSE, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(keyFromCurses(c.code), c.key) << c.code;
}

}  // namespace
}  // namespace rt::term
