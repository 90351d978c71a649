// The bytes of a memory-variable (.MEM) file: a 32-byte header per variable followed by its
// value, and a 0x1A after the last one. Encoding and strict decoding, without touching files.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/value/value.h"

namespace rt::memfile {

using Entry = std::pair<std::string, Value>;  // (upper-case name, value)

// Header layout of one variable.
constexpr size_t kHeaderSize = 32;
constexpr size_t kNameSize = 11;        // up to 10 characters and a NUL, NUL-padded
constexpr size_t kTypeOffset = 11;
constexpr size_t kLengthOffset = 16;    // after 4 unused bytes
constexpr size_t kDecimalsOffset = 17;  // then 14 unused bytes
constexpr size_t kMaxName = kNameSize - 1;
constexpr unsigned char kText = 0xC3, kNumber = 0xCE, kDate = 0xC4, kLogical = 0xCC;
constexpr unsigned char kEndMark = 0x1A;
// A text is stored with its NUL and its length in the length and decimals bytes (at most 65535).
constexpr size_t kMaxText = 65534;

// The file image of `entries`, in the given order. A name is written upper case and cut to 10
// characters; a text longer than 65534 bytes is cut to that. A number is stored with display
// width 10 (plus 1 + decimals when it has decimals), the usual width of a number that has not
// been given one.
std::string encode(const std::vector<Entry>& entries);

// The variables of a file image, in file order; nullopt (with `reason` set) when the image is
// damaged or truncated in any way, so that a caller restores all or nothing.
std::optional<std::vector<Entry>> decode(const std::string& bytes, std::string* reason);

}  // namespace rt::memfile
