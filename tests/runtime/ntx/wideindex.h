// An index of wide keys for the tests of changes of several pages: few keys a page, so that a
// change of many keys writes many pages (under the unsynced mark, with its journal).
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ntx/index.h"
#include "runtime/ntx/unsyncedmark.h"
#include "tests/runtime/ntx/ntx_fixture.h"
#include "tests/support/testdisk.h"

namespace qbtest::wide {

constexpr size_t kKeySize = 64;

inline std::string key(uint32_t n) {
  std::string k = "K" + std::to_string(1000000 + n);
  k.resize(kKeySize, ' ');
  return k;
}

// Keys n * `step` + `shift` for n below `count`, record numbers from `first`.
inline std::vector<rt::ntx::Entry> entries(uint32_t count, uint32_t shift, uint32_t first, uint32_t step = 3) {
  std::vector<rt::ntx::Entry> out;
  for (uint32_t n = 0; n < count; ++n) out.push_back({key(n * step + shift), first + n});
  return out;
}

// The index at `path` built with `count` keys (shift 0, record numbers from 1).
inline void build(const std::string& path, uint32_t count) {
  std::vector<std::pair<std::string, uint32_t>> base;
  for (const rt::ntx::Entry& e : entries(count, 0, 1)) base.emplace_back(e.key, e.recno);
  buildIndex(path, kKeySize, base);
}

// Whether the header of the index at `path` carries the unsynced mark, as the file holds it.
inline bool markedOnDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(rt::ntx::kPageSize, '\0');
  in.read(header.data(), static_cast<std::streamsize>(header.size()));
  return rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(header.data()));
}

// Every entry of the index at `path`, read through a shared open.
inline Model modelOf(const std::string& path) {
  rt::ntx::Index ix(path, true, rt::ntx::PageAccess::Mapped, -1, qbtest::disk());
  Model m;
  for (const auto& e : walkForward(ix)) m.insert(e);
  return m;
}

}  // namespace qbtest::wide
