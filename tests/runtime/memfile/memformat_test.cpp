// The bytes of memory-variable files: golden images built by hand, round trips, damage.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/memfile/memformat.h"

namespace rt::memfile {
namespace {

// One 32-byte header as the format lays it out, built byte by byte.
std::string header(const char* name, unsigned char type, unsigned char length, unsigned char dec) {
  // 32 zero bytes with the name copied from offset 0 and no terminator written, so the zeros after
  // it end it; type goes at 11, length at 16 and decimals, or the length's high byte, at 17.
  std::string h(32, '\0');
  std::memcpy(h.data(), name, std::strlen(name));
  h[11] = static_cast<char>(type);
  h[16] = static_cast<char>(length);
  h[17] = static_cast<char>(dec);
  return h;
}

// Builds a byte string from unsigned values, so bytes above 0x7F need no casts.
std::string bytes(std::initializer_list<unsigned char> list) {
  return std::string(list.begin(), list.end());
}

// A labelled entry with the exact image encode must produce and decode must accept.
struct Golden {
  const char* what;
  Entry entry;
  std::string image;
};

// Every image is one header, the value bytes and the 0x1A end mark; the long text's length counts
// its NUL: 301 is 0x12D, so byte 16 holds 0x2D and byte 17 holds 0x01.
std::vector<Golden> goldens() {
  return {
      {"text", {"CLAVE_GER", Value::text("AB")},
       header("CLAVE_GER", 0xC3, 3, 0) + std::string("AB\0", 3) + "\x1A"},
      {"empty text", {"NUM_FAX", Value::text("")},
       header("NUM_FAX", 0xC3, 1, 0) + std::string("\0", 1) + "\x1A"},
      {"long text: length in two bytes", {"T", Value::text(std::string(300, 'x'))},
       header("T", 0xC3, 301 & 0xFF, 301 >> 8) + std::string(300, 'x') + std::string("\0", 1) + "\x1A"},
      // 2.0 = 0x4000000000000000, little-endian; width 10, no decimals.
      {"number", {"TIPTIC", Value::number(2)},
       header("TIPTIC", 0xCE, 10, 0) + bytes({0, 0, 0, 0, 0, 0, 0, 0x40}) + "\x1A"},
      // 1.5 = 0x3FF8000000000000; two decimals: width 10 + 1 + 2.
      {"number with decimals", {"INIT_MAR", Value::number(1.5, 2)},
       header("INIT_MAR", 0xCE, 13, 2) + bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}) + "\x1A"},
      // 01/01/2000 is Julian day 2451545 = 0x4142B42C80000000.
      {"date", {"FEC1", Value::date(Date::fromYmd(2000, 1, 1))},
       header("FEC1", 0xC4, 8, 0) + bytes({0, 0, 0, 0x80, 0x2C, 0xB4, 0x42, 0x41}) + "\x1A"},
      {"empty date", {"FEC2", Value::date(Date())},
       header("FEC2", 0xC4, 8, 0) + std::string(8, '\0') + "\x1A"},
      {"true", {"ABIERTA1", Value::logical(true)}, header("ABIERTA1", 0xCC, 1, 0) + "\x01\x1A"},
      {"false", {"X", Value::logical(false)}, header("X", 0xCC, 1, 0) + std::string("\0\x1A", 2)},
  };
}

TEST(MemFormat, EncodesGoldenImages) {
  for (const auto& g : goldens()) {
    EXPECT_EQ(encode({g.entry}), g.image) << g.what;
  }
  // With no entries the image is the end mark alone.
  EXPECT_EQ(encode({}), "\x1A");
}

// Each golden must decode to exactly one entry with the same name, value and decimals; why carries
// the reason when it does not.
TEST(MemFormat, DecodesGoldenImages) {
  for (const auto& g : goldens()) {
    std::string why;
    auto entries = decode(g.image, &why);
    ASSERT_TRUE(entries) << g.what << ": " << why;
    ASSERT_EQ(entries->size(), 1u) << g.what;
    EXPECT_EQ((*entries)[0].first, g.entry.first) << g.what;
    EXPECT_TRUE((*entries)[0].second.identical(g.entry.second)) << g.what;
    EXPECT_EQ((*entries)[0].second.decimals(), g.entry.second.decimals()) << g.what;
  }
}

