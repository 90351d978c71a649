// How a floor finds the records of a key range: a walk of an NTX file's pages written apart from
// the program's index code (nothing of the project used, only the file's bytes): the header's root
// and key size read, the tree walked in key order from the first entry at or above the prefix,
// each page read once with pread, the walk ended at the first key past the prefix.
#pragma once
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qbbench {

// The entries of the index open at `fd` whose key begins with `prefix`: their record numbers, in
// key order, appended to `out`. The pages read are counted in `pages`.
class NtxPrefixWalk {
 public:
  NtxPrefixWalk(int fd, const std::string& prefix, std::vector<uint32_t>& out) : fd_(fd), prefix_(prefix), out_(out) {}

  size_t run() {
    const std::array<unsigned char, 1024> header = page(0);
    keySize_ = u16(header.data() + 14);
    if (prefix_.size() > keySize_) prefix_.resize(keySize_);
    walk(u32(header.data() + 4), 0);
    return pages_;
  }

 private:
  static uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
  static uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  std::array<unsigned char, 1024> page(uint32_t offset) {
    std::array<unsigned char, 1024> p;
    if (::pread(fd_, p.data(), p.size(), offset) != static_cast<ssize_t>(p.size())) throw std::runtime_error("ntx page");
    ++pages_;
    return p;
  }
  // In key order through the subtree at `offset`: child 0, key 0, child 1, key 1, ..., child n.
  // False once a key past the prefix was met (the walk is over).
  bool walk(uint32_t offset, int depth) {
    if (offset == 0) return true;
    if (depth > 40) throw std::runtime_error("ntx depth");
    const std::array<unsigned char, 1024> p = page(offset);
    const unsigned n = u16(p.data());
    for (unsigned i = 0; i <= n; ++i) {
      const unsigned char* slot = p.data() + u16(p.data() + 2 + 2 * i);
      if (i == n) return walk(u32(slot), depth + 1);
      const int order = std::memcmp(slot + 8, prefix_.data(), prefix_.size());
      if (order < 0) continue;  // this key and every key of its left child lie before the range
      if (!walk(u32(slot), depth + 1)) return false;
      if (order > 0) return false;
      out_.push_back(u32(slot + 4));
    }
    return true;
  }

  int fd_;
  std::string prefix_;
  std::vector<uint32_t>& out_;
  size_t keySize_ = 0;
  size_t pages_ = 0;
};

}  // namespace qbbench
