/*
 * Builds, writes and reads the header page of an NTX file. newHeader derives the page capacity and
 * half page from the key size. encodeHeaderInto lays each field at its fixed offset over a zeroed
 * page, adding the entry count only for a counted header and the unsynced mark only when it has
 * its full length. decodeHeader checks the signature and sizes and reports damage through
 * damaged(). The count of entries is believed only while its stamped version equals the header's
 * version, which bumpVersion keeps in step.
 */
#include "runtime/ntx/format.h"

#include <algorithm>
#include <cstring>

#include "runtime/ntx/damage.h"
#include "runtime/ntx/unsyncedmark.h"

namespace rt::ntx {

uint16_t maxKeysFor(size_t keySize) {
  size_t item = keySize + 8;
  // Worked: keySize 10 gives item 18, (1024 - 2) / 20 = 51 pairs, one left for the last child, so
  // 50 keys; decodeHeader's check then sees 2 + 51 * 20 = 1022 <= 1024.
  return static_cast<uint16_t>((kPageSize - 2) / (item + 2) - 1);
}

Header newHeader(std::string keyText, size_t keySize, int decimals) {
  Header h;
  // Longer text is cut to 255 bytes so the NUL terminator still fits in the field.
  if (keyText.size() >= kKeyTextSize) keyText.resize(kKeyTextSize - 1);
  h.keyText = std::move(keyText);
  h.keySize = static_cast<uint16_t>(keySize);
  h.decimals = static_cast<uint16_t>(decimals < 0 ? 0 : decimals);
  h.maxKeys = maxKeysFor(keySize);
  h.halfPage = static_cast<uint16_t>(h.maxKeys / 2);
  return h;
}

std::string encodeHeader(const Header& h) {
  std::string page(kPageSize, '\0');
  encodeHeaderInto(h, reinterpret_cast<unsigned char*>(page.data()));
  return page;
}

void encodeHeaderInto(const Header& h, unsigned char* p) {
  // Zeroing first leaves the count stamp and the unsynced mark zero when they are not written
  // below.
  std::memset(p, 0, kPageSize);
  putU16(p + 0, kSignature);
  putU16(p + 2, h.version);
  putU32(p + 4, h.root);
  putU32(p + 8, h.freePage);
  putU16(p + 12, static_cast<uint16_t>(h.keySize + 8));
  putU16(p + 14, h.keySize);
  putU16(p + 16, h.decimals);
  putU16(p + 18, h.maxKeys);
  putU16(p + 20, h.halfPage);
  std::memcpy(p + 22, h.keyText.data(), std::min(h.keyText.size(), kKeyTextSize - 1));
  p[22 + kKeyTextSize] = h.unique ? 1 : 0;
  if (h.counted) {
    std::memcpy(p + kEntriesAt, kEntriesTag, sizeof kEntriesTag);
    putU16(p + kEntriesAt + 2, h.version);
    putU32(p + kEntriesAt + 4, h.entries);
  }
  // A mark of any other length, empty included, leaves those bytes zero.
  if (h.unsynced.size() == kUnsyncedSize) std::memcpy(p + kUnsyncedAt, h.unsynced.data(), kUnsyncedSize);
}

Header decodeHeader(const unsigned char* p, const std::string& subject) {
  if (getU16(p) != kSignature) damaged(subject);
  Header h;
  h.version = getU16(p + 2);
  h.root = getU32(p + 4);
  h.freePage = getU32(p + 8);
  uint16_t itemSize = getU16(p + 12);
  h.keySize = getU16(p + 14);
  h.decimals = getU16(p + 16);
  h.maxKeys = getU16(p + 18);
  h.halfPage = getU16(p + 20);
  if (h.keySize == 0 || h.keySize > kMaxKeySize || itemSize != h.keySize + 8) damaged(subject);
  if (h.decimals >= h.keySize && h.decimals != 0) damaged(subject);
  size_t slots = static_cast<size_t>(h.maxKeys) + 1;
  // The maxKeys + 1 slots, each with its 2-byte offset, must fit beside the count.
  if (h.maxKeys < 2 || 2 + slots * (2 + itemSize) > kPageSize) damaged(subject);
  if (h.halfPage > h.maxKeys) damaged(subject);
  const char* text = reinterpret_cast<const char*>(p + 22);
  size_t len = 0;
  while (len < kKeyTextSize && text[len] != '\0') ++len;
  // All 256 bytes without a NUL means the text has no end.
  if (len == kKeyTextSize) damaged(subject);  // not NUL-terminated
  h.keyText.assign(text, len);
  h.unique = p[22 + kKeyTextSize] != 0;
  if (markedUnsynced(p)) h.unsynced.assign(reinterpret_cast<const char*>(p + kUnsyncedAt), kUnsyncedSize);
  decodeEntries(p, h);
  return h;
}

void decodeEntries(const unsigned char* p, Header& h) {
  h.counted = std::memcmp(p + kEntriesAt, kEntriesTag, sizeof kEntriesTag) == 0 && getU16(p + kEntriesAt + 2) == h.version;
  h.entries = h.counted ? getU32(p + kEntriesAt + 4) : 0;
}

void bumpVersion(unsigned char* p) {
  const uint16_t version = getU16(p + 2);
  const bool counted = std::memcmp(p + kEntriesAt, kEntriesTag, sizeof kEntriesTag) == 0 && getU16(p + kEntriesAt + 2) == version;
  putU16(p + 2, static_cast<uint16_t>(version + 1));
  // The count's version moves only when it matched before, so a count that was stale stays stale.
  if (counted) putU16(p + kEntriesAt + 2, static_cast<uint16_t>(version + 1));
}

}  // namespace rt::ntx
