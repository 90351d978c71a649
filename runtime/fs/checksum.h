// The checksums of what a journal writes in one go, so that its reader can tell a write that never
// reached the disk whole.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rt::fs {

// 64-bit FNV-1a, a byte at a time: for short texts.
inline uint64_t fnv1a(const char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

// A 64-bit sum read eight bytes at a time in four independent lanes, for texts of megabytes: each
// lane's step is one-to-one in the word it takes, so any one word changed changes the sum. The
// bytes after the last whole 32 go through fnv1a.
inline uint64_t wordSum(const char* p, size_t n) {
  constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t lane[4] = {1469598103934665603ull, k, ~k, static_cast<uint64_t>(n)};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (size_t j = 0; j < 4; ++j) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * j, 8);
      lane[j] = std::rotl((lane[j] ^ w) * k, 29);
    }
  uint64_t h = fnv1a(p + i, n - i);
  for (uint64_t l : lane) h = std::rotl((h ^ l) * k, 31);
  return h;
}

}  // namespace rt::fs