// All types in one image; the NUL inside A's text must survive the trip, and "ABCDEFGHIJ" is a
// name of the full ten characters.
TEST(MemFormat, RoundTripOfEveryTypeTogether) {
  std::vector<Entry> entries = {
      {"A", Value::text(std::string("\xDB\xB0 \0 \xA5", 6))},  // CP437 bytes and a NUL kept
      {"B", Value::number(-1234567.25, 2)},
      {"C", Value::date(Date::fromYmd(2026, 12, 13))},
      {"D", Value::logical(true)},
      {"ABCDEFGHIJ", Value::number(0)},
  };
  auto back = decode(encode(entries), nullptr);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ((*back)[i].first, entries[i].first);
    EXPECT_TRUE((*back)[i].second.identical(entries[i].second)) << entries[i].first;
  }
}

TEST(MemFormat, NamesAreWrittenUpperCaseAndCutToTen) {
  auto image = encode({{"nombre_largo", Value::logical(true)}});
  // The twelve-character name keeps its first ten letters, upper-cased, and byte 10 stays zero.
  EXPECT_EQ(image.substr(0, 11), std::string("NOMBRE_LAR\0", 11));
}

TEST(MemFormat, ReadsLowerCaseNamesAndIgnoresWhatFollowsTheEndMark) {
  // A lower-case name in the file is read back in upper case.
  auto image = header("tiptic", 0xCC, 1, 0) + "\x01\x1A" + "junk after the end";
  auto entries = decode(image, nullptr);
  ASSERT_TRUE(entries);
  EXPECT_EQ((*entries)[0].first, "TIPTIC");
}

TEST(MemFormat, EveryTruncationIsRefused) {
  std::vector<Entry> entries;
  for (const auto& g : goldens()) entries.push_back(g.entry);
  std::string image = encode(entries);
  // Every shorter prefix, the empty image included, must fail with a reason, so the end mark is
  // required.
  for (size_t size = 0; size < image.size(); ++size) {
    std::string why;
    EXPECT_FALSE(decode(image.substr(0, size), &why)) << "cut at " << size;
    EXPECT_FALSE(why.empty());
  }
}

TEST(MemFormat, DamageIsRefused) {
  auto with = [](size_t at, char byte) {
    // Four entries in a row; with() changes one byte of a fresh copy each time.
    std::string image = header("OK", 0xCC, 1, 0) + "\x01" + header("TEXTO", 0xC3, 3, 0) +
                        std::string("AB\0", 3) + header("N", 0xCE, 10, 0) +
                        bytes({0, 0, 0, 0, 0, 0, 0, 0x40}) + header("F", 0xC4, 8, 0) +
                        bytes({0, 0, 0, 0x80, 0x2C, 0xB4, 0x42, 0x41}) + "\x1A";
    image[at] = byte;
    return image;
  };
  // Where each header starts: the text's after 32 + 1 logical byte, the number's 35 later (32 +
  // "AB\0") and the date's 40 later (32 + 8).
  const size_t text = 33, number = text + 35, date = number + 40;
  // Offsets within an entry follow header(), with the value from 32: byte 17 of the text set to 1
  // makes its length 259, past the file; bytes 6 and 7 of the number become 0xF0 and 0x7F, setting
  // every exponent bit of the little-endian double so it is not finite; 0xC1 in the date's top
  // byte sets the sign bit; 1 in its lowest byte makes the day fractional.
  const struct { const char* what; std::string image; const char* reason; } cases[] = {
      {"unknown type", with(11, 'C'), "tipo desconocido"},
      {"name with a blank", with(1, ' '), "nombre inv\xa0lido"},
      {"empty name", with(0, '\0'), "nombre inv\xa0lido"},
      {"logical neither 0 nor 1", with(32, 2), "l\xa2gico inv\xa0lido"},
      {"text without its NUL", with(text + 32 + 2, 'C'), "texto sin fin"},
      {"text longer than the file", with(text + 17, 1), "incompleto"},
      {"text of length 0", with(text + 16, 0), "texto vac\xa1o"},
      {"number not finite", with(number + 32 + 7, '\x7F') .replace(number + 32 + 6, 1, "\xF0"),
       "n\xa3mero inv\xa0lido"},
      {"negative date", with(date + 32 + 7, '\xC1'), "fecha inv\xa0lida"},
      {"fractional date", with(date + 32 + 0, 1), "fecha inv\xa0lida"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(decode(c.image, &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
  std::string why;
  // Writing 'O' at offset 0 repeats the byte already there, so this is the image unchanged.
  EXPECT_TRUE(decode(with(0, 'O'), &why)) << why;  // the unchanged image is fine
}

TEST(MemFormat, NameFillingAllElevenBytesIsRefused) {
  // An eleven-letter name fills bytes 0 to 10, leaving no zero before the type byte.
  std::string image = header("ABCDEFGHIJK", 0xCC, 1, 0) + "\x01\x1A";
  EXPECT_FALSE(decode(image, nullptr));
}

}  // namespace
}  // namespace rt::memfile
