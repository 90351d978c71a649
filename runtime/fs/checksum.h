// The checksum of what a journal writes in one go, so that its reader can tell a write that never
// reached the disk whole: 64-bit FNV-1a.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rt::fs {

inline uint64_t fnv1a(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

}  // namespace rt::fs
