#include "runtime/ntx/node.h"

#include <algorithm>

#include "runtime/ntx/damage.h"
#include "runtime/ntx/format.h"

namespace rt::ntx {

void Node::insertAt(size_t i, std::string_view key, uint32_t rec, uint32_t rightChild, size_t keySize) {
  recno.insert(recno.begin() + static_cast<long>(i), rec);
  keys.insert(i * keySize, key.data(), keySize);
  child.insert(child.begin() + static_cast<long>(i) + 1, rightChild);
}

void Node::eraseAt(size_t i, size_t keySize) {
  recno.erase(recno.begin() + static_cast<long>(i));
  keys.erase(i * keySize, keySize);
  child.erase(child.begin() + static_cast<long>(i) + 1);
}

Node decodeNode(const unsigned char* p, size_t keySize, uint16_t maxKeys, uint64_t fileSize,
                const std::string& subject) {
  size_t count = getU16(p);
  if (count > maxKeys) damaged(subject);
  size_t itemSize = keySize + 8;
  size_t firstSlot = 2 + 2 * (static_cast<size_t>(maxKeys) + 1);
  Node n;
  n.child.resize(count + 1);
  n.recno.resize(count);
  n.keys.resize(count * keySize);
  for (size_t i = 0; i <= count; ++i) {
    size_t off = getU16(p + 2 + 2 * i);
    if (off < firstSlot || off + itemSize > kPageSize) damaged(subject);
    uint32_t child = getU32(p + off);
    if (child != 0 && (child % kPageSize != 0 || child + kPageSize > fileSize)) damaged(subject);
    n.child[i] = child;
    if (i < count) {
      n.recno[i] = getU32(p + off + 4);
      std::memcpy(n.keys.data() + i * keySize, p + off + 8, keySize);
    }
  }
  if (count > 0) {
    bool leaf = n.child[0] == 0;
    for (uint32_t c : n.child)
      if ((c == 0) != leaf) damaged(subject);
  }
  // Entries out of order would steer a search past the one it looks for.
  for (size_t i = 1; i < count; ++i)
    if (compareEntry(n.key(i - 1, keySize), n.recno[i - 1], n.key(i, keySize), n.recno[i]) >= 0) damaged(subject);
  return n;
}

void encodeNode(const Node& n, size_t keySize, uint16_t maxKeys, unsigned char* p) {
  const size_t itemSize = keySize + 8;
  const size_t firstSlot = 2 + 2 * (static_cast<size_t>(maxKeys) + 1);
  const size_t count = n.count();
  putU16(p, static_cast<uint16_t>(count));
  // The offsets of every slot, in slot order.
  for (size_t i = 0; i <= maxKeys; ++i) putU16(p + 2 + 2 * i, static_cast<uint16_t>(firstSlot + i * itemSize));
  // The used slots one after the other: child, record number, key; the last one its child only.
  // (no more slots than the page holds)
  const size_t full = std::min(count, static_cast<size_t>(maxKeys) + 1);
  unsigned char* slot = p + firstSlot;
  const char* key = n.keys.data();
  for (size_t i = 0; i < full; ++i, slot += itemSize, key += keySize) {
    putU32(slot, i < n.child.size() ? n.child[i] : 0);
    putU32(slot + 4, n.recno[i]);
    std::memcpy(slot + 8, key, keySize);
  }
  unsigned char* const end = p + kPageSize;
  if (count <= maxKeys) {
    putU32(slot, count < n.child.size() ? n.child[count] : 0);
    slot += 4;
  }
  // Whatever is left of the page zero.
  std::memset(slot, 0, static_cast<size_t>(end - slot));
}

}  // namespace rt::ntx
