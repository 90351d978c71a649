// Colour texts of the program ("W/B,W+/R", "N*/W", "BR+*/GR") turned into attribute bytes and back.
// An attribute holds the foreground in its low four bits and the background in its high four bits.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// The attribute of shadows: dark grey on black.
inline constexpr uint8_t kShadowAttr = 0x08;

// The slots of a colour text, in the order the pairs are written, separated by commas.
enum class ColourSlot { Standard = 0, Enhanced = 1, Border = 2, Background = 3, Unselected = 4 };
inline constexpr int kColourSlots = 5;

// One pair "fg/bg" as an attribute. Letters: N black, B blue, G green, R red (combined in any
// order: BG cyan, GR brown, BR or RB magenta), W white; "+" anywhere makes the foreground bright,
// "*" anywhere makes the background bright (blinking is off); "U" underline (blue on a colour
// display), "I" inverse (black on white), "X" blank (foreground equal to the background).
// Unknown letters are ignored. "" gives 0x07 (W/N).
uint8_t parsePair(std::string_view pair);

// The pair text of an attribute, in the same letters ("W+/R", "N*/W", "BR+*/GR"), never "U"/"I"/"X".
std::string pairText(uint8_t attr);

// The five colour slots of the screen. The default text "" gives W/N,N/W,N/N,N/N,N/W.
class ColourSet {
 public:
  ColourSet() { reset(); }
  // Applies a colour text: "" resets every slot to the default; otherwise each pair given replaces
  // its slot, and slots left out (missing or empty between commas) keep their value.
  void apply(std::string_view text);
  void reset();
  uint8_t attr(ColourSlot slot) const { return attrs_[static_cast<int>(slot)]; }
  // The colour text of the set: the standard and enhanced pairs, and the later slots when a text
  // has named them since the last reset ("W/B,W+/R"). Applying it again gives the same set.
  std::string text() const;
  bool operator==(const ColourSet&) const = default;

 private:
  std::array<uint8_t, kColourSlots> attrs_{};
  int named_ = 2;  // how many slots the text shows
};

}  // namespace rt

namespace rt {

// The attribute of the first pair of a colour text ("W+/B,N/W" gives W+/B); "" gives W/N. This is
// the colour of an output that names a colour of its own.
uint8_t firstPairAttr(std::string_view colourText);

// The text after the first comma of a colour text (the whole text when it holds no comma).
std::string afterFirstComma(std::string_view colourText);

}  // namespace rt
