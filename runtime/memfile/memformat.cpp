// Encoding and decoding of memory-variable file images.
#include "runtime/memfile/memformat.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/value/text.h"

namespace rt::memfile {
namespace {

// The highest Julian day a date may hold (31/12/9999).
constexpr double kMaxJulian = 5373484;

// The double's bit pattern is written least significant byte first, whatever the host byte order;
// getDouble reverses it.
void putDouble(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

double getDouble(const std::string& in, size_t at) {
  uint64_t bits = 0;
  // Bytes are read from at+7 down, so the byte at `at` ends up lowest; the caller must make sure 8
  // bytes remain.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(in[at + i]);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string header(const std::string& name, unsigned char type, size_t length, size_t decimals) {
  // The header starts zero-filled, and the name is cut to 10 characters, so the 11-byte name field
  // always keeps the NUL that decode requires.
  std::string h(kHeaderSize, '\0');
  std::string n = upper(name).substr(0, kMaxName);
  std::memcpy(h.data(), n.data(), n.size());
  h[kTypeOffset] = static_cast<char>(type);
  // Each byte holds only the low 8 bits of its value.
  h[kLengthOffset] = static_cast<char>(length & 0xFF);
  h[kDecimalsOffset] = static_cast<char>(decimals & 0xFF);
  return h;
}

bool nameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool fail(std::string* reason, std::string why) {
  if (reason) *reason = std::move(why);
  return false;
}

}  // namespace

std::string encode(const std::vector<Entry>& entries) {
  std::string out;
  for (const auto& [name, value] : entries) {
    switch (value.type()) {
      case Type::Text: {
        std::string text = value.asText().substr(0, kMaxText);
        // The stored length counts the NUL and is split over two bytes: a 299-byte text gives 300,
        // written as length 44 and decimals 1, and decode gets back 44 + 256 * 1 = 300.
        size_t length = text.size() + 1;
        out += header(name, kText, length & 0xFF, length >> 8);
        out += text;
        out.push_back('\0');
        break;
      }
      case Type::Number: {
        size_t decimals = static_cast<size_t>(value.decimals()) & 0xFF;
        // The width is 10, plus the point and the digits: 2 decimals give 13.
        size_t width = 10 + (decimals > 0 ? decimals + 1 : 0);
        out += header(name, kNumber, width, decimals);
        putDouble(out, value.asNumber());
        break;
      }
      case Type::Date:
        out += header(name, kDate, 8, 0);
        putDouble(out, static_cast<double>(value.asDate().julian()));
        break;
      case Type::Logical:
        out += header(name, kLogical, 1, 0);
        out.push_back(value.asLogical() ? 1 : 0);
        break;
    }
  }
  // The end mark is written even when there are no entries, so an empty list encodes as the single
  // byte 0x1A.
  out.push_back(static_cast<char>(kEndMark));
  return out;
}

std::optional<std::vector<Entry>> decode(const std::string& bytes, std::string* reason) {
  std::vector<Entry> entries;
  size_t at = 0;
  for (;;) {
    if (at >= bytes.size()) {
      fail(reason, "incompleto: sin marca de fin tras " + std::to_string(entries.size()) + " variables");
      return std::nullopt;
    }
    // The end mark is tested before the header size, so a final 0x1A with fewer than 32 bytes
    // after it is accepted.
    if (static_cast<unsigned char>(bytes[at]) == kEndMark) break;  // what follows is not read
    const std::string where = "la variable " + std::to_string(entries.size() + 1);
    if (bytes.size() - at < kHeaderSize) {
      fail(reason, "incompleto en el encabezado de " + where);
      return std::nullopt;
    }
    std::string name;
    size_t i = 0;
    // The name ends at its first NUL. A name filling all 11 bytes has no terminator and is
    // rejected, and so is an empty name.
    for (; i < kNameSize && bytes[at + i] != '\0'; ++i) {
      if (!nameChar(static_cast<unsigned char>(bytes[at + i]))) {
        fail(reason, "da\xa4" "ado: nombre inv\xa0lido en " + where);
        return std::nullopt;
      }
      name.push_back(bytes[at + i]);
    }
    if (name.empty() || i == kNameSize) {
      fail(reason, "da\xa4" "ado: nombre inv\xa0lido en " + where);
      return std::nullopt;
    }
    name = upper(name);
    const auto type = static_cast<unsigned char>(bytes[at + kTypeOffset]);
    const size_t length = static_cast<unsigned char>(bytes[at + kLengthOffset]);
    const size_t decimals = static_cast<unsigned char>(bytes[at + kDecimalsOffset]);
    at += kHeaderSize;
    const size_t left = bytes.size() - at;
    switch (type) {
      case kText: {
        // A size of 0 cannot come from encode, which always counts the NUL.
        size_t size = length + 256 * decimals;
        if (size == 0 || left < size) {
          fail(reason, (size == 0 ? "da\xa4" "ado: texto vac\xa1o en " : "incompleto en el texto de ") + where);
          return std::nullopt;
        }
        // The last byte must be the text's NUL, which the stored value leaves out; NUL bytes
        // earlier in the text are kept.
        if (bytes[at + size - 1] != '\0') {
          fail(reason, "da\xa4" "ado: texto sin fin en " + where);
          return std::nullopt;
        }
        entries.emplace_back(name, Value::text(bytes.substr(at, size - 1)));
        at += size;
        break;
      }
      case kNumber: {
        if (left < 8) {
          fail(reason, "incompleto en el n\xa3mero de " + where);
          return std::nullopt;
        }
        double v = getDouble(bytes, at);
        if (!std::isfinite(v)) {
          fail(reason, "da\xa4" "ado: n\xa3mero inv\xa0lido en " + where);
          return std::nullopt;
        }
        // The decimals byte becomes the number's decimals, and the width byte is ignored.
        entries.emplace_back(name, Value::number(v, static_cast<int>(decimals)));
        at += 8;
        break;
      }
      case kDate: {
        if (left < 8) {
          fail(reason, "incompleto en la fecha de " + where);
          return std::nullopt;
        }
        double v = getDouble(bytes, at);
        // The day must be a whole number from 0 to kMaxJulian; the negated test also rejects NaN.
        if (!(v >= 0 && v <= kMaxJulian) || v != std::floor(v)) {
          fail(reason, "da\xa4" "ado: fecha inv\xa0lida en " + where);
          return std::nullopt;
        }
        entries.emplace_back(name, Value::date(Date::fromJulian(static_cast<int32_t>(v))));
        at += 8;
        break;
      }
      case kLogical: {
        if (left < 1) {
          fail(reason, "incompleto en el l\xa2gico de " + where);
          return std::nullopt;
        }
        auto b = static_cast<unsigned char>(bytes[at]);
        // Only 0 and 1 are accepted; any other byte rejects the whole image.
        if (b > 1) {
          fail(reason, "da\xa4" "ado: l\xa2gico inv\xa0lido en " + where);
          return std::nullopt;
        }
        entries.emplace_back(name, Value::logical(b == 1));
        at += 1;
        break;
      }
      default:
        fail(reason, "da\xa4" "ado: tipo desconocido en " + where);
        return std::nullopt;
    }
  }
  return entries;
}

}  // namespace rt::memfile
