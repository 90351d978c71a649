// Code page 437, the byte set of every text inside the program, and its Unicode glyphs.
// Every byte 0-255 has a glyph (0 shows as a blank, 7 as a bullet); UTF-8 conversion both ways.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// The Unicode code point shown for a CP437 byte; never 0 and never a control character.
char32_t cp437ToUnicode(uint8_t byte);

// The CP437 byte for a code point; 0 when the code point has no glyph in the code page.
// Plain ASCII maps to itself (also the controls 1-31 and 127 when given as such).
uint8_t unicodeToCp437(char32_t cp);

// A CP437 byte string as UTF-8, every byte by its glyph.
std::string cp437ToUtf8(std::string_view bytes);

// A CP437 text for a terminal's standard output or error (a message of the command line): plain
// ASCII, controls and new lines included, kept as it is, every byte from 128 as its glyph's UTF-8.
std::string cp437TextToUtf8(std::string_view bytes);

// UTF-8 text (texts typed in source files and tests) as CP437 bytes; characters without a CP437
// glyph and broken UTF-8 become "?".
std::string utf8ToCp437(std::string_view utf8);

// One code point as UTF-8 bytes.
std::string utf8Encode(char32_t cp);

}  // namespace rt
