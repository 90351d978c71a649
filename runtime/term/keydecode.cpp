// Escape sequences and typed characters turned into the program's key codes.
#include "runtime/term/keydecode.h"

#include <cstdlib>
#include <string>

#include "runtime/keys/keys.h"
#include "runtime/screen/cp437.h"

namespace rt::term {
namespace {

// The bits are an xterm modifier parameter less one, so they combine: Shift with Ctrl is parameter
// 6.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// Function key n (1-12) under the modifier bits.
int functionKey(int n, int mods) {
  if (n < 1 || n > 12) return 0;
  // When several modifiers are held, Ctrl wins over Alt, and Alt wins over Shift.
  if (mods & kCtrl) return key::ctrlF(n);
  if (mods & kAlt) return key::altF(n);
  if (mods & kShift) return key::shiftF(n);
  return key::f(n);
}

// A cursor key ('A' Up, 'B' Down, 'C' Right, 'D' Left, 'H' Home, 'F' End) under the modifiers.
int cursorKey(char c, int mods) {
  struct Row { char c; int plain, ctrl, alt; };
  // There is no Shift column, so Shift alone gives the plain key.
  static const Row rows[] = {
      {'A', key::Up, key::CtrlUp, 408},       {'B', key::Down, key::CtrlDown, 416},
      {'C', key::Right, key::CtrlRight, 413}, {'D', key::Left, key::CtrlLeft, 411},
      {'H', key::Home, key::CtrlHome, 407},   {'F', key::End, key::CtrlEnd, 415},
  };
  for (const Row& r : rows)
    if (r.c == c) return mods & kCtrl ? r.ctrl : mods & kAlt ? r.alt : r.plain;
  return 0;
}

// The key of "[n~" (with modifiers): editing keys, F1-F12, and the console's F13-F20, which are
// its shifted F3-F10 (25 is Shift-F3 … 34 is Shift-F10).
int tildeKey(int n, int mods) {
  switch (n) {
    case 1: case 7: return mods & kCtrl ? key::CtrlHome : key::Home;
    case 4: case 8: return mods & kCtrl ? key::CtrlEnd : key::End;
    case 2: return key::Ins;
    case 3: return key::Del;
    case 5: return mods & kCtrl ? key::CtrlPgUp : key::PgUp;
    case 6: return mods & kCtrl ? key::CtrlPgDn : key::PgDn;
    // The numbers skip 16, 22, 27 and 30, so each range has its own offset: 17 is F6, 23 is F11
    // and 28 is Shift-F5.
    case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, mods);
    case 23: case 24: return functionKey(n - 12, mods);
    case 25: case 26: return functionKey(n - 22, mods | kShift);
    case 28: case 29: return functionKey(n - 23, mods | kShift);
    case 31: case 32: case 33: case 34: return functionKey(n - 24, mods | kShift);
    default: return 0;
  }
}

// The modifier bits of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, …).
int modifierBits(int param) { return param > 1 ? (param - 1) & 7 : 0; }

}  // namespace

int escapeLength(std::string_view s) {
  // s is what follows ESC; a result of 0 means the sequence is not complete yet and more bytes are
  // needed.
  if (s.empty()) return 0;
  if (s[0] == '[') {
    if (s.size() >= 2 && s[1] == '[') return s.size() >= 3 ? 3 : 0;
    for (size_t i = 1; i < s.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      // Parameter and intermediate bytes run on until a final byte in 0x40-0x7E ends the sequence.
      if (c >= 0x40 && c <= 0x7E) return static_cast<int>(i + 1);
      if (c < 0x20 || c > 0x7E) return static_cast<int>(i);  // broken: stop before the stray byte
    }
    return 0;
  }
  if (s[0] == 'O') {
    if (s.size() < 2) return 0;
    // SS3 may carry a modifier digit before its letter, as in O5P.
    if (s[1] >= '0' && s[1] <= '9') return s.size() >= 3 ? 3 : 0;
    return 2;
  }
  // Any other byte is a one-byte sequence, read as that key with Alt.
  return 1;
}

