// The dBase III header of a table file: how it is laid out on disk, read back with every check
// a damaged or foreign file needs, and written for a new table.
//
// Format facts (little-endian):
//   0      version byte 0x03
//   1..3   last update: year − 1900, month, day
//   4..7   u32 record count
//   8..9   u16 header length = 32 + 32 × fields + 1
//   10..11 u16 record length = 1 (deletion flag) + the field lengths
//   32…    one 32-byte descriptor per field: name 11 bytes NUL-padded, type byte, 4 bytes
//          (some writers put the field offset there), length byte, decimals byte, 14 bytes
//   then   0x0D; records follow, each a flag byte (' ' live, '*' deleted) and the field bytes;
//          0x1A after the last record.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dbf/field.h"
#include "runtime/value/date.h"

namespace rt::dbf {

constexpr size_t kHeaderPrefix = 32;
constexpr size_t kDescriptorSize = 32;
constexpr char kEndOfHeader = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr size_t kCountOffset = 4;
// The code-page mark: the tables we create say their text is code page 437 (0x01), so other
// DBF readers decode it without being told; a table from elsewhere may hold any value there.
constexpr size_t kCodePageOffset = 29;
constexpr char kCodePage437 = 0x01;

struct Header {
  Date lastUpdate;
  uint32_t recordCount = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  Layout fields;
  std::vector<size_t> offsets;  // offset of each field inside a record (the flag is at 0)
};

// Bytes a header may need at most (255 fields); reading this many is enough to parse any header.
constexpr size_t kMaxHeaderRead = kHeaderPrefix + 255 * kDescriptorSize + 1 + 263;

// Parses the header from the first bytes of a file of `fileSize` bytes. rt::Error (naming
// `subject`) when it is not a sound table: record length not matching the fields, header length
// wrong, field count absurd, file shorter than the header or than its records.
// Field types other than C, N, D, L are kept as read (they read as text).
Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& subject);

// Checks a layout we are asked to create: names of 1 to 10 letters, digits or "_", types C N D L,
// sane widths and decimals. rt::Error naming the bad field otherwise.
void validateLayout(const Layout& layout);

// The header bytes (descriptors and terminator included) of a table with these fields.
std::string encodeHeader(const Layout& layout, Date lastUpdate, uint32_t recordCount);

// The u32 record count as stored at kCountOffset, and the three last-update bytes.
void putCount(char* at, uint32_t count);
uint32_t getCount(const char* at);
void putDate(char* at, Date d);

}  // namespace rt::dbf
