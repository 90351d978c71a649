// An index file's bytes as a test reads, changes and writes them back: its root, and each page's
// count, slots and children as the format lays them out (runtime/ntx/format.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/ntx/format.h"

namespace qbtest {

using Bytes = std::string;

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void writeFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
}
inline const unsigned char* at(const Bytes& b, size_t off) { return reinterpret_cast<const unsigned char*>(b.data() + off); }
inline uint32_t root(const Bytes& b) { return rt::ntx::getU32(at(b, 4)); }
inline size_t countOf(const Bytes& b, uint32_t page) { return rt::ntx::getU16(at(b, page)); }
// Where slot i of a page lies (its child, record number and key follow one another there).
inline size_t slotAt(const Bytes& b, uint32_t page, size_t i) { return page + rt::ntx::getU16(at(b, page + 2 + 2 * i)); }
inline uint32_t childOf(const Bytes& b, uint32_t page, size_t i) { return rt::ntx::getU32(at(b, slotAt(b, page, i))); }

}  // namespace qbtest
