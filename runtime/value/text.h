// Text helpers over CP437 bytes (one byte, one character): comparisons, trims, padding, case.
// Positions are 1-based where the program's own functions count that way (substr, at).
#pragma once
#include <string>
#include <string_view>

namespace rt {

// The "=" of the program: true when `left` begins with `right` (any text = "" is true).
bool textEquals(std::string_view left, std::string_view right);

std::string trimRight(std::string_view s);  // trailing blanks removed
std::string trimLeft(std::string_view s);   // leading blanks removed
std::string trim(std::string_view s);       // both
std::string upper(std::string_view s);      // a-z only; other bytes unchanged
std::string lower(std::string_view s);      // A-Z only; other bytes unchanged
std::string replicate(std::string_view s, int times);
std::string padRight(std::string_view s, size_t width, char fill = ' ');  // cut or padded to width
std::string padLeft(std::string_view s, size_t width, char fill = ' ');   // right-aligned, cut on the left
// Substring from a 1-based start; a start past the end gives ""; a negative start counts from the end.
std::string substr(std::string_view s, int start, int length = -1);
// 1-based position of `needle` in `hay`, 0 when absent.
int at(std::string_view needle, std::string_view hay);
// Every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

}  // namespace rt
