/*
 * Checks an NTX file against the format by reading it whole into a string. scanNtx validates the
 * header, then gives the root offset to Walker. Walker descends depth first and appends each
 * page's entries between its children, so scan.entries comes out in key order. Problems are
 * recorded, and the scan goes on.
 */
#include "tests/runtime/ntx/ntx_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace qbtest {

namespace {

// Little-endian read; the casts stop bytes above 0x7F from sign-extending, e.g. 0x34 0x12 gives
// 0x1234.
unsigned u16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | (static_cast<uint32_t>(u16(b, at + 2)) << 16); }

struct Walker {
  const std::string& file;
  NtxScan& scan;
  std::set<uint32_t> seen;
  // Depth of the first leaf met, -1 until then; every later leaf must match it.
  int leafDepth = -1;

  void walk(uint32_t page, int depth) {
    if (depth > 64) { scan.problems.push_back("too deep"); return; }
    // Offset 0 is the header; a page must be a whole aligned 1024-byte block inside the file.
    if (page % 1024 != 0 || page == 0 || page + 1024 > file.size()) { scan.problems.push_back("bad page offset"); return; }
    if (!seen.insert(page).second) { scan.problems.push_back("page reached twice"); return; }
    std::string p = file.substr(page, 1024);
    unsigned count = u16(p, 0);
    if (count > static_cast<unsigned>(scan.maxKeys)) { scan.problems.push_back("count above maximum"); return; }
    unsigned itemSize = scan.keySize + 8;
    std::vector<uint32_t> children;
    std::vector<std::pair<std::string, uint32_t>> items;
    // count entries use count + 1 slots; the last holds only a child, so no item is read from it.
    for (unsigned i = 0; i <= count; ++i) {
      unsigned off = u16(p, 2 + 2 * i);
      if (off + itemSize > 1024) { scan.problems.push_back("slot outside page"); return; }
      children.push_back(u32(p, off));
      if (i < count) items.emplace_back(p.substr(off + 8, scan.keySize), u32(p, off + 4));
    }
    bool leaf = children[0] == 0;
    if (leaf) {
      if (leafDepth < 0) leafDepth = depth;
      else if (leafDepth != depth) scan.problems.push_back("leaves at different depths");
    }
    for (unsigned i = 0; i <= count; ++i) {
      if ((children[i] == 0) != leaf) scan.problems.push_back("leaf and inner slots mixed");
      if (!leaf) walk(children[i], depth + 1);
      // Pushing each item after its left subtree yields in-order sequence.
      if (i < count) scan.entries.push_back(items[i]);
    }
  }
};

}  // namespace

NtxScan scanNtx(const std::string& path) {
  NtxScan scan;
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A header page plus at least one tree page is needed.
  if (file.size() < 2048) { scan.problems.push_back("file too short"); return scan; }
  if (u16(file, 0) != 6) scan.problems.push_back("bad signature");
  uint32_t root = u32(file, 4);
  unsigned itemSize = u16(file, 12);
  scan.keySize = static_cast<int>(u16(file, 14));
  scan.decimals = static_cast<int>(u16(file, 16));
  scan.maxKeys = static_cast<int>(u16(file, 18));
  if (itemSize != static_cast<unsigned>(scan.keySize) + 8) scan.problems.push_back("item size");
  if (u16(file, 20) != static_cast<unsigned>(scan.maxKeys / 2)) scan.problems.push_back("half page");
  scan.keyText = std::string(file.c_str() + 22, strnlen(file.c_str() + 22, 256));
  if (!scan.problems.empty()) return scan;
  Walker w{file, scan, {}, -1};
  w.walk(root, 0);
  for (size_t i = 1; i < scan.entries.size(); ++i) {
    const auto& a = scan.entries[i - 1];
    const auto& b = scan.entries[i];
    // Keys share one size, so a's length covers both; equal keys must have strictly rising record
    // numbers.
    int c = std::memcmp(a.first.data(), b.first.data(), a.first.size());
    if (c > 0 || (c == 0 && a.second >= b.second)) { scan.problems.push_back("entries out of order"); break; }
  }
  return scan;
}

}  // namespace qbtest
