// Reading and writing the dBase III header of a table file.
#include "runtime/dbf/format.h"

#include <cctype>
#include <set>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/text.h"

namespace rt::dbf {

namespace {

// Little-endian: bytes 0x21 0x01 give 0x0121 = 289.
uint32_t u16(const char* p) {
  return static_cast<uint8_t>(p[0]) | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8;
}

void putU16(char* p, uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}

[[noreturn]] void damaged(const std::string& subject, const std::string& why) {
  throw Error(texts::damaged(why), subject);
}

}  // namespace

// Lowest byte first; getCount reads the bytes back from the highest down, so the two are inverses.
void putCount(char* at, uint32_t count) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
}

uint32_t getCount(const char* at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(at[i]);
  return v;
}

// An empty date is stored as three zero bytes. The year is kept as its distance from 1900, clamped
// to 0…255, so 1850 is stored as 0 and 2200 as 255.
void putDate(char* at, Date d) {
  if (d.empty()) { at[0] = at[1] = at[2] = 0; return; }
  int yy = d.year() - 1900;
  at[0] = static_cast<char>(yy < 0 ? 0 : (yy > 255 ? 255 : yy));
  at[1] = static_cast<char>(d.month());
  at[2] = static_cast<char>(d.day());
}

Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& subject) {
  // Checked before any byte is read, so the fixed offsets below stay within the bytes.
  if (fileSize < kHeaderPrefix || bytes.size() < kHeaderPrefix) damaged(subject, "m\xa0s corto que un encabezado");
  Header h;
  const char* p = bytes.data();
  h.lastUpdate = Date::fromYmd(1900 + static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2]), static_cast<uint8_t>(p[3]));
  h.recordCount = getCount(p + kCountOffset);
  h.headerLength = u16(p + 8);
  h.recordLength = u16(p + 10);
  // The least sound length is prefix + one descriptor + terminator, 65 bytes.
  if (h.headerLength < kHeaderPrefix + kDescriptorSize + 1) damaged(subject, "largo del encabezado");
  if (fileSize < h.headerLength) damaged(subject, "m\xa0s corto que su encabezado");
  // Descriptors are scanned only within both the declared header and the bytes actually given.
  size_t limit = std::min<size_t>(h.headerLength, bytes.size());
  size_t pos = kHeaderPrefix;
  // Starts at 1 for the deletion flag, so the first field's offset is 1.
  uint32_t sum = 1;
  // As many fields as descriptors fit before the header's end, at most: room made once.
  const size_t room = std::min<size_t>((limit - pos) / kDescriptorSize, 255);
  h.fields.reserve(room);
  h.offsets.reserve(room);
  while (pos < limit && p[pos] != kEndOfHeader) {
    if (pos + kDescriptorSize > limit) damaged(subject, "largo del encabezado");
    if (h.fields.size() >= 255) damaged(subject, "cantidad de campos");
    FieldDef f;
    size_t n = 0;
    while (n < 11 && p[pos + n] != '\0') ++n;
    f.name = upper(trimRight(std::string_view(p + pos, n)));
    // Upper-cased, so a type byte of 'n' reads as 'N'.
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(p[pos + 11])));
    f.length = static_cast<uint8_t>(p[pos + 16]);
    f.decimals = static_cast<uint8_t>(p[pos + 17]);
    if (f.name.empty()) damaged(subject, "nombre de campo");
    if (f.length == 0) damaged(subject, "largo de campo");
    h.offsets.push_back(sum);
    sum += static_cast<uint32_t>(f.length);
    h.fields.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  // The loop also stops at the limit, so the terminator must actually lie inside it.
  if (pos >= limit || p[pos] != kEndOfHeader) damaged(subject, "largo del encabezado");
  if (h.fields.empty()) damaged(subject, "cantidad de campos");
  // Some writers leave room after the terminator (up to 263 bytes); more is not a table.
  if (h.headerLength > pos + 1 + 263) damaged(subject, "largo del encabezado");
  // The record length must equal 1 plus the field lengths; any other value is taken as damage.
  if (sum != h.recordLength) damaged(subject, "largo de registro");
  // The product is taken in 64 bits, so a large count cannot wrap.
  if (fileSize < h.headerLength + static_cast<uint64_t>(h.recordCount) * h.recordLength)
    damaged(subject, "m\xa0s corto que sus registros");
  return h;
}

void validateLayout(const Layout& layout) {
  if (layout.empty() || layout.size() > 255) throw Error("Lista de campos inv\xa0lida", "cantidad de campos");
  std::set<std::string> seen;
  uint32_t sum = 1;
  for (const FieldDef& f : layout) {
    std::string name = upper(f.name);
    // The name is checked after upper-casing. It must start with a letter and hold only letters,
    // digits or "_", and "a" and "A" count as duplicates.
    bool ok = !name.empty() && name.size() <= 10 && std::isalpha(static_cast<unsigned char>(name[0]));
    for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok || !seen.insert(name).second) throw Error("Nombre de campo inv\xa0lido", f.name);
    switch (f.type) {
      case 'C': ok = f.length >= 1 && f.length <= 254 && f.decimals == 0; break;
      // A decimal field must leave room for the point and one digit: length 5 allows up to 3
      // decimals.
      case 'N': ok = f.length >= 1 && f.length <= 20 && f.decimals >= 0 && f.decimals <= 15 &&
                     (f.decimals == 0 || f.decimals <= f.length - 2); break;
      case 'D': ok = f.length == 8 && f.decimals == 0; break;
      case 'L': ok = f.length == 1 && f.decimals == 0; break;
      default: ok = false;
    }
    if (!ok) throw Error("Definici\xa2n de campo inv\xa0lida", f.name);
    sum += static_cast<uint32_t>(f.length);
  }
  // The record length must fit the header's u16.
  if (sum > 0xFFFF) throw Error("Lista de campos inv\xa0lida", "largo de registro");
}

std::string encodeHeader(const Layout& layout, Date lastUpdate, uint32_t recordCount) {
  // Expects a layout that validateLayout accepted. Two fields give 32 + 64 + 1 = 97 bytes.
  size_t headerLength = kHeaderPrefix + kDescriptorSize * layout.size() + 1;
  // Filled with zeros, so names are NUL-padded and the reserved bytes are zero.
  std::string h(headerLength, '\0');
  uint32_t recordLength = 1;
  for (const FieldDef& f : layout) recordLength += static_cast<uint32_t>(f.length);
  h[0] = 0x03;
  putDate(&h[1], lastUpdate);
  putCount(&h[kCountOffset], recordCount);
  putU16(&h[8], static_cast<uint32_t>(headerLength));
  putU16(&h[10], recordLength);
  h[kCodePageOffset] = kCodePage437;
  size_t pos = kHeaderPrefix;
  for (const FieldDef& f : layout) {
    std::string name = upper(f.name);
    // The name is cut to 10 bytes, so byte 11 always stays NUL.
    for (size_t i = 0; i < name.size() && i < 10; ++i) h[pos + i] = name[i];
    h[pos + 11] = f.type;
    h[pos + 16] = static_cast<char>(f.length);
    h[pos + 17] = static_cast<char>(f.decimals);
    pos += kDescriptorSize;
  }
  h[pos] = kEndOfHeader;
  return h;
}

}  // namespace rt::dbf
