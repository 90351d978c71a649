// The CP437 glyph table and UTF-8 conversion.
#include "runtime/screen/cp437.h"

#include <array>
#include <unordered_map>

namespace rt {
namespace {

// The glyph of every byte. 0 shows as a blank; 255 (no-break space) as a no-break space.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32-39
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40-47
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48-55
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56-63
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64-71
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72-79
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80-87
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88-95
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96-103
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104-111
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112-119
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120-127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

// The table is built once, on the first call. Bytes are stored from 255 down to 1, so when two
// bytes have the same glyph the lower byte is written last and wins. Byte 0 is left out, so the
// blank glyph maps to 32.
const std::unordered_map<char32_t, uint8_t>& reverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    for (int b = 255; b >= 1; --b) t[kGlyphs[b]] = static_cast<uint8_t>(b);
    // Plain ASCII (controls included) is itself; the glyphs of the controls above stay too.
    for (int b = 1; b < 128; ++b) t[static_cast<char32_t>(b)] = static_cast<uint8_t>(b);
    // Look-alikes typed in source texts.
    t[U'\u00B5'] = 0xE6;  // micro sign as mu
    t[U'\u03B2'] = 0xE1;  // Greek beta as sharp s
    t[U'\u2211'] = 0xE4;  // n-ary sum as sigma
    t[U'\u2126'] = 0xEA;  // ohm as omega
    t[U'\u2205'] = 0xED;  // empty set as phi
    t[U'\u2208'] = 0xEE;  // element of as epsilon
    // This shares byte 0xED with the empty-set look-alike above.
    t[U'\u00F8'] = 0xED;
    return t;
  }();
  return table;
}

}  // namespace

// A uint8_t cannot exceed 255, so indexing the 256-entry table cannot go out of range.
char32_t cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

uint8_t unicodeToCp437(char32_t cp) {
  // A code point of 0 gives 0, the same result as "no glyph". utf8ToCp437() therefore handles NUL
  // itself before calling this.
  if (cp == 0) return 0;
  const auto& t = reverseTable();
  auto it = t.find(cp);
  return it == t.end() ? 0 : it->second;
}

// This is the standard 1-to-4-byte encoding chosen by range. Example U+2591: it is below 0x10000,
// so three bytes: 0xE0|2 = E2, 0x80|0x16 = 96, 0x80|0x11 = 91.
std::string utf8Encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // Every byte becomes its glyph, controls included, so a newline byte becomes a visible symbol
  // rather than a line break. The reserve() call only sizes the buffer in advance.
  for (unsigned char b : bytes) out += utf8Encode(kGlyphs[b]);
  return out;
}

std::string cp437TextToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (unsigned char b : bytes) {
    // Bytes below 0x80 are copied as they are, so newlines and other controls keep working on a
    // terminal. Only bytes from 128 up are turned into glyphs.
    if (b < 0x80) out += static_cast<char>(b);
    else out += utf8Encode(kGlyphs[b]);
  }
  return out;
}

std::string utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the number of continuation bytes: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives
    // 3. A stray continuation byte (0x80-0xBF), or 0xF8 and above, gives -1.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut short by the end of the text gives one "?" and moves one byte on. Each
    // continuation byte after it then gives "?" as well, because its lead test yields -1.
    if (extra < 0 || i + extra >= utf8.size()) {
      out += '?';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    // Example "é" as C3 A9: 0xC3 & 0x1F = 3, (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded again as a new
    // start.
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp == 0) { out += '\0'; continue; }
    uint8_t b = unicodeToCp437(cp);
    // Code points with no CP437 byte become "?".
    out += b ? static_cast<char>(b) : '?';
  }
  return out;
}

}  // namespace rt