int decodeEscape(std::string_view s) {
  if (s.empty()) return key::Esc;
  if (s.size() == 1) {
    char c = s[0];
    if (int k = key::alt(c)) return k;
    if (int k = key::altDigit(c)) return k;
    if (c == 27) return key::Esc;
    return 0;
  }
  if (s[0] == 'O') {
    // The digit is an xterm modifier parameter, so O5P is Ctrl-F1.
    int mods = s.size() == 3 ? modifierBits(s[1] - '0') : 0;
    char c = s.back();
    if (c >= 'P' && c <= 'S') return functionKey(c - 'P' + 1, mods);
    if (c == 'M') return key::Enter;
    return cursorKey(c, mods);
  }
  if (s[0] != '[') return 0;
  if (s.size() == 3 && s[1] == '[') {
    char c = s[2];
    // The console's ESC [ [ A to E are F1 to F5.
    return c >= 'A' && c <= 'E' ? key::f(c - 'A' + 1) : 0;
  }
  // CSI: parameters separated by ';', then the final byte.
  char final = s.back();
  std::string_view params = s.substr(1, s.size() - 2);
  int p[2] = {0, 0};
  int count = 0;
  size_t start = 0;
  while (count < 2 && start <= params.size()) {
    size_t semi = params.find(';', start);
    std::string_view one = params.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    for (char c : one)
      if (c < '0' || c > '9') return 0;
    // An empty parameter counts as 0. For [1;5A, p is {1, 5} and mods is Ctrl, which gives CtrlUp.
    p[count++] = one.empty() ? 0 : std::atoi(std::string(one).c_str());
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  int mods = modifierBits(p[1]);
  if (final == '~') return tildeKey(p[0], mods);
  if (final == 'Z') return key::ShiftTab;
  if (final >= 'P' && final <= 'S') return functionKey(final - 'P' + 1, mods);
  return cursorKey(final, mods);
}

int keyFromChar(char32_t ch) {
  // Both DEL and BS give Backspace, and both LF and CR give Enter.
  if (ch == 127 || ch == 8) return key::Backspace;
  if (ch == '\n' || ch == '\r') return key::Enter;
  if (ch < 128) return static_cast<int>(ch);
  return unicodeToCp437(ch);
}

int decodeBytes(std::string_view bytes, int& used) {
  // A result of 0 with used still 0 means the bytes end inside a key, so the caller must wait for
  // more; 0 with used above 0 consumes bytes that are no key.
  used = 0;
  if (bytes.empty()) return 0;
  unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (b == 27) {
    // A lone ESC, or an ESC followed by another ESC, is Esc by itself; the second ESC starts the
    // next key.
    if (bytes.size() == 1 || bytes[1] == 27) {
      used = 1;
      return key::Esc;
    }
    int len = escapeLength(bytes.substr(1));
    if (len == 0) return 0;
    used = 1 + len;
    return decodeEscape(bytes.substr(1, len));
  }
  if (b < 0x80) {
    used = 1;
    return keyFromChar(b);
  }
  // The lead byte gives the length: 110xxxxx has one continuation byte, 1110xxxx two and 11110xxx
  // three; any other byte of 0x80 or above is skipped alone.
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) {
    used = 1;
    return 0;
  }
  if (bytes.size() < static_cast<size_t>(extra) + 1) return 0;
  // The mask keeps the lead's payload bits (0x1F, 0x0F or 0x07), so C3 A9 gives 0x03 << 6 | 0x29 =
  // 0xE9.
  char32_t cp = b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) {
      // The lead and the good continuation bytes are consumed, and the bad byte is read again as
      // the start of the next key.
      used = i;
      return 0;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  used = extra + 1;
  return keyFromChar(cp);
}

}  // namespace rt::term
