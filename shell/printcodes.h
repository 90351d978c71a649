// The ticket printer's control codes, each sent as one byte: double width to the end of the line
// (SO), condensed print (SI), end of condensed print (DC2), end of double width (DC4), and the
// printer reset (ESC @, two bytes).
#pragma once

namespace shell::printcodes {

inline constexpr const char* kSO = "\x0e";
inline constexpr const char* kSI = "\x0f";
inline constexpr const char* kDC2 = "\x12";
inline constexpr const char* kDC4 = "\x14";
inline constexpr const char* kReset = "\x1b@";

}  // namespace shell::printcodes
