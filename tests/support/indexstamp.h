// The count of entries an index file's header keeps, read from the file's bytes as another reader
// would: so that a test sees what a writer left there, before any open of the program's stamps it.
#pragma once
#include <fstream>
#include <optional>
#include <string>

#include "runtime/ntx/format.h"

namespace qbtest {

// nullopt when the header keeps no count for its version (or the file cannot be read).
inline std::optional<uint32_t> stampedEntries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string page(rt::ntx::kPageSize, '\0');
  if (!in.read(page.data(), static_cast<std::streamsize>(page.size()))) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(page.data());
  rt::ntx::Header h;
  h.version = rt::ntx::getU16(p + 2);
  rt::ntx::decodeEntries(p, h);
  if (!h.counted) return std::nullopt;
  return h.entries;
}

}  // namespace qbtest
