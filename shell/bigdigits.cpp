// Big block digits.
#include "shell/bigdigits.h"

#include <array>
#include <cmath>
#include <string>

#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"

namespace shell {
namespace {

using Glyph = std::array<std::string_view, 3>;

// The glyphs of the digits 0 to 9, rows from the top.
constexpr std::array<Glyph, 10> kDigits = {{
    {"\xdc\xdf\xdf\xdb\xdc ", "\xdb  \xdb\xdb ", "\xdf\xdc\xdc\xdb\xdf "},      // 0
    {"\xdf\xdb\xdb  ", " \xdb\xdb  ", "\xdc\xdb\xdb\xdc "},                    // 1
    {"\xdc\xdf\xdf\xdb\xdc ", " \xdc\xdc\xdb\xdf ", "\xdb\xdc\xdc\xdc\xdc "},  // 2
    {"\xdc\xdf\xdf\xdb\xdc ", "  \xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "},      // 3
    {"\xdb \xdb\xdb  ", "\xdf\xdf\xdb\xdb\xdf ", "  \xdb\xdb  "},              // 4
    {"\xdb\xdf\xdf\xdf\xdf ", "\xdf\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "},  // 5
    {"\xdc\xdf\xdf\xdf\xdf ", "\xdb\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "},  // 6
    {"\xdf\xdf\xdf\xdb  ", "  \xdf\xdb\xdf ", "   \xdb  "},                    // 7
    {"\xdc\xdf\xdf\xdb\xdc ", "\xdc\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdf "},  // 8
    {"\xdc\xdf\xdf\xdb\xdc ", "\xdf\xdc\xdc\xdb\xdb ", "\xdc\xdc\xdc\xdb\xdf "},  // 9
}};
constexpr Glyph kBlank = {"     ", "     ", "     "};
// Characters an amount with cents or a negative number brings.
constexpr Glyph kPoint = {"  ", "  ", "\xdc "};
constexpr Glyph kMinus = {"     ", "\xdc\xdc\xdc\xdc ", "     "};

// The blanks that padding brings, and any character other than a digit, "." or "-", are drawn as
// the five-column blank glyph.
const Glyph& glyphOf(char c) {
  if (c >= '0' && c <= '9') return kDigits[static_cast<size_t>(c - '0')];
  if (c == '.') return kPoint;
  if (c == '-') return kMinus;
  return kBlank;
}

// The number as text without leading blanks: whole numbers without decimals, others with two.
std::string numberWithoutBlanks(double number) {
  // A number within half a cent of a whole value counts as whole and gets no decimals. The text is
  // formatted at width 30, then its leading blanks are trimmed.
  const bool whole = std::fabs(number - std::trunc(number)) < 0.005;
  return rt::trimLeft(rt::numberText(number, 30, whole ? 0 : 2));
}

}  // namespace

void drawBigNumber(Session& s, int row, int col, double number, int width, std::string_view colour) {
  rt::Screen& scr = s.t.screen();
  // An empty colour uses the screen's standard attribute. Any other colour text uses the attribute
  // of its first pair.
  const uint8_t attr = colour.empty() ? scr.standardAttr() : rt::firstPairAttr(colour);
  std::string text = numberWithoutBlanks(number);
  // Padding counts characters, not columns: width 4 and the number 7 give "   7", and each of its
  // three blanks is a five-column glyph.
  if (width > 0 && static_cast<int>(text.size()) < width) text = rt::padLeft(text, static_cast<size_t>(width));
  // A negative width draws nothing. A text longer than the width keeps only its leading part:
  // "12345" at width 3 draws "123".
  if (width < 0) width = 0;
  int c = col;
  for (size_t i = 0; i < text.size() && i < static_cast<size_t>(width); ++i) {
    const Glyph& g = glyphOf(text[i]);
    for (int r = 0; r < 3; ++r) scr.write(row + r, c, g[static_cast<size_t>(r)], attr);
    // The column advances by the length of the glyph's top row, so each glyph sets its own width.
    c += static_cast<int>(g[0].size());
  }
}

}  // namespace shell
