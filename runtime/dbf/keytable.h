// Keys made of a few bytes of a record, read as one number, and values kept under such keys in
// the order the keys came: for the jobs that sum many records by a short key (lottery, mode, list)
// straight from the file.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::dbf {

// The eight bytes from `p` as one number, the first byte lowest.
inline uint64_t wordAt(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap64(v);
  return v;  // the first byte lowest
}

// The bytes of a key in a record (one byte fields or wider ones given byte by byte) as one number,
// the first byte lowest: one word read when they lie side by side.
class KeyBytes {
 public:
  KeyBytes(std::initializer_list<size_t> at, size_t recordLength) : n_(at.size()) {
    std::copy(at.begin(), at.end(), at_.begin());
    together_ = at_[n_ - 1] + 8 <= recordLength;
    for (size_t i = 1; i < n_; ++i) together_ = together_ && at_[i] == at_[0] + i;
    mask_ = ~0ull >> (64 - 8 * n_);
  }
  uint64_t of(const char* r) const {
    if (together_) return wordAt(r + at_[0]) & mask_;
    uint64_t k = 0;
    for (size_t i = 0; i < n_; ++i) k |= static_cast<uint64_t>(static_cast<unsigned char>(r[at_[i]])) << 8 * i;
    return k;
  }

 private:
  std::array<size_t, 7> at_{};
  size_t n_;
  bool together_;
  uint64_t mask_;
};

// The text of a key of `n` bytes given as KeyBytes gives it.
inline std::string keyText(uint64_t key, size_t n) {
  std::string k(n, ' ');
  for (size_t i = 0; i < n; ++i) k[i] = static_cast<char>(key >> 8 * i);
  return k;
}

// Values kept under keys of at most five bytes, side by side in the order the keys came, found
// through a table of open addressing kept at most a quarter full whose slots hold each a key and
// where its value lies in one word (key + 1 in the low bits, so that 0 is a free slot).
template <typename T>
class KeyTable {
  static constexpr int kKeyBits = 41;
  static constexpr uint64_t kKeyMask = (uint64_t{1} << kKeyBits) - 1;
  static constexpr size_t kMostValues = size_t{1} << (64 - kKeyBits);

 public:
  // The table as it is (until the next new key), for finding keys in a loop.
  class View {
   public:
    T* find(uint64_t key) const {
      const uint64_t k = key + 1;
      for (size_t i = home(key, mask_);; i = (i + 1) & mask_) {
        const uint64_t s = slots_[i];
        if ((s & kKeyMask) == k) return &values_[s >> kKeyBits].second;
        if (s == 0) return nullptr;
      }
    }

   private:
    friend class KeyTable;
    View(const uint64_t* slots, size_t mask, std::pair<uint64_t, T>* values) : slots_(slots), mask_(mask), values_(values) {}
    const uint64_t* slots_;
    size_t mask_;
    std::pair<uint64_t, T>* values_;
  };

  KeyTable() : slots_(1024) {}
  View view() { return View(slots_.data(), slots_.size() - 1, values_.data()); }
  T* find(uint64_t key) { return view().find(key); }
  // The value of `key`, made when it has none.
  T& at(uint64_t key) {
    if (T* v = find(key)) return *v;
    if (values_.size() == kMostValues) throw rt::Error(rt::texts::damaged("demasiadas claves"));
    if ((values_.size() + 1) * 4 > slots_.size()) {
      std::vector<uint64_t> old(slots_.size() * 2);
      old.swap(slots_);
      for (const uint64_t s : old)
        if (s != 0) place(s, values_[s >> kKeyBits].first);
    }
    values_.emplace_back(key, T{});
    place((key + 1) | static_cast<uint64_t>(values_.size() - 1) << kKeyBits, key);
    return values_.back().second;
  }
  const std::vector<std::pair<uint64_t, T>>& values() const { return values_; }

 private:
  static size_t home(uint64_t key, size_t mask) { return (key * 0x9E3779B97F4A7C15ull) >> 32 & mask; }
  void place(uint64_t slot, uint64_t key) {
    size_t i = home(key, slots_.size() - 1);
    while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
  std::vector<uint64_t> slots_;
  std::vector<std::pair<uint64_t, T>> values_;
};

}  // namespace rt::dbf
