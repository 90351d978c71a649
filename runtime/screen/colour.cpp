// Colour texts parsed into attributes and written back.
#include "runtime/screen/colour.h"

#include <cctype>

namespace rt {
namespace {

// The three colour bits of a run of letters (B 1, G 2, R 4, W 7, N 0), ignoring the rest.
int colourBits(std::string_view letters) {
  // Letters are OR-ed together: "BG" gives 1|2 = 3, "W" sets all three bits, and "N" or any other
  // letter adds nothing.
  int bits = 0;
  for (char c : letters) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'B': bits |= 1; break;
      case 'G': bits |= 2; break;
      case 'R': bits |= 4; break;
      case 'W': bits |= 7; break;
      default: break;
    }
  }
  return bits;
}

// Case-insensitive: `c` is expected in upper case and each byte of `s` is upper-cased before
// comparing.
bool has(std::string_view s, char c) {
  for (char x : s)
    if (std::toupper(static_cast<unsigned char>(x)) == c) return true;
  return false;
}

const char* letters(int bits) {
  static const char* names[8] = {"N", "B", "G", "BG", "R", "BR", "GR", "W"};
  // Only the low three bits index the table, and its entries are spelled as colourBits() reads
  // them, so pairText() output parses back to the same bits.
  return names[bits & 7];
}

constexpr uint8_t kDefaults[kColourSlots] = {0x07, 0x70, 0x00, 0x00, 0x70};

}  // namespace

// The overrides run in a fixed order: "I" replaces any letters and "U", brightness is added after
// that, and "X" comes last, so with "X" the foreground also takes a bright background bit. Example
// "W+/B": f = 7 | 8 = 15, b = 1, result 0x1F.
uint8_t parsePair(std::string_view pair) {
  size_t slash = pair.find('/');
  std::string_view fg = pair.substr(0, slash);
  std::string_view bg = slash == std::string_view::npos ? std::string_view{} : pair.substr(slash + 1);
  int f = colourBits(fg);
  int b = colourBits(bg);
  // Only a pair with no slash and no foreground letters defaults to white; "/B" keeps a black
  // foreground.
  if (slash == std::string_view::npos && fg.empty()) f = 7;
  if (has(fg, 'U')) f = 1;
  if (has(fg, 'I') || has(bg, 'I')) { f = 0; b = 7; }
  // "+" and "*" are looked for in the whole pair, so "W/B+" still brightens the foreground.
  if (has(pair, '+')) f |= 8;
  if (has(pair, '*')) b |= 8;
  if (has(fg, 'X')) f = b;
  return static_cast<uint8_t>((b << 4) | f);
}

std::string pairText(uint8_t attr) {
  std::string s = letters(attr & 7);
  if (attr & 0x08) s += '+';
  if (attr & 0x80) s += '*';
  s += '/';
  s += letters((attr >> 4) & 7);
  return s;
}

void ColourSet::reset() {
  for (int i = 0; i < kColourSlots; ++i) attrs_[i] = kDefaults[i];
  // Only the standard and enhanced pairs appear in text() until apply() names a later slot.
  named_ = 2;
}

void ColourSet::apply(std::string_view text) {
  bool blank = true;
  for (char c : text)
    if (c != ' ') blank = false;
  if (blank) {
    reset();
    return;
  }
  // Each comma moves to the next slot, and parts after the fifth are ignored. "W/B,,N/W" sets
  // slots 0 and 2, leaves slot 1 unchanged and raises named_ to 3; named_ only grows until
  // reset().
  int slot = 0;
  size_t start = 0;
  while (slot < kColourSlots) {
    size_t comma = text.find(',', start);
    std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    bool given = false;
    for (char c : part)
      if (c != ' ') given = true;
    if (given) {
      attrs_[slot] = parsePair(part);
      if (slot + 1 > named_) named_ = slot + 1;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
    ++slot;
  }
}

std::string ColourSet::text() const {
  std::string s;
  for (int i = 0; i < named_; ++i) {
    if (i) s += ',';
    s += pairText(attrs_[i]);
  }
  return s;
}

uint8_t firstPairAttr(std::string_view colourText) {
  size_t comma = colourText.find(',');
  // With no comma, find() gives npos and the whole text is parsed as one pair.
  return parsePair(colourText.substr(0, comma));
}

std::string afterFirstComma(std::string_view colourText) {
  size_t comma = colourText.find(',');
  return std::string(comma == std::string_view::npos ? colourText : colourText.substr(comma + 1));
}

}  // namespace rt
