// The CP437 glyph table and the UTF-8 conversions.
#include "runtime/screen/cp437.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// Sample bytes paired with their glyphs: byte 0 shows as a space and byte 255 as a no-break space.
TEST(Cp437, GlyphSamples) {
  struct Case { int byte; char32_t glyph; };
  const Case cases[] = {
      {0, U' '},       {1, U'☺'},  {7, U'•'},  {24, U'↑'}, {25, U'↓'}, {26, U'→'}, {27, U'←'},
      {65, U'A'},      {127, U'⌂'}, {128, U'Ç'}, {164, U'ñ'}, {165, U'Ñ'}, {167, U'º'}, {160, U'á'},
      {130, U'é'},     {161, U'í'}, {162, U'ó'}, {163, U'ú'}, {168, U'¿'}, {173, U'¡'}, {176, U'░'},
      {177, U'▒'},     {178, U'▓'}, {179, U'│'}, {180, U'┤'}, {191, U'┐'}, {192, U'└'}, {195, U'├'},
      {196, U'─'},     {201, U'╔'}, {205, U'═'}, {217, U'┘'}, {218, U'┌'}, {219, U'█'}, {220, U'▄'},
      {223, U'▀'},     {225, U'ß'}, {248, U'°'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(c.byte)), c.glyph) << c.byte;
}

// Every byte's glyph is at least 0x20 and never 0x7F, so none is a control character. The reverse
// check skips byte 0 because it shares the space glyph, and unicodeToCp437 can return only one
// byte for that glyph.
TEST(Cp437, EveryByteHasAPrintableGlyphAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    char32_t g = cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(g, 0x20u) << b;
    EXPECT_NE(g, 0x7Fu) << b;
    if (b != 0) {
      EXPECT_EQ(unicodeToCp437(g), b) << b;
    }
  }
}

// utf8ToCp437 writes "?" for a character with no glyph and for broken or truncated UTF-8; the two
// cut-off bytes of a three-byte sequence give two "?". Bytes 1 to 255 must survive the round trip.
TEST(Cp437, Utf8Conversions) {
  EXPECT_EQ(utf8ToCp437("Año ÑANDÉ º Ú"), "A\xA4o \xA5" "AND\x90 \xA7 ?");
  EXPECT_EQ(utf8ToCp437("┌─┐│┘─└│"), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");
  EXPECT_EQ(utf8ToCp437("€"), "?") << "no glyph in the code page";
  EXPECT_EQ(utf8ToCp437("a\xFF" "b"), "a?b") << "broken UTF-8";
  EXPECT_EQ(utf8ToCp437("\xE2\x94"), "??") << "cut short";
  EXPECT_EQ(cp437ToUtf8("\x07\xB0\xDB"), "•░█");
  EXPECT_EQ(cp437ToUtf8(std::string("\0A", 2)), " A");
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
  EXPECT_EQ(utf8Encode(U'€'), "\xE2\x82\xAC");
  EXPECT_EQ(utf8Encode(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

}  // namespace
// Messages of the command line: new lines and ASCII kept, accented letters as UTF-8.
TEST(Cp437, CommandLineTextsKeepTheirNewLines) {
  // Unlike cp437ToUtf8, cp437TextToUtf8 keeps newline and tab as they are rather than turning them
  // into glyphs; bytes 0xA3 and 0xA4 become "ú" and "ñ", and empty text stays empty.
  EXPECT_EQ(cp437TextToUtf8("n\xa3mero\n  peque\xa4" "a\tCAJA"), "n\u00famero\n  peque\u00f1a\tCAJA");
  EXPECT_EQ(cp437TextToUtf8(""), "");
}

}  // namespace rt
