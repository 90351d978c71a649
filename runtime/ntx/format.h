// The on-disk facts of an NTX index file and the codec of its header page.
// Every other part of the index engine reads and writes the file through these definitions.
//
// Format of an NTX file (all integers little-endian, every page 1024 bytes):
//   Page 0, the header:
//     0  u16 signature, always 6
//     2  u16 version: an update counter, incremented by every change of the tree, so that a
//        terminal holding cached pages knows they are stale when it differs
//     4  u32 file offset of the root page
//     8  u32 file offset of the first free page, 0 when none
//    12  u16 item size = key size + 8
//    14  u16 key size
//    16  u16 key decimals (numeric keys)
//    18  u16 maximum keys per page
//    20  u16 half a page (maximum / 2)
//    22  256 bytes: the key expression text, NUL-terminated
//   278  u8 unique flag (0: equal keys allowed)
//        the rest of the page is zero, but for this program's stamp and marks: 992..999 the
//        count of entries ("QB", the u16 version it was written with, the u32 count), kept by
//        every change of the tree, which an open holds against its table's record count (a
//        version other than the header's: a program that does not keep the count changed the
//        tree since, and the count is not taken); 1000..1015 the mark of
//        changes not yet forced to disk (unsyncedmark.h), 1016 and 1020 the marks of a change
//        being written (sequencelock.h, journal.h).
//   Every other page:
//     0  u16 count of keys
//     2  (maximum + 1) u16 offsets, within the page, of the item slots, in key order
//        then the slots; a slot is: u32 file offset of the left child page (0 in a leaf),
//        u32 record number, then the key bytes. The slot at offset number `count` carries only
//        the child page holding the keys greater than every key of the page.
//   A free page has a count of 0; the child of its first slot is the next free page (0 ends the list).
// Keys are compared byte by byte (unsigned); equal keys are kept in record-number order, so each
// (key, record number) pair has one place in the tree. Keys live in inner pages too: an in-order
// walk (child 0, key 0, child 1, key 1, ..., child count) gives every entry once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace rt::ntx {

constexpr size_t kPageSize = 1024;
constexpr uint16_t kSignature = 6;
constexpr size_t kKeyTextSize = 256;   // bytes of the stored key expression, NUL included
constexpr size_t kMaxKeySize = 256;    // the widest key we create or accept
constexpr int kMaxDepth = 40;          // deeper than any real tree: a deeper descent means a cycle
constexpr size_t kUnsyncedAt = 1000;   // the mark of unsynced changes (unsyncedmark.h)
constexpr size_t kUnsyncedSize = 16;
constexpr size_t kEntriesAt = 992;     // "QB", the u16 version of the count, the u32 count of entries
constexpr size_t kEntriesSize = 8;
constexpr char kEntriesTag[2] = {'Q', 'B'};
// The bytes of the header that say what the index is: item and key sizes, decimals, maximum keys,
// half page, key text and unique flag (an open holds them against the file's header while it lives).
constexpr size_t kShapeAt = 12;
constexpr size_t kShapeEnd = 22 + kKeyTextSize + 1;

// Little-endian access to a byte buffer.
inline uint16_t getU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void putU16(unsigned char* p, uint16_t v) { p[0] = static_cast<unsigned char>(v); p[1] = static_cast<unsigned char>(v >> 8); }
inline void putU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The header page's content.
struct Header {
  uint16_t version = 0;     // update counter
  uint32_t root = 0;        // file offset of the root page
  uint32_t freePage = 0;    // first free page, 0 when none
  uint16_t keySize = 0;
  uint16_t decimals = 0;
  uint16_t maxKeys = 0;
  uint16_t halfPage = 0;
  std::string keyText;      // the key expression, at most 255 bytes
  bool unique = false;
  std::string unsynced;     // the mark of unsynced changes as the page holds it (kUnsyncedSize bytes), or empty
  bool counted = false;     // the header holds the count of entries for its version (a file of
                            // another program may not)
  uint32_t entries = 0;     // ... that count
};

// The maximum keys per page for a key size: as many (2-byte offset + slot) pairs as fit beside the
// count, one of them reserved for the last child.
uint16_t maxKeysFor(size_t keySize);

// A header for a new index with `keySize` (1..kMaxKeySize) and `decimals`; root and free are 0.
Header newHeader(std::string keyText, size_t keySize, int decimals);

// Serializes into exactly kPageSize bytes.
std::string encodeHeader(const Header& h);
// The same into the kPageSize bytes at `page`.
void encodeHeaderInto(const Header& h, unsigned char* page);

// The count of entries of a header page (bytes kEntriesAt..+8) into `h`, whose version is the
// page's: Header::counted only when the stamp was written with that version.
void decodeEntries(const unsigned char* p, Header& h);
// A header page's version moved on by one (a change put back from the journal is a change too),
// its count of entries with it when the count was the version's.
void bumpVersion(unsigned char* p);

// Parses and checks page 0 (`bytes` must hold kPageSize bytes). Throws rt::Error "damaged index"
// naming `subject` when the signature, sizes or counts are inconsistent. Offsets are checked by the
// caller, which knows the file size.
Header decodeHeader(const unsigned char* bytes, const std::string& subject);

}  // namespace rt::ntx
