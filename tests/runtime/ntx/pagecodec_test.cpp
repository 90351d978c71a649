// The bytes of a tree page as the codec writes them: every byte checked against the page laid out
// here from the format's facts alone (format.h), for leaves and inner pages of several key sizes,
// empty, partly filled and full; and each page read back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ntx/format.h"
#include "runtime/ntx/node.h"

namespace {

using rt::ntx::kPageSize;

// The page of `n` from the format: the count, then maxKeys + 1 slot offsets in slot order, then
// the slots (child, record number, key); the slot after the last entry carries its child only;
// every other byte zero.
std::vector<unsigned char> laidOut(const rt::ntx::Node& n, size_t keySize, uint16_t maxKeys) {
  std::vector<unsigned char> p(kPageSize, 0);
  auto u16 = [&](size_t at, uint32_t v) {
    p[at] = static_cast<unsigned char>(v);
    p[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  auto u32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  const size_t count = n.recno.size();
  const size_t item = keySize + 8;
  const size_t first = 2 + 2 * (static_cast<size_t>(maxKeys) + 1);
  u16(0, static_cast<uint32_t>(count));
  for (size_t i = 0; i <= maxKeys; ++i) {
    const size_t at = first + i * item;
    u16(2 + 2 * i, static_cast<uint32_t>(at));
    if (i <= count) u32(at, n.child[i]);
    if (i < count) {
      u32(at + 4, n.recno[i]);
      for (size_t b = 0; b < keySize; ++b) p[at + 8 + b] = static_cast<unsigned char>(n.keys[i * keySize + b]);
    }
  }
  return p;
}

// A page of `count` entries with keys of `keySize` bytes; an inner page has children.
rt::ntx::Node nodeOf(size_t count, size_t keySize, bool inner) {
  rt::ntx::Node n;
  for (size_t i = 0; i < count; ++i) {
    std::string key(keySize, 'A');
    for (size_t b = 0; b < keySize; ++b) key[b] = static_cast<char>('A' + (i * 7 + b) % 26);
    key[0] = static_cast<char>('A' + i % 26);
    if (keySize > 1) key[1] = static_cast<char>('A' + i / 26 % 26);
    n.keys += key;
    n.recno.push_back(static_cast<uint32_t>(1000 + 3 * i));
  }
  // keys in order: the first two bytes count up
  std::vector<std::string> keys;
  for (size_t i = 0; i < count; ++i) keys.push_back(n.keys.substr(i * keySize, keySize));
  std::sort(keys.begin(), keys.end());
  n.keys.clear();
  for (const std::string& k : keys) n.keys += k;
  for (size_t i = 0; i <= count; ++i) n.child.push_back(inner ? static_cast<uint32_t>(kPageSize * (2 + i)) : 0);
  return n;
}

TEST(PageCodec, APageIsWrittenByteForByteAsTheFormatLaysItOut) {
  struct Case {
    size_t keySize;
    size_t count;  // SIZE_MAX: full
    bool inner;
  };
  const size_t full = SIZE_MAX;
  const Case cases[] = {
      {1, 0, false},   {1, 1, false},   {1, full, false}, {8, 0, false},    {8, 1, true},     {8, 17, false},
      {8, full, true}, {10, 5, false},  {10, full, false}, {25, 9, true},   {25, full, false}, {100, 0, true},
      {100, 3, true},  {100, full, false}, {250, 1, false}, {250, full, true}, {256, full, false}, {3, 40, true},
  };
  for (const Case& c : cases) {
    const uint16_t maxKeys = rt::ntx::maxKeysFor(c.keySize);
    const size_t count = c.count == full ? maxKeys : c.count;
    const rt::ntx::Node n = nodeOf(count, c.keySize, c.inner);
    std::vector<unsigned char> page(kPageSize, 0xEE);  // whatever the buffer held before
    rt::ntx::encodeNode(n, c.keySize, maxKeys, page.data());
    EXPECT_EQ(page, laidOut(n, c.keySize, maxKeys)) << "key size " << c.keySize << ", " << count << " entries";
    const rt::ntx::Node back = rt::ntx::decodeNode(page.data(), c.keySize, maxKeys, 1u << 30, "T.NTX");
    EXPECT_EQ(back.keys, n.keys);
    EXPECT_EQ(back.recno, n.recno);
    EXPECT_EQ(back.child, n.child);
  }
}

}  // namespace
