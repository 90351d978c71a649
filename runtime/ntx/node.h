// One page of the tree decoded into key order (the page codec): its entries and child pages.
// Decoding checks everything a damaged or foreign page could get wrong; encoding writes slots in order.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace rt::ntx {

struct Node {
  std::vector<uint32_t> child;  // count + 1 child page offsets; all 0 in a leaf
  std::vector<uint32_t> recno;  // count record numbers, in key order
  std::string keys;             // count keys of keySize bytes each, back to back

  size_t count() const { return recno.size(); }
  bool leaf() const { return child.empty() || child[0] == 0; }
  // The key of entry i; the view lives as long as the node is unchanged.
  std::string_view key(size_t i, size_t keySize) const { return std::string_view(keys).substr(i * keySize, keySize); }

  // Entry i gets (key, recno) with `rightChild` after it; the entries from i on move one up.
  void insertAt(size_t i, std::string_view key, uint32_t rec, uint32_t rightChild, size_t keySize);
  // Removes entry i and the child after it.
  void eraseAt(size_t i, size_t keySize);
};

// Compares (key a, recno ra) with (key b, recno rb): bytes unsigned, then record numbers.
inline int compareEntry(std::string_view a, uint32_t ra, std::string_view b, uint32_t rb) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Decodes a page (`bytes` holds kPageSize bytes). `fileSize` bounds the child offsets. Throws
// "damaged index" naming `subject` for a count above `maxKeys`, a slot outside the page, a child
// that is not a page of the file, a page mixing leaf and inner slots, or entries out of order.
Node decodeNode(const unsigned char* bytes, size_t keySize, uint16_t maxKeys, uint64_t fileSize,
                const std::string& subject);

// Encodes into the kPageSize bytes at `page`: offsets in slot order, unused slots zero.
void encodeNode(const Node& n, size_t keySize, uint16_t maxKeys, unsigned char* page);

}  // namespace rt::ntx
